/*
 * Turns a command line into one operation on question lists and an exit status. `run` peels off
 * the options, checks the command and its argument count against a table, loads the key and hands
 * over to a `Session`, which carries the key, encoding and write options for that one command.
 * Export and check read through a shared record loop, import feeds CSV rows to a list writer, and
 * dedupe and merge leave the file work to the list library. Results go to the context's `out`,
 * complaints to its `err`.
 */
#include "commands.h"

#include "rekey.h"

#include "lists/cipher_key.h"
#include "lists/csv.h"
#include "lists/file_source.h"
#include "lists/list_operations.h"
#include "lists/list_writer.h"
#include "lists/question_rules.h"
#include "lists/record.h"
#include "lists/record_stream.h"
#include "lists/shipped_list.h"
#include "lists/windows1252.h"

#include <array>
#include <cctype>
#include <optional>
#include <ostream>
#include <string_view>

namespace domande {
namespace {

using lists::RawRecord;
using lists::RecordStream;

constexpr std::string_view kUsage =
    "usage: domande [--config FILE] COMMAND ARGUMENTS\n"
    "       domande --help | --version\n"
    "\n"
    "Works on question lists (.dom) in batches.\n"
    "\n"
    "commands:\n"
    "  export LIST.dom              write the list as CSV on standard output\n"
    "  import [--encoding windows-1252] FILE.csv LIST.dom\n"
    "                               make LIST.dom from a CSV file\n"
    "  check LIST.dom               count the questions of each level\n"
    "  dedupe LIST.dom              remove questions whose text repeats an earlier one\n"
    "  merge FIRST.dom SECOND.dom   append the questions of SECOND to FIRST\n"
    "  rekey --from OLD.ini LIST.dom...\n"
    "                               encipher lists made under OLD.ini's key under this one\n"
    "\n"
    "  --config FILE   the file holding ListCipherKey (default: brivo.ini beside domande,\n"
    "                  or /etc/brivo/brivo.ini once installed)\n"
    "  COMMAND --help  more about one command\n"
    "  --version       print the version\n";

// `arguments` counts neither the command name nor options: `import` has 2, and `run` expects 3
// words once `--encoding` and its value are taken out.
struct CommandHelp {
    std::string_view name;
    std::size_t arguments;
    std::string_view text;
};

// `rekey` is absent because `run` hands it on before this table is searched. A command added here
// also needs its own branch at the end of `run`, where whatever is not matched by name is treated
// as a merge.
constexpr std::array<CommandHelp, 5> kCommands = {{
    {"export", 1,
     "usage: domande export LIST.dom\n\n"
     "Writes the list as CSV (UTF-8, RFC 4180) on standard output, with the header\n"
     "domanda,risposta1,risposta2,risposta3,risposta4,corretta,livello\n"
     "and one row per question.\n"},
    {"import", 2,
     "usage: domande import [--encoding windows-1252] FILE.csv LIST.dom\n\n"
     "Reads a CSV file with the export header (UTF-8, with or without BOM; or\n"
     "Windows-1252, as spreadsheets save CSV, with --encoding windows-1252) and makes\n"
     "LIST.dom from it, creating or replacing it in one step. Each row must pass the\n"
     "editor's rules: correct answer 1 to 4, level 1 to 15, answers of at most 28\n"
     "characters, characters a list can hold (Windows-1252) and no control characters.\n"
     "A double quote becomes two apostrophes, and two apostrophes count as the one\n"
     "character they stand for. No field may be longer than 65536 characters. If any\n"
     "row is bad, every bad row is reported and nothing is written; a file with no\n"
     "question is refused too.\n"},
    {"check", 1,
     "usage: domande check LIST.dom\n\n"
     "Prints the number of questions of each level 1 to 15 and the total, and names\n"
     "every question the game could never ask (no level 1 to 15, a correct answer not\n"
     "1 to 4) or that is not written as the editor writes questions.\n"
     "Exit status 0 when every question is sound and every level has one (such a list\n"
     "comes back byte for byte through export and import), 1 otherwise, 2 when the\n"
     "list cannot be read.\n"},
    {"dedupe", 1,
     "usage: domande dedupe LIST.dom\n\n"
     "Removes every question whose text equals that of an earlier question exactly\n"
     "(same characters, case and spaces), keeping the first. The list is replaced in one\n"
     "step; prints how many questions were removed.\n"},
    {"merge", 2,
     "usage: domande merge FIRST.dom SECOND.dom\n\n"
     "Appends the questions of SECOND to the end of FIRST, in order. FIRST is replaced in\n"
     "one step; SECOND is not changed.\n"},
}};

// Keeps a reference to the context, so the context must outlive the session. The key is the
// configured one; the methods pass it through `keyForList` or on to the library for the list at
// hand.
class Session {
public:
    Session(const Context& context, std::string key, lists::CsvEncoding encoding)
        : m_context(context), m_key(std::move(key)), m_encoding(encoding) {
        m_write.lock.wait = context.lockWait;
    }

    int exportCsv(const std::filesystem::path& list);
    int importCsv(const std::filesystem::path& csv, const std::filesystem::path& list);
    int check(const std::filesystem::path& list);
    int dedupe(const std::filesystem::path& list);
    int merge(const std::filesystem::path& first, const std::filesystem::path& second);

private:
    // Returns the status as well as printing, so that a method can end with `return fail(...)`.
    int fail(const std::string& message) {
        m_context.err << "domande: " << message << '\n';
        return Failed;
    }
    // Reads every record of the list, handing each to `each`, and says how many bytes of blank
    // lines and spaces follow the last one; a list that does not read fails naming its record.
    template <class Each>
    lists::Result<std::uint64_t> forEachRecord(const std::filesystem::path& list, Each&& each);
    // A failed write: exit 1 when another program changed the list meanwhile, else 2; a write
    // that landed but may not be on the disk is a success with a warning.
    int writeFailed(const lists::Error& error) {
        // Returns Ok, so a caller with more to do after a write must compare the status instead of
        // taking any error for the end, as `importCsv` does.
        if (error.kind == lists::ErrorKind::NotDurable) {
            m_context.err << "domande: warning: " << error.message << '\n';
            return Ok;
        }
        // Called for its message only; the status depends on the kind of error and is chosen
        // below.
        fail(error.message);
        return error.kind == lists::ErrorKind::ChangedOnDisk ? Rejected : Failed;
    }

    const Context& m_context;
    std::string m_key;
    lists::CsvEncoding m_encoding;
    lists::ListWriteOptions m_write;
};

// Calls `each` once per record, in file order, and stops at the first failure; records before the
// damage have been handed out by then. The same `RawRecord` is reused for every call, so a
// callback must copy whatever it wants to keep.
template <class Each>
lists::Result<std::uint64_t> Session::forEachRecord(const std::filesystem::path& list,
                                                    Each&& each) {
    auto source = lists::FileSource::openList(list, lists::keyForList(list, m_key));
    if (!source) {
        return source.error();
    }
    // An empty list is a success with no calls and no tail, not an error.
    if (source->readsAsEmptyList()) {
        return std::uint64_t{0};
    }
    RecordStream stream(*source);
    RawRecord record;
    for (;;) {
        auto more = stream.next(record);
        // Two different stops: no result at all means the record could not be read, while a result
        // holding false means the list has ended.
        if (!more) {
            return lists::namedAfterList(std::move(more.error()), list);
        }
        if (!*more) {
            return stream.tailBytes();
        }
        each(stream, record);
    }
}

int Session::exportCsv(const std::filesystem::path& list) {
    // The list is read through once before anything is printed, so a damaged list never yields
    // half a CSV; then again to print it, a block at a time, so memory stays flat.
    if (auto read = forEachRecord(list, [](const RecordStream&, const RawRecord&) {}); !read) {
        return fail(read.error().message);
    }
    std::string out(lists::kCsvHeader);
    out += "\r\n";
    auto written = forEachRecord(list, [&](const RecordStream&, const RawRecord& record) {
        lists::appendCsvRow(out, record);
        // Sends the buffer on once it passes 65536 bytes, so it holds at most that plus one row;
        // what is left is written after the loop.
        if (out.size() > (1u << 16)) {
            m_context.out << out;
            out.clear();
        }
    });
    if (!written) {
        return fail(written.error().message); // the list changed between the two readings
    }
    m_context.out << out;
    // Flushed before the stream is tested, so that a failure to write out buffered text still
    // changes the exit status.
    m_context.out.flush();
    if (!m_context.out) {
        return fail("cannot write to standard output");
    }
    return Ok;
}

// Runs in one pass: `readCsvQuestions` gets one callback that creates the writer, one that takes
// each finished line and one that reports a bad row. Only the commit near the end puts the new
// list in place, so every return before it leaves LIST as it was.
int Session::importCsv(const std::filesystem::path& csvPath, const std::filesystem::path& list) {
    auto source = lists::FileSource::open(csvPath);
    if (!source) {
        return fail(source.error().message);
    }
    const std::string where = csvPath.string() + ":";
    // The list is written as the rows are read, under its lock; it is put in place only when
    // every row was good.
    std::optional<lists::ListWriter> writer;
    auto read = lists::readCsvQuestions(
        *source, m_encoding,
        [&]() -> lists::Result<void> {
            // Fills `writer`, which the next callback dereferences without a test, so this one
            // must have succeeded before any line is written.
            auto made = lists::ListWriter::create(list, lists::keyForList(list, m_key), m_write);
            if (!made) {
                return made.error();
            }
            writer.emplace(std::move(made).value());
            return {};
        },
        [&](std::string_view line) { return writer->write(line); },
        [&](const lists::Error& error) {
            m_context.err << where << error.line << ": " << error.message << '\n';
        });
    if (!read) {
        const auto& error = read.error();
        return fail(error.line > 0 ? where + std::to_string(error.line) + ": " + error.message
                                   : error.message);
    }
    const std::size_t problems = read->problems;
    const std::size_t rows = read->rows;
    const bool notUtf8 = read->notUtf8;
    // The rows themselves were reported one by one during the reading; this adds the hint about
    // encoding and the total.
    if (problems > 0) {
        if (notUtf8) {
            m_context.err << "domande: " << csvPath.string()
                          << " is not UTF-8; a spreadsheet may have saved it in Windows-1252: "
                             "save it as \"CSV UTF-8\", or import it with --encoding "
                             "windows-1252\n";
        }
        m_context.err << "domande: " << problems << (problems == 1 ? " bad row" : " bad rows")
                      << "; " << list.string() << " was not written\n";
        return Rejected;
    }
    if (rows == 0) {
        // A header alone would replace a list with an empty one.
        m_context.err << "domande: " << csvPath.string() << " holds no question; " << list.string()
                      << " was not written\n";
        return Rejected;
    }
    // Reached only with at least one row and no bad one. A write that landed with a warning gives
    // Ok here and goes on to the success message.
    if (auto committed = writer->commit(); !committed) {
        if (const int status = writeFailed(committed.error()); status != Ok) {
            return status;
        }
    }
    m_context.out << "imported " << rows << " questions into " << list.string() << '\n';
    return Ok;
}

// Reads the list once, counting levels and collecting problems, and prints only after the reading
// has succeeded, so an unreadable list gives an error and no partial report. The counts go to
// `out`, the problems to `err`.
int Session::check(const std::filesystem::path& list) {
    lists::LevelCounts counts;
    std::size_t total = 0;
    std::vector<std::string> problems;
    std::size_t problemCount = 0;
    constexpr std::size_t kProblemsShown = 10;
    const auto problem = [&](std::string what) {
        // Counts every problem but keeps the text of the first ten, so a badly damaged list cannot
        // flood the output or the memory. With 13 problems, ten are printed, followed by "and 3
        // more".
        if (++problemCount <= kProblemsShown) {
            problems.push_back(std::move(what));
        }
    };
    const auto read = forEachRecord(list, [&](const RecordStream& stream, const RawRecord& record) {
        // Raised before the checks, so `total` is also the number of the current record, counted
        // from 1, in the messages below.
        ++total;
        counts.add(record);
        // A record already in the editor's form needs no further test. Each of the others adds
        // exactly one problem, the first that applies.
        if (lists::isAsWritten(record, stream.recordBytes())) {
            return;
        }
        // What the game cannot draw, then what the editor's rules refuse, then the layout.
        if (auto playable = lists::checkPlayable(record, total); !playable) {
            problem(playable.error().message);
            return;
        }
        // Takes the record apart into the fields a person would type and builds its line anew. If
        // that is refused, the refusal is the problem; if it succeeds, the contents are fine and
        // only the way the record was written differs.
        const lists::QuestionRecord fields = lists::decodeRecord(record);
        const lists::QuestionEntry entry = lists::asTyped(
            {fields.questionText(),
             {fields.answer(0), fields.answer(1), fields.answer(2), fields.answer(3)},
             lists::numberAsCsv(record.items[lists::CorrectAnswer]),
             lists::numberAsCsv(record.items[lists::Level])});
        if (auto line = lists::recordLine(entry); !line) {
            problem("record " + std::to_string(total) + ": " + line.error().message);
        } else {
            problem("record " + std::to_string(total) +
                    ": not written as the editor writes questions (texts in double quotes, "
                    "numbers in plain digits, fields joined by single commas, CR LF after "
                    "each question), so it would not come back byte for byte through export "
                    "and import");
        }
    });
    if (!read) {
        return fail(read.error().message);
    }
    const std::uint64_t tail = *read;
    // Counts as a problem like any other, so a tail alone is enough to make the status Rejected.
    if (tail > 0) {
        problem("after the last record: " + std::to_string(tail) +
                " bytes of blank lines or spaces, which the editor does not write");
    }
    std::string report;
    std::vector<int> missing;
    for (int level = 1; level <= lists::kLevelCount; ++level) {
        // Index 0 holds the records without a level from 1 to 15 and is reported apart; they are
        // still part of the total.
        const auto count = counts[level];
        report += "level " + std::string(level < 10 ? " " : "") + std::to_string(level) + ": " +
                  std::to_string(count) + "\n";
        if (count == 0) {
            missing.push_back(level);
        }
    }
    if (counts[0] > 0) {
        report += "no level 1-15: " + std::to_string(counts[0]) + "\n";
    }
    report += "total: " + std::to_string(total) + "\n";
    m_context.out << report;
    for (const auto& what : problems) {
        m_context.err << "domande: " << list.string() << ": " << what << '\n';
    }
    if (problemCount > problems.size()) {
        m_context.err << "domande: " << list.string() << ": and " << problemCount - problems.size()
                      << " more\n";
    }
    // Levels 3 and 7 without questions give "has no question for levels 3, 7".
    if (!missing.empty()) {
        std::string names;
        for (const int level : missing) {
            names += (names.empty() ? "" : ", ") + std::to_string(level);
        }
        m_context.err << "domande: " << list.string() << " has no question for level"
                      << (missing.size() > 1 ? "s " : " ") << names
                      << "; a game needs one for every level\n";
    }
    return missing.empty() && problemCount == 0 ? Ok : Rejected;
}

int Session::dedupe(const std::filesystem::path& list) {
    // The library does the reading, comparing and replacing; the key is the one for this list, and
    // the write options bring the lock wait set in the constructor.
    auto removed = lists::removeDuplicatesInFile(list, lists::keyForList(list, m_key), m_write);
    if (!removed) {
        return writeFailed(removed.error());
    }
    m_context.out << "removed " << *removed << (*removed == 1 ? " duplicate" : " duplicates")
                  << '\n';
    return Ok;
}

int Session::merge(const std::filesystem::path& first, const std::filesystem::path& second) {
    // Passes the key as configured, not the result of `keyForList` as dedupe does, because two
    // lists are involved in one call.
    auto added = lists::mergeListFiles(first, second, m_key, m_write);
    if (!added) {
        return writeFailed(added.error());
    }
    m_context.out << "appended " << *added << " questions of " << second.string() << " to "
                  << first.string() << '\n';
    return Ok;
}

} // namespace

// The order matters: help and version come before the key is loaded, so they work without a
// readable config file, and the argument count is checked before any argument is used.
int run(const std::vector<std::string>& argsIn, const Context& context) {
    // A copy, because options are erased from it as they are understood, which leaves the command
    // name at index 0 and its arguments from index 1.
    std::vector<std::string> args = argsIn;
    std::filesystem::path config = context.defaultConfig;
    // Recognised only as the first word and with a value after it. `--config` alone stays in place
    // and is refused below as an unknown command.
    if (args.size() >= 2 && args[0] == "--config") {
        config = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) {
        context.err << kUsage;
        return Failed;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        context.out << kUsage;
        return Ok;
    }
    if (args[0] == "--version") {
        context.out << "domande (Brivo) " BRIVO_VERSION "\n";
        return Ok;
    }
    // Gets the path of the config file instead of a loaded key, and the arguments with the command
    // name still in front.
    if (args[0] == "rekey") {
        return rekey(args, context, config);
    }
    const CommandHelp* command = nullptr;
    for (const auto& candidate : kCommands) {
        if (candidate.name == args[0]) {
            command = &candidate;
        }
    }
    if (command == nullptr) {
        context.err << "domande: unknown command '" << args[0] << "'\n\n" << kUsage;
        return Failed;
    }
    // Only when help is the sole word after the command; with further words it is counted as an
    // ordinary argument.
    if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
        context.out << command->text;
        return Ok;
    }
    lists::CsvEncoding encoding = lists::CsvEncoding::Utf8;
    // Accepted only directly after `import`. The size test guarantees that `args[2]` exists.
    if (command->name == "import" && args.size() >= 3 && args[1] == "--encoding") {
        if (args[2] != "windows-1252" && args[2] != "utf-8") {
            context.err << "domande: unknown encoding '" << args[2]
                        << "' (utf-8 or windows-1252)\n";
            return Failed;
        }
        encoding = args[2] == "utf-8" ? lists::CsvEncoding::Utf8 : lists::CsvEncoding::Windows1252;
        // Removes the option and its value: `import --encoding utf-8 a.csv b.dom` becomes `import
        // a.csv b.dom`, which the count below accepts.
        args.erase(args.begin() + 1, args.begin() + 3);
    }
    // The dispatch at the end indexes `args[1]` and `args[2]` without a test and relies on this
    // one.
    if (args.size() != command->arguments + 1) {
        context.err << "domande: " << command->name << " takes " << command->arguments
                    << (command->arguments == 1 ? " argument" : " arguments") << "\n\n"
                    << command->text;
        return Failed;
    }
    // Loaded only once the command line is known to be good, so a mistyped command is reported as
    // such even when the config file is missing.
    auto key = lists::loadListCipherKey(config);
    if (!key) {
        context.err << "domande: " << key.error().message << '\n';
        return Failed;
    }
    Session session(context, std::move(key).value(), encoding);
    const std::string& name = args[0];
    if (name == "export") {
        return session.exportCsv(args[1]);
    }
    if (name == "import") {
        return session.importCsv(args[1], args[2]);
    }
    if (name == "check") {
        return session.check(args[1]);
    }
    if (name == "dedupe") {
        return session.dedupe(args[1]);
    }
    // Only `merge` can arrive here: the name was found in the table, and the other four have
    // returned.
    return session.merge(args[1], args[2]);
}

} // namespace domande
