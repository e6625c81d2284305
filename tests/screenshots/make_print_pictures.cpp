// Prints the default question list through the real print dialog into a PDF and saves the
// dialog and the sheet's first page as pictures, for the README and for looking at changes.
// Not a test: run it by hand, `build/bin/make_print_pictures docs` (offscreen is fine; it needs
// pdftoppm).
#include "editor/printing/frm_ex_print.h"
#include "lists/question_list.h"
#include "lists/working_copy.h"
#include "platform/system/program_folder.h"
#include "platform/ui/fonts.h"
#include "support/doubles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>

#include <iostream>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    fonts::loadProgramFonts();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    QDir().mkpath(out);
    const QString bin = QCoreApplication::applicationDirPath();
    QTemporaryDir work;
    const QString list = work.filePath(QStringLiteral("cultura-generale.dom"));
    QFile::copy(QDir(bin).filePath(QStringLiteral("domande.dom")), list);
    const std::string key = loadListCipherKeyOrExplain(QStringLiteral("Stampa..."));
    auto loaded = lists::QuestionList::load(list.toStdString(), key);
    if (key.empty() || !loaded) {
        std::cerr << "cannot read " << list.toStdString() << "\n";
        return 1;
    }
    const lists::QuestionList questions = std::move(loaded).value();

    const QString pdf = work.filePath(QStringLiteral("foglio.pdf"));
    ScriptedPrompts prompts;
    editor::frmExPrint dialog(prompts, list, questions, [&] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    });
    dialog.Text2->setText(QStringLiteral("Test: cultura generale, prima serata"));
    dialog.show();
    // The caption as it stands once the scan for cuts has ended.
    while (dialog.cutScan->isActive()) {
        QMetaObject::invokeMethod(dialog.cutScan, "timeout");
    }
    dialog.grab().save(QDir(out).filePath(QStringLiteral("print-dialog.png")));
    std::cout << "print-dialog.png\n";
    QObject::connect(&dialog, &editor::frmExPrint::printEnded, &app, &QApplication::quit);
    dialog.cmdStampa->click();
    if (dialog.printing()) {
        QApplication::exec();
    }
    for (const auto& box : prompts.boxes) {
        std::cerr << box.title.toStdString() << ": " << box.text.toStdString() << "\n";
    }
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                       QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                       QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf,
                       QDir(out).filePath(QStringLiteral("print"))});
    std::cout << "print.png\n";
    if (argc > 2) {
        QFile::copy(pdf, QString::fromLocal8Bit(argv[2]));
    }
    return 0;
}
