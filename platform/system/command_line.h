#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What a windowed program says about itself on its command line.
struct ProgramInfo {
    QString summary;        // one Italian line under the usage of --help
    bool opensList = false; // takes the name of a question list to open
};

// The command line the game and the editor share: --help and --version, which need no display,
// --config FILE naming another brivo.ini, and, for a program that opens one, a question list.
struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Refuse };

    Action action = Action::Run;
    QString configFile; // empty: the key file of the program's layout
    QString listFile;   // empty: none named
    QString problem;    // why the line is refused

    // `arguments` starts with the program's own path. --help or --version anywhere wins over
    // anything the line also gets wrong.
    static CommandLine parse(const QStringList& arguments, bool opensList);
    // The same from the program's own `argc` and `argv`. An argument whose bytes are not UTF-8
    // is refused: decoded, it would name another file.
    static CommandLine read(int argc, char** argv, bool opensList);
};

// The texts of --help and --version; `name` is the name the program was started by.
QString helpText(const QString& name, const ProgramInfo& program, const QString& defaultKeyFile);
QString versionText(const QString& name);

// Call before the QApplication exists: answers --help or --version on standard output without
// needing a display, and returns the exit status; returns nothing when the program should start.
std::optional<int> answerInformationRequest(int argc, char** argv, const ProgramInfo& program);

// Call once the QApplication exists, with the `argc` and `argv` it was given, so Qt's own options
// are gone from the line. A refused line is explained on standard error and gives nothing: the
// program then exits with status 2.
std::optional<CommandLine> readCommandLine(const ProgramInfo& program, int argc, char** argv);
