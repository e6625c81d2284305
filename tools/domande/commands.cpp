#include "commands.h"

#include "csv.h"

#include "lists/cipher_key.h"
#include "lists/file_io.h"
#include "lists/question_rules.h"
#include "lists/record.h"
#include "lists/windows1252.h"
#include "lists/working_copy.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <ostream>
#include <string_view>

namespace domande {
namespace {

using lists::RawRecord;
using lists::RecordReader;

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
     "characters, characters a list can hold (Windows-1252). A double quote becomes two\n"
     "apostrophes. If any row is bad, every bad row is reported and nothing is written.\n"},
    {"check", 1,
     "usage: domande check LIST.dom\n\n"
     "Prints the number of questions of each level 1 to 15 and the total.\n"
     "Exit status 0 when every level has a question, 1 when a level has none,\n"
     "2 when the list cannot be read.\n"},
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
    Session(const Context& context, std::string key) : m_context(context), m_key(std::move(key)) {}

    int exportCsv(const std::filesystem::path& list);
    int importCsv(const std::filesystem::path& csv, const std::filesystem::path& list);
    int check(const std::filesystem::path& list);
    int dedupe(const std::filesystem::path& list);
    int merge(const std::filesystem::path& first, const std::filesystem::path& second);

private:
    // The plain text of a list, read through once so that a damaged list fails before anything
    // is printed or written.
    lists::Result<std::string> load(const std::filesystem::path& list);
    int fail(const std::string& message) {
        m_context.err << "domande: " << message << '\n';
        return Failed;
    }

    const Context& m_context;
    std::string m_key;
};

lists::Result<std::string> Session::load(const std::filesystem::path& list) {
    auto plain = lists::readListPlain(list, m_key);
    if (!plain) {
        return plain.error();
    }
    RecordReader reader(*plain);
    RawRecord record;
    for (;;) {
        auto more = reader.next(record);
        if (!more) {
            return lists::Error{list.string() + ": " + more.error().message +
                                " (a damaged list, or one made with another key)"};
        }
        if (!*more) {
            break;
        }
    }
    return plain;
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
    // Rows go out in blocks once the whole list has read cleanly, so a damaged list never
    // yields half a CSV.
    auto plain = load(list);
    if (!plain) {
        return fail(plain.error().message);
    }
    std::string out(kHeader);
    out += "\r\n";
    RawRecord record;
    RecordReader again(*plain);
    while (*again.next(record)) {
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
        if (out.size() > (1u << 20)) {
            m_context.out << out;
            out.clear();
        }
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

std::string ruleMessage(lists::RuleBroken rule) {
    switch (rule) {
    case lists::RuleBroken::CorrectAnswerOutOfRange:
        return "corretta must be a number from 1 to 4";
    case lists::RuleBroken::LevelOutOfRange:
        return "livello must be a number from 1 to 15";
    case lists::RuleBroken::Answer1TooLong:
    case lists::RuleBroken::Answer2TooLong:
    case lists::RuleBroken::Answer3TooLong:
    case lists::RuleBroken::Answer4TooLong: {
        const int k = static_cast<int>(rule) - static_cast<int>(lists::RuleBroken::Answer1TooLong);
        return "risposta" + std::to_string(k + 1) + " is longer than " +
               std::to_string(lists::kMaxAnswerLength) + " characters";
    }
    }
    return {};
}

bool sameHeader(const std::vector<std::string>& fields) {
    std::string joined;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        joined += (k ? "," : "") + std::string(trimBlanks(fields[k]));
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
    auto text = lists::readWholeFile(csvPath);
    if (!text) {
        return fail(text.error().message);
    }
    const CsvTable table = parseCsv(*text);
    const std::string where = csvPath.string() + ":";
    if (table.rows.empty() || !sameHeader(table.rows.front().fields)) {
        return fail(where + "1: the first line must be the header " + std::string(kHeader));
    }
    std::vector<std::string> problems;
    if (table.unterminatedQuoteLine != 0) {
        problems.push_back(where + std::to_string(table.unterminatedQuoteLine) +
                           ": a quoted field has no closing double quote");
    }
    std::string plain;
    plain.reserve(text->size());
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
        const CsvRow& row = table.rows[r];
        const std::string at = where + std::to_string(row.line) + ": ";
        if (row.fields.size() != lists::kFieldCount) {
            problems.push_back(at + "expected 7 fields, found " +
                               std::to_string(row.fields.size()));
            continue;
        }
        lists::QuestionEntry entry{row.fields[0],
                                   {row.fields[1], row.fields[2], row.fields[3], row.fields[4]},
                                   std::string(trimBlanks(row.fields[5])),
                                   std::string(trimBlanks(row.fields[6]))};
        if (const auto rule = lists::firstRuleBroken(entry)) {
            problems.push_back(at + ruleMessage(*rule));
            continue;
        }
        lists::QuestionRecord record;
        record.items[lists::QuestionText] =
            lists::Item::ofText(lists::replaceDoubleQuotes(entry.questionText));
        for (std::size_t k = 0; k < 4; ++k) {
            record.items[lists::Answer1 + k] =
                lists::Item::ofText(lists::replaceDoubleQuotes(entry.answers[k]));
        }
        record.items[lists::CorrectAnswer] =
            lists::Item::ofNumber(*lists::digitsValue(entry.correctAnswer));
        record.items[lists::Level] = lists::Item::ofNumber(*lists::digitsValue(entry.level));
        if (auto appended = lists::appendRecord(plain, record); !appended) {
            problems.push_back(at + appended.error().message);
        }
    }
    if (!problems.empty()) {
        for (const auto& problem : problems) {
            m_context.err << problem << '\n';
        }
        m_context.err << "domande: " << problems.size()
                      << (problems.size() == 1 ? " bad row" : " bad rows") << "; " << list.string()
                      << " was not written\n";
        return Rejected;
    }
    if (auto stored = lists::storePlainBytesAsList(std::move(plain), list, m_key); !stored) {
        return fail(stored.error().message);
    }
    m_context.out << "imported " << table.rows.size() - 1 << " questions into " << list.string()
                  << '\n';
    return Ok;
}

int Session::check(const std::filesystem::path& list) {
    auto plain = lists::readListPlain(list, m_key);
    if (!plain) {
        return fail(plain.error().message);
    }
    std::array<std::size_t, lists::kLevelCount + 1> perLevel{};
    std::size_t unusable = 0;
    RecordReader reader(*plain);
    RawRecord record;
    for (;;) {
        auto more = reader.next(record);
        if (!more) {
            return fail(list.string() + ": " + more.error().message +
                        " (a damaged list, or one made with another key)");
        }
        if (!*more) {
            break;
        }
        const auto level = record.items[lists::Level].wholeNumber();
        if (level && *level >= 1 && *level <= lists::kLevelCount) {
            ++perLevel[static_cast<std::size_t>(*level)];
        } else {
            ++unusable;
        }
    }
    std::string report;
    std::vector<int> missing;
    for (int level = 1; level <= lists::kLevelCount; ++level) {
        const auto count = perLevel[static_cast<std::size_t>(level)];
        report += "level " + std::string(level < 10 ? " " : "") + std::to_string(level) + ": " +
                  std::to_string(count) + "\n";
        if (count == 0) {
            missing.push_back(level);
        }
    }
    if (unusable > 0) {
        report += "no level 1-15: " + std::to_string(unusable) + "\n";
    }
    report += "total: " + std::to_string(reader.recordsRead()) + "\n";
    m_context.out << report;
    if (!missing.empty()) {
        std::string names;
        for (const int level : missing) {
            names += (names.empty() ? "" : ", ") + std::to_string(level);
        }
        m_context.err << "domande: " << list.string() << " has no question for level"
                      << (missing.size() > 1 ? "s " : " ") << names
                      << "; a game needs one for every level\n";
        return Rejected;
    }
    return Ok;
}

// The question texts met so far, as views into the list's plain text. Open addressing in one
// array: a set with a node per text spent most of dedupe's time allocating, chasing and freeing
// a million nodes.
class SeenTexts {
public:
    static std::size_t hashOf(std::string_view text) {
        return std::hash<std::string_view>{}(text) | 1; // 0 marks a free slot
    }
    void prefetch(std::size_t hash) const {
        if (!m_slots.empty()) {
            __builtin_prefetch(&m_slots[home(hash)]);
        }
    }
    // True when `text` had not been met before; it is met from now on.
    bool insert(std::string_view text, std::size_t hash) {
        if ((m_count + 1) * 2 > m_slots.size()) {
            grow();
        }
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t k = home(hash);; k = (k + 1) & mask) {
            Slot& slot = m_slots[k];
            if (slot.hash == 0) {
                slot = {hash, text};
                ++m_count;
                return true;
            }
            if (slot.hash == hash && slot.text == text) {
                return false;
            }
        }
    }

private:
    struct Slot {
        std::size_t hash = 0;
        std::string_view text;
    };

    // The lowest bit of a hash is always set, so the slot comes from the bits above it.
    std::size_t home(std::size_t hash) const { return (hash >> 1) & (m_slots.size() - 1); }

    void grow() {
        std::vector<Slot> old(std::max<std::size_t>(1024, m_slots.size() * 2));
        old.swap(m_slots);
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.hash != 0) {
                std::size_t k = home(slot.hash);
                while (m_slots[k].hash != 0) {
                    k = (k + 1) & mask;
                }
                m_slots[k] = slot;
            }
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};

int Session::dedupe(const std::filesystem::path& list) {
    auto plain = lists::readListPlain(list, m_key);
    if (!plain) {
        return fail(plain.error().message);
    }
    // One pass reads, checks and keeps; a damaged list fails before anything is written.
    SeenTexts seen;
    std::string kept;
    kept.reserve(plain->size());
    std::size_t removed = 0;
    RecordReader reader(*plain);
    RawRecord record;
    // A record is looked up one record after it is read: its slot is fetched meanwhile, so the
    // memory access overlaps reading the next record instead of stalling each lookup.
    RawRecord pending;
    std::size_t pendingHash = 0;
    bool havePending = false;
    for (;;) {
        auto more = reader.next(record);
        if (!more) {
            return fail(list.string() + ": " + more.error().message +
                        " (a damaged list, or one made with another key)");
        }
        std::size_t hash = 0;
        if (*more) {
            hash = SeenTexts::hashOf(record.items[lists::QuestionText].text);
            seen.prefetch(hash);
        }
        if (havePending) {
            if (seen.insert(pending.items[lists::QuestionText].text, pendingHash)) {
                lists::appendRawRecord(kept, pending);
            } else {
                ++removed;
            }
        }
        if (!*more) {
            break;
        }
        pending = record;
        pendingHash = hash;
        havePending = true;
    }
    if (removed > 0) {
        if (auto stored = lists::storePlainBytesAsList(std::move(kept), list, m_key); !stored) {
            return fail(stored.error().message);
        }
    }
    m_context.out << "removed " << removed << (removed == 1 ? " duplicate" : " duplicates") << '\n';
    return Ok;
}

bool sameItems(const RawRecord& a, const RawRecord& b) {
    for (std::size_t k = 0; k < lists::kFieldCount; ++k) {
        if (a.items[k].kind != b.items[k].kind || a.items[k].quoted != b.items[k].quoted ||
            a.items[k].text != b.items[k].text) {
            return false;
        }
    }
    return true;
}

// Whether `text` reads as the records of `first` followed by those of `second`, item for item.
// Both parts must be readable lists.
bool readsAsBoth(std::string_view text, std::string_view first, std::string_view second) {
    RecordReader all(text);
    RawRecord got;
    RawRecord expected;
    for (const std::string_view part : {first, second}) {
        RecordReader reader(part);
        while (*reader.next(expected)) {
            auto more = all.next(got);
            if (!more || !*more || !sameItems(got, expected)) {
                return false;
            }
        }
    }
    auto more = all.next(got);
    return more && !*more;
}

int Session::merge(const std::filesystem::path& first, const std::filesystem::path& second) {
    auto target = load(first);
    if (!target) {
        return fail(target.error().message);
    }
    auto source = load(second);
    if (!source) {
        return fail(source.error().message);
    }
    std::string merged = std::move(target).value();
    const std::size_t firstSize = merged.size();
    // A list whose last record lacks its line end would otherwise run into the first new one.
    if (!merged.empty() && merged.back() != '\n' && merged.back() != '\r') {
        merged += "\r\n";
    }
    RecordReader reader(*source);
    RawRecord record;
    std::size_t added = 0;
    while (*reader.next(record)) {
        lists::appendRawRecord(merged, record);
        ++added;
    }
    // What the reader skips after the last record of a list (a blank line, a comma after the
    // last item, the empty items that complete a record cut short after a comma) becomes items
    // once records follow it, and would shift every record after it. Then the first list's
    // records are written out again too, as dedupe writes them.
    if (!readsAsBoth(merged, std::string_view(merged).substr(0, firstSize), *source)) {
        std::string rewritten;
        rewritten.reserve(merged.size());
        for (const std::string_view part :
             {std::string_view(merged).substr(0, firstSize), std::string_view(*source)}) {
            RecordReader again(part);
            while (*again.next(record)) {
                lists::appendRawRecord(rewritten, record);
            }
        }
        merged = std::move(rewritten);
    }
    if (auto stored = lists::storePlainBytesAsList(std::move(merged), first, m_key); !stored) {
        return fail(stored.error().message);
    }
    m_context.out << "appended " << added << " questions of " << second.string() << " to "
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
