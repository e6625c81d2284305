/*
 * Checks that a program's arguments are read into an action, a configuration file, a list file and
 * an Italian problem text, and that the help and version texts have the expected shape. Qt Test
 * runs each function ending in _data first, then calls the slot of the same name once per row. One
 * table goes through parse, which takes a list of strings already decoded. The other goes through
 * read, which takes raw argc and argv, because bytes that are not UTF-8 can be told apart only
 * before decoding.
 */
#include "platform/system/command_line.h"

#include <QRegularExpression>
#include <QTest>

#include <vector>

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
        // Puts a program path in front of the row's own words, since parse expects the whole line
        // with the program as its first element. The action is stored as an int to match its
        // column, and the texts are decoded as UTF-8 because the expected problems contain « and
        // ».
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
        // An equals sign with nothing after it counts as a missing file, with the same message as
        // a bare --config, and does not become an empty configuration name.
        row("config with an empty file", {"--config="}, false, Action::Refuse, "", "",
            "manca il file dopo --config");
        row("help", {"--help"}, false, Action::ShowHelp, "", "", "");
        row("short help", {"-h"}, false, Action::ShowHelp, "", "", "");
        row("version", {"--version"}, false, Action::ShowVersion, "", "", "");
        // Parsing cannot end at the first wrong word: --help comes after --colour here, yet it
        // decides the action and leaves the problem empty.
        row("help wins over a wrong word", {"--colour", "--help"}, false, Action::ShowHelp, "", "",
            "");
        row("unknown option", {"--colour"}, false, Action::Refuse, "", "",
            "opzione sconosciuta «--colour»");
        row("a list where none is taken", {"a.dom"}, false, Action::Refuse, "", "",
            "argomento di troppo «a.dom»");
        row("a list to open", {"--config", "k.ini", "a.dom"}, true, Action::Run, "k.ini", "a.dom",
            "");
        // The refusal names the second list, while listFile still holds the first, so a caller has
        // to look at the action before using the file.
        row("a second list", {"a.dom", "b.dom"}, true, Action::Refuse, "", "a.dom",
            "argomento di troppo «b.dom»");
        // The word -- ends the options, so -strana.dom is taken as a file name although it begins
        // with a dash.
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

    // A file named in an old 8-bit code page (a list from an archive made on another system)
    // has bytes that are not UTF-8: decoded, they name another file, which the editor would
    // create empty, so such a name is refused; --help still answers.
    void aNameThatIsNotUtf8IsRefusedRatherThanTakenForAnother_data() {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("listFile");
        QTest::addColumn<QString>("configFile");
        // In UTF-8 the byte e9 opens a sequence of three bytes, but a plain dot follows it here,
        // so the name cannot be decoded.
        QTest::newRow("a list in Latin-1")
            << QByteArrayList{"caf\xe9.dom"} << int(Action::Refuse) << QString() << QString();
        QTest::newRow("a key file in Latin-1") << QByteArrayList{"--config", "chiav\xe9.ini"}
                                               << int(Action::Refuse) << QString() << QString();
        QTest::newRow("a list in UTF-8")
            << QByteArrayList{"--config=k\xc3\xa8.ini", "caff\xc3\xa8.dom"} << int(Action::Run)
            << QStringLiteral("caffè.dom") << QStringLiteral("kè.ini");
        // The undecodable name comes before --help, so finding it must not end the reading, and
        // the name is not reported as the list file.
        QTest::newRow("help with a list in Latin-1")
            << QByteArrayList{"caf\xe9.dom", "--help"} << int(Action::ShowHelp) << QString()
            << QString();
    }

    void aNameThatIsNotUtf8IsRefusedRatherThanTakenForAnother() {
        QFETCH(QByteArrayList, arguments);
        arguments.prepend("/usr/bin/brivo-editor");
        std::vector<char*> argv;
        for (QByteArray& argument : arguments) {
            // The pointers lead into the byte arrays held by arguments, so that list must stay
            // unchanged until read has returned.
            argv.push_back(argument.data());
        }
        // C ends argv with a null pointer that argc does not count, which is why the size passed
        // below comes from arguments and not from argv.
        argv.push_back(nullptr);
        const CommandLine line = CommandLine::read(int(arguments.size()), argv.data(), true);
        QTEST(int(line.action), "action");
        QTEST(line.listFile, "listFile");
        QTEST(line.configFile, "configFile");
        if (line.action == Action::Refuse) {
            // Just the beginning is compared, as what follows the opening « depends on the row.
            QVERIFY2(line.problem.startsWith(QStringLiteral("nome di file non in UTF-8 «")),
                     qPrintable(line.problem));
        }
    }

    void helpNamesTheProgramItsOptionsAndTheDefaultKeyFile() {
        const ProgramInfo editor{QStringLiteral("Scrive le liste."), true};
        const QString help = helpText(QStringLiteral("brivo-editor"), editor,
                                      QStringLiteral("/etc/brivo/brivo.ini"));
        QVERIFY(help.startsWith(QStringLiteral("Uso: brivo-editor [OPZIONE]... [LISTA.dom]\n"
                                               "Scrive le liste.\n")));
        // The space after LISTA.dom matters: the usage line has a closing bracket there, so this
        // part is found only if the list is also described further on.
        for (const char* part :
             {"LISTA.dom ", "--config FILE", "/etc/brivo/brivo.ini", "--help", "--version"}) {
            QVERIFY2(help.contains(QString::fromUtf8(part)), part);
        }
        const QString game = helpText(QStringLiteral("tessaro"), {QStringLiteral("Gioca."), false},
                                      QStringLiteral("/k.ini"));
        QVERIFY(game.startsWith(QStringLiteral("Uso: tessaro [OPZIONE]...\n")));
        QVERIFY(!game.contains(QStringLiteral("LISTA")));
        const QString version = versionText(QStringLiteral("tessaro"));
        // Accepts two numbers, as in 1.4, optionally followed by +git, eight digits, a dot, a
        // number, a dot and a lower-case hexadecimal id. A third number, as in 1.4.2, would not
        // match.
        QVERIFY2(QRegularExpression(QStringLiteral("^tessaro \\(Brivo\\) \\d+\\.\\d+"
                                                   "(\\+git\\d{8}\\.\\d+\\.[0-9a-f]+)?\n$"))
                     .match(version)
                     .hasMatch(),
                 qPrintable(version));
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
