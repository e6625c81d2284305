/*
 * Turns a program's arguments into a CommandLine value and answers --help and --version. read()
 * decodes the raw bytes and hands the strings to parse(), then overrides the result if an argument
 * did not survive decoding. answerInformationRequest() and readCommandLine() both go through
 * read(), so a start that asks for neither text parses its line twice. The first call stays silent
 * about a refusal, and the second prints it.
 */
#include "platform/system/command_line.h"

#include "lists/install_layout.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

QString defaultKeyFile() {
    return QFile::decodeName(lists::InstallLayout::ofThisProgram().keyFile.c_str());
}

// Converts to the locale's encoding, since the texts hold accents and guillemets. fputs adds no
// newline, so each text ends with its own.
void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments, bool opensList) {
    CommandLine line;
    // Keeps the first problem only. The loop goes on after it, so that a later --help or --version
    // can still win.
    const auto refuse = [&line](const QString& problem) {
        if (line.problem.isEmpty()) {
            line.problem = problem;
        }
    };
    bool optionsEnded = false;
    for (qsizetype k = 1; k < arguments.size(); ++k) {
        const QString& argument = arguments[k];
        // A lone "-" counts as a plain argument, and so does everything after "--".
        const bool option = !optionsEnded && argument.startsWith(u'-') && argument != u'-';
        if (option && (argument == QLatin1String("--help") || argument == QLatin1String("-h"))) {
            // Returning a fresh value drops any file or problem gathered so far.
            return {Action::ShowHelp, {}, {}, {}};
        }
        if (option && argument == QLatin1String("--version")) {
            return {Action::ShowVersion, {}, {}, {}};
        }
        if (option && argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (option && argument == QLatin1String("--config")) {
            if (k + 1 < arguments.size()) {
                // Takes the next argument whatever it looks like: in "--config --help" the file is
                // named --help and no help is shown.
                line.configFile = arguments[++k];
            } else {
                refuse(QStringLiteral("manca il file dopo --config"));
            }
        } else if (option && argument.startsWith(QLatin1String("--config="))) {
            // 9 is the length of "--config=", so "--config=a.ini" gives "a.ini".
            line.configFile = argument.mid(9);
            if (line.configFile.isEmpty()) {
                refuse(QStringLiteral("manca il file dopo --config"));
            }
        } else if (option) {
            refuse(QStringLiteral("opzione sconosciuta «%1»").arg(argument));
        } else if (opensList && line.listFile.isEmpty()) {
            line.listFile = argument;
        } else {
            // Reached by a second plain argument, or by the first when the program opens no list.
            refuse(QStringLiteral("argomento di troppo «%1»").arg(argument));
        }
    }
    if (!line.problem.isEmpty()) {
        line.action = Action::Refuse;
    }
    return line;
}

CommandLine CommandLine::read(int argc, char** argv, bool opensList) {
    QStringList arguments;
    QString undecodable;
    for (int k = 0; k < argc; ++k) {
        arguments.append(QFile::decodeName(argv[k]));
        // Bytes that are not UTF-8 decode to another name, one the editor would create empty.
        if (k > 0 && undecodable.isEmpty() && QFile::encodeName(arguments.back()) != argv[k]) {
            // Found by encoding the decoded name again and comparing it with the original bytes.
            // Only the first such argument is kept, for the message; argv[0] is exempt.
            undecodable = arguments.back();
        }
    }
    CommandLine line = parse(arguments, opensList);
    // Help and version need no file name, so they are answered even beside an undecodable
    // argument.
    if (undecodable.isEmpty() || line.action == Action::ShowHelp ||
        line.action == Action::ShowVersion) {
        return line;
    }
    return {
        Action::Refuse, {}, {}, QStringLiteral("nome di file non in UTF-8 «%1»").arg(undecodable)};
}

QString helpText(const QString& name, const ProgramInfo& program, const QString& defaultKeyFile) {
    // One arg() call fills all the places in a single pass, so a "%1" inside a value is not taken
    // for a placeholder.
    QString text = QStringLiteral("Uso: %1 [OPZIONE]...%2\n%3\n\n")
                       .arg(name, program.opensList ? QStringLiteral(" [LISTA.dom]") : QString(),
                            program.summary);
    if (program.opensList) {
        text += QStringLiteral("  LISTA.dom      la lista di domande da aprire\n");
    }
    text += QStringLiteral("  --config FILE  legge la chiave delle liste (ListCipherKey) da FILE\n"
                           "                 invece che da %1\n"
                           "  -h, --help     mostra questo aiuto ed esce\n"
                           "  --version      mostra la versione ed esce\n")
                .arg(defaultKeyFile);
    return text;
}

QString versionText(const QString& name) {
    return QStringLiteral("%1 (Brivo) %2\n").arg(name, QStringLiteral(BRIVO_VERSION));
}

std::optional<int> answerInformationRequest(int argc, char** argv, const ProgramInfo& program) {
    const CommandLine line = CommandLine::read(argc, argv, program.opensList);
    const QString name = QFileInfo(QFile::decodeName(argv[0])).fileName();
    switch (line.action) {
    case CommandLine::Action::ShowHelp:
        print(stdout, helpText(name, program, defaultKeyFile()));
        return 0;
    case CommandLine::Action::ShowVersion:
        print(stdout, versionText(name));
        return 0;
    default:
        // A refusal waits for the application: the word it does not know may be one of Qt's.
        return std::nullopt;
    }
}

std::optional<CommandLine> readCommandLine(const ProgramInfo& program, int argc, char** argv) {
    CommandLine line = CommandLine::read(argc, argv, program.opensList);
    if (line.action == CommandLine::Action::Refuse) {
        const QString name = QFileInfo(QFile::decodeName(argv[0])).fileName();
        // Both %1 places receive the name, the second making a command the user can copy.
        print(stderr,
              QStringLiteral("%1: %2\nPer le opzioni: %1 --help\n").arg(name, line.problem));
        return std::nullopt;
    }
    return line;
}
