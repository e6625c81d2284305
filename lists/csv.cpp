/*
 * Converts questions between CSV text and list records. CsvReader pulls bytes from a ByteSource
 * and builds one row per call; readCsvQuestions drives it over a whole file, turning rows into
 * record lines and handing them, or their errors, to the caller's functions. In the other
 * direction, appendCsvRow writes a stored record as a row. A failed read looks like the end of
 * input to the byte-level methods and is remembered in m_failure, so the row reader must check
 * that member before it reports an end or a row.
 */
#include "csv.h"

#include "question_rules.h"
#include "windows1252.h"

#include <cctype>

namespace lists {
namespace {

constexpr std::size_t kPieceSize = std::size_t{64} << 10;
// No record has more than seven fields; a row far beyond that is noise, not questions. With
// the bound on a field, this bounds the memory a row takes (16 MiB at most).
constexpr std::size_t kMaxFields = 64;

Error csvError(std::size_t line, std::string what, ErrorKind kind) {
    Error error(std::move(what), kind);
    error.line = line;
    return error;
}

} // namespace

// Returns the next byte without consuming it, or -1 at the end and after a failed read. A refill
// replaces m_piece, so it happens only once m_at has passed the last byte.
int CsvReader::peek() {
    if (m_at == m_piece.size()) {
        if (m_ended) {
            return -1;
        }
        m_piece.resize(kPieceSize);
        auto n = m_source.read(m_piece.data(), m_piece.size());
        if (!n) {
            m_failure = std::move(n.error());
        }
        // A failed read leaves an empty piece, just as the end of input does. Both set m_ended
        // below, after which the source is not read again.
        m_piece.resize(n ? *n : 0);
        m_at = 0;
        if (m_piece.empty()) {
            m_ended = true;
            return -1;
        }
    }
    // Through unsigned char, byte 0xFF comes out as 255 and cannot be mistaken for the -1 that
    // marks the end.
    return static_cast<unsigned char>(m_piece[m_at]);
}

int CsvReader::get() {
    const int c = peek();
    if (c >= 0) {
        ++m_at;
    }
    return c;
}

Result<bool> CsvReader::next(CsvRow& row) {
    if (!m_started) {
        m_started = true;
        // In Windows-1252 the same three bytes are ordinary characters, so they are dropped only
        // from UTF-8 input.
        if (m_encoding == CsvEncoding::Utf8 && peek() == 0xEF) {
            // A byte-order mark is three bytes; anything else starting so is kept.
            const std::size_t at = m_at;
            if (m_piece.substr(at, 3) == "\xEF\xBB\xBF") {
                m_at += 3;
            }
        }
    }
    for (;;) {
        if (peek() < 0) {
            if (m_failure) {
                return *m_failure;
            }
            return false;
        }
        row.line = m_line;
        row.fields.clear();
        std::string field;
        for (;;) {
            field.clear();
            std::size_t characters = 0;
            // In UTF-8 a character counts once, at its lead byte: C3 A8 adds 1 for C3 and nothing
            // for A8, while the field grows by two bytes.
            const auto add = [&](int c) {
                field.push_back(static_cast<char>(c));
                // In Windows-1252 every byte is a character (and becomes up to three in UTF-8).
                characters += m_encoding == CsvEncoding::Windows1252 || (c & 0xC0) != 0x80;
            };
            // Bytes are bounded too: continuation bytes alone count as no character.
            const auto within = [&] {
                return characters <= kMaxFieldLength && field.size() <= kMaxCsvFieldBytes;
            };
            if (peek() == '"') {
                // m_line moves on with each line break inside the quotes, so the opening line is
                // kept for the error message.
                const std::size_t startLine = m_line;
                get();
                bool closed = false;
                for (int c; (c = get()) >= 0;) {
                    if (c == '"') {
                        // Two quotes in a row stand for one and keep the field open; a quote
                        // before anything else closes it. The field "a""b" is read as a"b.
                        if (peek() == '"') {
                            get();
                            add('"');
                        } else {
                            closed = true;
                            break;
                        }
                    } else {
                        if (c == '\n') {
                            ++m_line;
                        }
                        add(c);
                    }
                    // Tested after each byte, so a quote that is never closed stops at the field
                    // limit instead of gathering the rest of the file.
                    if (!within()) {
                        break;
                    }
                }
                // An overlong field and a failed read also leave the loop unclosed. They are
                // excluded here so that each is reported as its own error further down.
                if (within() && !closed && !m_failure) {
                    return csvError(startLine, "a quoted field has no closing double quote",
                                    ErrorKind::Damaged);
                }
                // Text between the closing quote and the separator is kept, as spreadsheets do.
                for (int c; within() && (c = peek()) >= 0 && c != ',' && c != '\n' && c != '\r';) {
                    add(get());
                }
            } else {
                for (int c; within() && (c = peek()) >= 0 && c != ',' && c != '\n' && c != '\r';) {
                    add(get());
                }
            }
            // Tested before the field is added: a row may hold kMaxFields fields, and the next one
            // is refused.
            if (!within() || row.fields.size() >= kMaxFields) {
                return csvError(m_line,
                                "a field longer than " + std::to_string(kMaxFieldLength) +
                                    " characters (or " + std::to_string(kMaxCsvFieldBytes) +
                                    " bytes), or too many fields",
                                ErrorKind::FieldTooLong);
            }
            row.fields.push_back(m_encoding == CsvEncoding::Windows1252 ? windows1252ToUtf8(field)
                                                                        : field);
            // Only a comma, CR, LF or the end can follow a field here. A lone CR ends the row too,
            // and CR LF counts as one line end.
            const int c = get();
            if (c == ',') {
                continue;
            }
            if (c == '\r' && peek() == '\n') {
                get();
            }
            // At the end of input no line end was consumed, so the line number stays.
            if (c >= 0) {
                ++m_line;
            }
            break;
        }
        // A read that fails inside a row ends its last field as the end of input would; without
        // this test the cut-off row would be returned as a whole one.
        if (m_failure) {
            return *m_failure;
        }
        // A blank line yields one empty field, and so does a line holding only a pair of quotes;
        // both are skipped. A line with a single comma has two empty fields and is returned.
        const bool blank = row.fields.size() == 1 && row.fields[0].empty();
        if (!blank) {
            return true;
        }
    }
}

// On an error the rows read before it stay in the table, so a caller must look at the error text
// as well as the rows.
CsvTable parseCsv(std::string_view text) {
    TextSource source(text);
    CsvReader reader(source);
    CsvTable table;
    for (;;) {
        CsvRow row;
        auto more = reader.next(row);
        if (!more) {
            table.error = more.error().message;
            return table;
        }
        if (!*more) {
            return table;
        }
        table.rows.push_back(std::move(row));
    }
}

// Inner quotes are doubled, which CsvReader undoes: say "hi" is written as "say ""hi""".
void appendCsvField(std::string& out, std::string_view field) {
    const bool quote = field.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quote) {
        out.append(field);
        return;
    }
    out.push_back('"');
    for (const char c : field) {
        if (c == '"') {
            out.push_back('"');
        }
        out.push_back(c);
    }
    out.push_back('"');
}

namespace {

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

// The rules in the CSV's column names.
std::string ruleMessage(const Error& error) {
    switch (error.kind) {
    case ErrorKind::CorrectAnswerOutOfRange:
        return "corretta must be a number from 1 to 4";
    case ErrorKind::LevelOutOfRange:
        return "livello must be a number from 1 to 15";
    case ErrorKind::AnswerTooLong:
        // Relies on error.field being set for this kind. Answer1 is 1, so a field value of 2 gives
        // risposta2.
        return "risposta" + std::to_string(*error.field - Answer1 + 1) + " is longer than " +
               std::to_string(kMaxAnswerLength) + " characters";
    default:
        // The original wording must pass through here, because isInvalidUtf8 searches the message
        // for it.
        return error.message;
    }
}

} // namespace

// Only the row's side is lowered before comparing, so kCsvHeader itself must stay in lower case.
bool isCsvHeader(const std::vector<std::string>& fields) {
    std::string joined;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (k > 0) {
            joined += ',';
        }
        joined += trimBlanks(fields[k]);
    }
    if (joined.size() != kCsvHeader.size()) {
        return false;
    }
    for (std::size_t k = 0; k < joined.size(); ++k) {
        if (std::tolower(static_cast<unsigned char>(joined[k])) != kCsvHeader[k]) {
            return false;
        }
    }
    return true;
}

Result<std::string> csvRowRecordLine(const CsvRow& row) {
    const auto& f = row.fields;
    // The count is checked first because the fields are then taken by fixed index up to f[6].
    if (f.size() != kFieldCount) {
        Error error("expected 7 fields, found " + std::to_string(f.size()), ErrorKind::Damaged);
        error.line = row.line;
        return error;
    }
    // An exported answer holds two apostrophes for each double quote the author typed:
    // measured as typed, as the rules measured it, it is written with the same bytes.
    const QuestionEntry entry = asTyped({f[0],
                                         {f[1], f[2], f[3], f[4]},
                                         std::string(trimBlanks(f[5])),
                                         std::string(trimBlanks(f[6]))});
    auto line = recordLine(entry);
    if (!line) {
        Error error = std::move(line.error());
        // Only the message and the line change. The kind stays, so callers can still tell one
        // refusal from another.
        error.message = ruleMessage(error);
        error.line = row.line;
        return error;
    }
    return line;
}

Result<CsvQuestions> readCsvQuestions(ByteSource& csv, CsvEncoding encoding,
                                      const std::function<Result<void>()>& begin,
                                      const std::function<Result<void>(std::string_view)>& good,
                                      const std::function<void(const Error&)>& bad) {
    CsvReader reader(csv, encoding);
    CsvRow row;
    // A file that does not start with the header is refused after its first line, or after
    // the first field too long to be part of one.
    auto first = reader.next(row);
    // Only a read error is passed on as itself; a first row that is damaged or too long is
    // reported as a missing header.
    if (!first && first.error().kind == ErrorKind::Io) {
        return first.error();
    }
    // The order matters: the row's fields are examined only once a row was read. An empty file is
    // refused here too.
    if (!first || !*first || !isCsvHeader(row.fields)) {
        Error error("the first line must be the header " + std::string(kCsvHeader),
                    ErrorKind::Damaged);
        error.line = 1;
        return error;
    }
    // Runs once, after the header is accepted, so a file of another sort is refused before the
    // caller has begun anything.
    if (auto begun = begin(); !begun) {
        return begun.error();
    }
    CsvQuestions read;
    for (;;) {
        auto more = reader.next(row);
        if (!more) {
            if (more.error().kind == ErrorKind::Io) {
                return more.error();
            }
            ++read.problems; // the rest of the file cannot be read as rows
            bad(more.error());
            // Returned as a result, not an error, so callers must check problems. The broken row
            // is not counted in rows: three good rows and then an unclosed quote give rows 3 and
            // problems 1.
            return read;
        }
        if (!*more) {
            return read;
        }
        ++read.rows;
        auto line = csvRowRecordLine(row);
        if (!line) {
            read.notUtf8 = read.notUtf8 || isInvalidUtf8(line.error());
            ++read.problems;
            bad(line.error());
            continue;
        }
        // After the first bad row the rest are still checked, so that every bad row is reported,
        // but no more are handed over. For good, bad, good, the good function runs once; what it
        // took before the bad row is not taken back here.
        if (read.problems == 0) {
            if (auto taken = good(*line); !taken) {
                return taken.error();
            }
        }
    }
}

// All three tests must hold, and the last depends on the message's wording: an error that no
// longer says "invalid UTF-8" would not be recognised.
bool isInvalidUtf8(const Error& error) {
    return error.kind == ErrorKind::Unencodable && error.character == 0xFFFD &&
           error.message.find("invalid UTF-8") != std::string::npos;
}

std::string numberAsCsv(const RawItem& item) {
    if (const auto whole = item.wholeNumber()) {
        return std::to_string(*whole);
    }
    // Without a whole number the text is kept, less one leading plus sign.
    std::string_view digits = item.text;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    return std::string(digits);
}

void appendCsvRow(std::string& out, const RawRecord& record) {
    for (std::size_t k = 0; k < kFieldCount; ++k) {
        if (k > 0) {
            out.push_back(',');
        }
        const RawItem& item = record.items[k];
        // Numbers go out without the quoting test; text is converted to UTF-8 first and then
        // quoted where needed.
        if (item.kind == ItemKind::Number) {
            out += numberAsCsv(item);
        } else {
            appendCsvField(out, windows1252ToUtf8(item.text));
        }
    }
    out += "\r\n";
}

} // namespace lists
