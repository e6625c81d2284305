#include "platform/program_folder.h"

#include "lists/cipher_key.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTranslator>

QString programFolder() {
    return QCoreApplication::applicationDirPath();
}

QString workingFolder() {
    const QFileInfo folder(programFolder());
    return folder.isWritable() ? folder.absoluteFilePath() : privateScratchFolder();
}

QString privateScratchFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty()) {
        base = QDir::tempPath();
    }
    const QString folder =
        QDir(base).filePath(QStringLiteral("brivo-") + qEnvironmentVariable("USER"));
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

void installItalianTranslations() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_it"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    }
}

std::string loadListCipherKeyOrExplain(const QString& title) {
    const QString ini =
        QDir(programFolder()).filePath(QString::fromUtf8(lists::kCipherKeyFileName));
    auto key = lists::loadListCipherKey(ini.toStdString());
    if (!key) {
        QMessageBox::critical(nullptr, title,
                              QStringLiteral("Impossibile leggere la chiave delle liste "
                                             "(ListCipherKey in brivo.ini):\n") +
                                  QString::fromStdString(key.error().message));
        return {};
    }
    return std::move(key).value();
}
