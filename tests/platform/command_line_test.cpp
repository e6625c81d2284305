#include "platform/command_line.h"

#include <QRegularExpression>
#include <QTest>

using Action = CommandLine::Action;

class CommandLineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("opensList");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("configFile");
        QTest::addColumn<QString>("listFile");
        QTest::addColumn<QString>("problem");
        const auto row = [](const char* name, QStringList arguments, bool opensList, Action action,
                            const char* config, const char* list, const char* problem) {
            arguments.prepend(QStringLiteral("/usr/games/tessaro"));
            QTest::newRow(name) << arguments << opensList << int(action)
                                << QString::fromUtf8(config) << QString::fromUtf8(list)
                                << QString::fromUtf8(problem);
        };
        row("nothing", {}, false, Action::Run, "", "", "");
        row("config as two words", {"--config", "/tmp/k.ini"}, false, Action::Run, "/tmp/k.ini", "",
            "");
        row("config with equals", {"--config=k.ini"}, false, Action::Run, "k.ini", "", "");
        row("config without a file", {"--config"}, false, Action::Refuse, "", "",
            "manca il file dopo --config");
        row("config with an empty file", {"--config="}, false, Action::Refuse, "", "",
            "manca il file dopo --config");
        row("help", {"--help"}, false, Action::ShowHelp, "", "", "");
        row("short help", {"-h"}, false, Action::ShowHelp, "", "", "");
        row("version", {"--version"}, false, Action::ShowVersion, "", "", "");
        row("help wins over a wrong word", {"--colour", "--help"}, false, Action::ShowHelp, "", "",
            "");
        row("unknown option", {"--colour"}, false, Action::Refuse, "", "",
            "opzione sconosciuta «--colour»");
        row("a list where none is taken", {"a.dom"}, false, Action::Refuse, "", "",
            "argomento di troppo «a.dom»");
        row("a list to open", {"--config", "k.ini", "a.dom"}, true, Action::Run, "k.ini", "a.dom",
            "");
        row("a second list", {"a.dom", "b.dom"}, true, Action::Refuse, "", "a.dom",
            "argomento di troppo «b.dom»");
        row("a list that looks like an option", {"--", "-strana.dom"}, true, Action::Run, "",
            "-strana.dom", "");
    }

    void readsTheLine() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, opensList);
        const CommandLine line = CommandLine::parse(arguments, opensList);
        QTEST(int(line.action), "action");
        QTEST(line.configFile, "configFile");
        QTEST(line.listFile, "listFile");
        QTEST(line.problem, "problem");
    }

    void helpNamesTheProgramItsOptionsAndTheDefaultKeyFile() {
        const ProgramInfo editor{QStringLiteral("Scrive le liste."), true};
        const QString help = helpText(QStringLiteral("brivo-editor"), editor,
                                      QStringLiteral("/etc/brivo/brivo.ini"));
        QVERIFY(help.startsWith(QStringLiteral("Uso: brivo-editor [OPZIONE]... [LISTA.dom]\n"
                                               "Scrive le liste.\n")));
        for (const char* part :
             {"LISTA.dom ", "--config FILE", "/etc/brivo/brivo.ini", "--help", "--version"}) {
            QVERIFY2(help.contains(QString::fromUtf8(part)), part);
        }
        const QString game = helpText(QStringLiteral("tessaro"), {QStringLiteral("Gioca."), false},
                                      QStringLiteral("/k.ini"));
        QVERIFY(game.startsWith(QStringLiteral("Uso: tessaro [OPZIONE]...\n")));
        QVERIFY(!game.contains(QStringLiteral("LISTA")));
        const QString version = versionText(QStringLiteral("tessaro"));
        QVERIFY2(QRegularExpression(QStringLiteral("^tessaro \\(Brivo\\) \\d+\\.\\d+\n$"))
                     .match(version)
                     .hasMatch(),
                 qPrintable(version));
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
