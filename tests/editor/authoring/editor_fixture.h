#pragma once

#include "editor/authoring/form1.h"
#include "lists/working_copy.h"
#include "support/doubles.h"

#include <QDir>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A real editor window with the Prompts double, and lists in a folder of the test's own.
struct EditorFixture {
    static constexpr std::string_view kKey = "QuizGateKey93MRT8bn";

    QTemporaryDir folder;
    ScriptedPrompts prompts;
    int quits = 0;
    // The print dialogs asked for: the list and the count they were given.
    std::vector<std::pair<QString, int>> printed;
    // The steps of the CSV export's write that fail.
    std::function<bool(lists::AtomicStep)> failExportAt;
    std::unique_ptr<editor::Form1> window;

    // `key`: the key of brivo.ini; lists made here take kKey.
    explicit EditorFixture(std::string key = std::string(kKey)) {
        QDir(folder.path()).mkpath(QStringLiteral("scratch"));
        window = std::make_unique<editor::Form1>(editor::EditorServices{
            prompts, std::move(key), [this] { ++quits; },
            [this](QWidget&, const QString& list, int count, const lists::QuestionList&) {
                printed.emplace_back(list, count);
            },
            std::chrono::milliseconds(0),
            [this](lists::AtomicStep step) { return failExportAt && failExportAt(step); }});
        window->show();
    }

    QString scratch() const { return folder.filePath(QStringLiteral("scratch")); }
    QString path(const QString& name) const { return folder.filePath(name); }

    // A record line as the editor writes it.
    static std::string line(const std::string& question, int correct = 1, int level = 1,
                            const std::string& answers = "\"a\",\"b\",\"c\",\"d\"") {
        return "\"" + question + "\"," + answers + "," + std::to_string(correct) + "," +
               std::to_string(level) + "\r\n";
    }
    void makeList(const QString& name, const std::string& plain) const {
        QVERIFY(lists::storePlainBytesAsList(plain, path(name).toStdString(), kKey).ok());
    }
    std::string plainOf(const QString& name) const {
        auto plain = lists::readListPlain(path(name).toStdString(), kKey);
        return plain ? *plain : std::string("<unreadable>");
    }
    QByteArray bytesOf(const QString& name) const {
        QFile file(path(name));
        // The marker keeps a file that cannot be opened apart from one that is empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    void load(const QString& name) {
        // The answer must be queued before the command runs, because the command asks for the file
        // straight away.
        prompts.files.push_back(path(name));
        window->loadListCommand();
    }
    QStringList entries() const {
        QStringList texts;
        const auto* model = window->domandevecchie->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            texts << model->index(row, 0).data().toString();
        }
        return texts;
    }
    // Clicks entry n of the list box as the author would.
    void click(int n) {
        QListView* view = window->domandevecchie;
        const QRect place = view->visualRect(view->model()->index(n, 0));
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // view.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, place.center());
    }
    // Needs at least one dialog to have been recorded.
    const ScriptedPrompts::Box& lastBox() const { return prompts.boxes.back(); }
};
