/*
 * Turns CSV bytes into rows, and quotes single fields for output. CsvReader::next builds a row
 * byte by byte through get and peek, and peek refills the piece from the source once it is used
 * up. Both report a failed read as the end of input, so next consults m_failure before it trusts
 * an end. parseCsv runs the same reader over text in memory, and appendCsvField writes quoting
 * that the reader undoes.
 */
#include "csv.h"

#include "lists/record.h"

namespace domande {
namespace {

constexpr std::size_t kPieceSize = std::size_t{64} << 10;
// No record has more than seven fields; a row far beyond that is noise, not questions.
constexpr std::size_t kMaxFields = 1024;

lists::Error csvError(std::size_t line, std::string what, lists::ErrorKind kind) {
    lists::Error error(std::move(what), kind);
    error.line = line;
    return error;
}

} // namespace

// Returns the next byte without consuming it, or -1 at the end or after a failed read. m_ended
// makes that answer final, so the source is not read again.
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
        m_piece.resize(n ? *n : 0);
        m_at = 0;
        if (m_piece.empty()) {
            m_ended = true;
            return -1;
        }
    }
    // The cast keeps bytes from 0x80 up positive, so none can be taken for the -1 of the end.
    return static_cast<unsigned char>(m_piece[m_at]);
}

int CsvReader::get() {
    const int c = peek();
    if (c >= 0) {
        ++m_at;
    }
    return c;
}

lists::Result<bool> CsvReader::next(CsvRow& row) {
    if (!m_started) {
        m_started = true;
        if (peek() == 0xEF) {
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
            // The limit is in characters, so UTF-8 continuation bytes are not counted: "è" (0xC3
            // 0xA8) adds two bytes but one character.
            const auto add = [&](int c) {
                field.push_back(static_cast<char>(c));
                characters += (c & 0xC0) != 0x80;
            };
            if (peek() == '"') {
                const std::size_t startLine = m_line;
                get();
                bool closed = false;
                for (int c; (c = get()) >= 0;) {
                    if (c == '"') {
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
                    // Stops one character past the limit, so a missing closing quote cannot pull
                    // the rest of the input into memory; the length check below reports it.
                    if (characters > lists::kMaxFieldLength) {
                        break;
                    }
                }
                // An overlong field or a failed read also leaves closed false, and each has its
                // own error further down.
                if (characters <= lists::kMaxFieldLength && !closed && !m_failure) {
                    return csvError(startLine, "a quoted field has no closing double quote",
                                    lists::ErrorKind::Damaged);
                }
                // Text between the closing quote and the separator is kept, as spreadsheets do.
                for (int c; characters <= lists::kMaxFieldLength && (c = peek()) >= 0 && c != ',' &&
                            c != '\n' && c != '\r';) {
                    add(get());
                }
            } else {
                for (int c; characters <= lists::kMaxFieldLength && (c = peek()) >= 0 && c != ',' &&
                            c != '\n' && c != '\r';) {
                    add(get());
                }
            }
            // Tested before the push, so the 1024th field is accepted and the 1025th refused.
            if (characters > lists::kMaxFieldLength || row.fields.size() >= kMaxFields) {
                return csvError(m_line,
                                "a field longer than " + std::to_string(lists::kMaxFieldLength) +
                                    " characters, or too many fields",
                                lists::ErrorKind::FieldTooLong);
            }
            row.fields.push_back(field);
            // Takes the comma, the line end or -1. After a comma another field always follows, so
            // "a," gives "a" and an empty field.
            const int c = get();
            if (c == ',') {
                continue;
            }
            if (c == '\r' && peek() == '\n') {
                get();
            }
            if (c >= 0) {
                ++m_line;
            }
            break;
        }
        // The row may be cut short here, so it must not be returned as complete.
        if (m_failure) {
            return *m_failure;
        }
        // A line holding only "" counts as blank too, while "," has two fields and is kept.
        const bool blank = row.fields.size() == 1 && row.fields[0].empty();
        if (!blank) {
            return true;
        }
    }
}

// Rows read before an error stay in the table, so callers must look at error as well.
CsvTable parseCsv(std::string_view text) {
    lists::TextSource source(text);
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

} // namespace domande
