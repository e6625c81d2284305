#include "commands.h"

#include "csv.h"
#include "rekey.h"

#include "lists/cipher_key.h"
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
#include <ostream>
#include <string_view>

namespace domande {
namespace {

using lists::RawRecord;
using lists::RecordStream;

constexpr std::string_view kHeader =
    "domanda,risposta1,risposta2,risposta3,risposta4,corretta,livello";

constexpr std::string_view kUsage =
    "usage: domande [--config FILE] COMMAND ARGUMENTS\n"
    "       domande --help | --version\n"
    "\n"
    "Works on question lists (.dom) in batches.\n"
    "\n"
    "commands:\n"
    "  export LIST.dom              write the list as CSV on standard output\n"
    "  import FILE.csv LIST.dom     make LIST.dom from a CSV file\n"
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

struct CommandHelp {
    std::string_view name;
    std::size_t arguments;
    std::string_view text;
};

constexpr std::array<CommandHelp, 5> kCommands = {{
    {"export", 1,
     "usage: domande export LIST.dom\n\n"
     "Writes the list as CSV (UTF-8, RFC 4180) on standard output, with the header\n"
     "domanda,risposta1,risposta2,risposta3,risposta4,corretta,livello\n"
     "and one row per question.\n"},
    {"import", 2,
     "usage: domande import FILE.csv LIST.dom\n\n"
     "Reads a CSV file with the export header (UTF-8, with or without BOM) and makes\n"
     "LIST.dom from it, creating or replacing it in one step. Each row must pass the\n"
     "editor's rules: correct answer 1 to 4, level 1 to 15, answers of at most 28\n"
     "characters, characters a list can hold (Windows-1252) and no control characters.\n"
     "A double quote becomes two apostrophes, and two apostrophes count as the one\n"
     "character they stand for. No field may be longer than 65536 characters. If any\n"
     "row is bad, every bad row is reported and nothing is written.\n"},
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

class Session {
public:
    Session(const Context& context, std::string key) : m_context(context), m_key(std::move(key)) {
        m_write.lock.wait = context.lockWait;
    }

    int exportCsv(const std::filesystem::path& list);
    int importCsv(const std::filesystem::path& csv, const std::filesystem::path& list);
    int check(const std::filesystem::path& list);
    int dedupe(const std::filesystem::path& list);
    int merge(const std::filesystem::path& first, const std::filesystem::path& second);

private:
    int fail(const std::string& message) {
        m_context.err << "domande: " << message << '\n';
        return Failed;
    }
    // Reads every record of the list, handing each to `each`, and says how many bytes of blank
    // lines and spaces follow the last one; a list that does not read fails naming its record.
    template <class Each>
    lists::Result<std::uint64_t> forEachRecord(const std::filesystem::path& list, Each&& each);

    const Context& m_context;
    std::string m_key;
    lists::ListWriteOptions m_write;
};

template <class Each>
lists::Result<std::uint64_t> Session::forEachRecord(const std::filesystem::path& list,
                                                    Each&& each) {
    auto source = lists::FileSource::openList(list, lists::keyForList(list, m_key));
    if (!source) {
        return source.error();
    }
    if (source->readsAsEmptyList()) {
        return std::uint64_t{0};
    }
    RecordStream stream(*source);
    RawRecord record;
    for (;;) {
        auto more = stream.next(record);
        if (!more) {
            return lists::namedAfterList(std::move(more.error()), list);
        }
        if (!*more) {
            return stream.tailBytes();
        }
        each(stream, record);
    }
}

std::string numberAsCsv(const lists::RawItem& item) {
    if (const auto whole = item.wholeNumber()) {
        return std::to_string(*whole);
    }
    std::string_view digits = item.text;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    return std::string(digits);
}

int Session::exportCsv(const std::filesystem::path& list) {
    // The list is read through once before anything is printed, so a damaged list never yields
    // half a CSV; then again to print it, a block at a time, so memory stays flat.
    if (auto read = forEachRecord(list, [](const RecordStream&, const RawRecord&) {}); !read) {
        return fail(read.error().message);
    }
    std::string out(kHeader);
    out += "\r\n";
    auto written = forEachRecord(list, [&](const RecordStream&, const RawRecord& record) {
        for (std::size_t k = 0; k < lists::kFieldCount; ++k) {
            if (k > 0) {
                out.push_back(',');
            }
            const lists::RawItem& item = record.items[k];
            if (item.kind == lists::ItemKind::Number) {
                out += numberAsCsv(item);
            } else {
                appendCsvField(out, lists::windows1252ToUtf8(item.text));
            }
        }
        out += "\r\n";
        if (out.size() > (1u << 16)) {
            m_context.out << out;
            out.clear();
        }
    });
    if (!written) {
        return fail(written.error().message); // the list changed between the two readings
    }
    m_context.out << out;
    m_context.out.flush();
    if (!m_context.out) {
        return fail("cannot write to standard output");
    }
    return Ok;
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

// The tool's own words for the rules, in the CSV's column names.
std::string ruleMessage(const lists::Error& error) {
    switch (error.kind) {
    case lists::ErrorKind::CorrectAnswerOutOfRange:
        return "corretta must be a number from 1 to 4";
    case lists::ErrorKind::LevelOutOfRange:
        return "livello must be a number from 1 to 15";
    case lists::ErrorKind::AnswerTooLong:
        return "risposta" + std::to_string(*error.field - lists::Answer1 + 1) + " is longer than " +
               std::to_string(lists::kMaxAnswerLength) + " characters";
    default:
        return error.message;
    }
}

bool sameHeader(const std::vector<std::string>& fields) {
    std::string joined;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (k > 0) {
            joined += ',';
        }
        joined += trimBlanks(fields[k]);
    }
    if (joined.size() != kHeader.size()) {
        return false;
    }
    for (std::size_t k = 0; k < joined.size(); ++k) {
        if (std::tolower(static_cast<unsigned char>(joined[k])) != kHeader[k]) {
            return false;
        }
    }
    return true;
}

int Session::importCsv(const std::filesystem::path& csvPath, const std::filesystem::path& list) {
    auto source = lists::FileSource::open(csvPath);
    if (!source) {
        return fail(source.error().message);
    }
    CsvReader reader(*source);
    const std::string where = csvPath.string() + ":";
    CsvRow row;
    // A file that does not start with the header is refused after its first line, or after
    // the first field too long to be part of one.
    auto first = reader.next(row);
    if (!first || !*first || !sameHeader(row.fields)) {
        return fail(where + "1: the first line must be the header " + std::string(kHeader));
    }
    // The list is written as the rows are read, under its lock; it is put in place only when
    // every row was good.
    auto writer = lists::ListWriter::create(list, m_key, m_write);
    if (!writer) {
        return fail(writer.error().message);
    }
    std::size_t problems = 0;
    std::size_t rows = 0;
    const auto problem = [&](std::size_t line, const std::string& what) {
        m_context.err << where << line << ": " << what << '\n';
        ++problems;
    };
    for (;;) {
        auto more = reader.next(row);
        if (!more) {
            const auto& error = more.error();
            if (error.kind == lists::ErrorKind::Io) {
                return fail(error.message);
            }
            problem(error.line, error.message); // the rest of the file cannot be read as rows
            break;
        }
        if (!*more) {
            break;
        }
        ++rows;
        if (row.fields.size() != lists::kFieldCount) {
            problem(row.line, "expected 7 fields, found " + std::to_string(row.fields.size()));
            continue;
        }
        // An exported answer holds two apostrophes for each double quote the author typed:
        // measured as typed, as the rules measured it, it is written with the same bytes.
        const lists::QuestionEntry entry =
            lists::asTyped({row.fields[0],
                            {row.fields[1], row.fields[2], row.fields[3], row.fields[4]},
                            std::string(trimBlanks(row.fields[5])),
                            std::string(trimBlanks(row.fields[6]))});
        auto line = lists::recordLine(entry);
        if (!line) {
            problem(row.line, ruleMessage(line.error()));
            continue;
        }
        if (problems == 0) {
            if (auto written = writer->write(*line); !written) {
                return fail(written.error().message);
            }
        }
    }
    if (problems > 0) {
        m_context.err << "domande: " << problems << (problems == 1 ? " bad row" : " bad rows")
                      << "; " << list.string() << " was not written\n";
        return Rejected;
    }
    if (auto committed = writer->commit(); !committed) {
        return fail(committed.error().message);
    }
    m_context.out << "imported " << rows << " questions into " << list.string() << '\n';
    return Ok;
}

int Session::check(const std::filesystem::path& list) {
    lists::LevelCounts counts;
    std::size_t total = 0;
    std::vector<std::string> problems;
    std::size_t problemCount = 0;
    constexpr std::size_t kProblemsShown = 10;
    const auto problem = [&](std::string what) {
        if (++problemCount <= kProblemsShown) {
            problems.push_back(std::move(what));
        }
    };
    const auto read = forEachRecord(list, [&](const RecordStream& stream, const RawRecord& record) {
        ++total;
        counts.add(record);
        if (lists::isAsWritten(record, stream.recordBytes())) {
            return;
        }
        // What the game cannot draw, then what the editor's rules refuse, then the layout.
        if (auto playable = lists::checkPlayable(record, total); !playable) {
            problem(playable.error().message);
            return;
        }
        const lists::QuestionRecord fields = lists::decodeRecord(record);
        const lists::QuestionEntry entry = lists::asTyped(
            {fields.questionText(),
             {fields.answer(0), fields.answer(1), fields.answer(2), fields.answer(3)},
             numberAsCsv(record.items[lists::CorrectAnswer]),
             numberAsCsv(record.items[lists::Level])});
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
    if (tail > 0) {
        problem("after the last record: " + std::to_string(tail) +
                " bytes of blank lines or spaces, which the editor does not write");
    }
    std::string report;
    std::vector<int> missing;
    for (int level = 1; level <= lists::kLevelCount; ++level) {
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
    auto removed = lists::removeDuplicatesInFile(list, m_key, m_write);
    if (!removed) {
        return fail(removed.error().message);
    }
    m_context.out << "removed " << *removed << (*removed == 1 ? " duplicate" : " duplicates")
                  << '\n';
    return Ok;
}

int Session::merge(const std::filesystem::path& first, const std::filesystem::path& second) {
    auto added = lists::mergeListFiles(first, second, m_key, m_write);
    if (!added) {
        return fail(added.error().message);
    }
    m_context.out << "appended " << *added << " questions of " << second.string() << " to "
                  << first.string() << '\n';
    return Ok;
}

} // namespace

int run(const std::vector<std::string>& argsIn, const Context& context) {
    std::vector<std::string> args = argsIn;
    std::filesystem::path config = context.defaultConfig;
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
    if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
        context.out << command->text;
        return Ok;
    }
    if (args.size() != command->arguments + 1) {
        context.err << "domande: " << command->name << " takes " << command->arguments
                    << (command->arguments == 1 ? " argument" : " arguments") << "\n\n"
                    << command->text;
        return Failed;
    }
    auto key = lists::loadListCipherKey(config);
    if (!key) {
        context.err << "domande: " << key.error().message << '\n';
        return Failed;
    }
    Session session(context, std::move(key).value());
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
    return session.merge(args[1], args[2]);
}

} // namespace domande
