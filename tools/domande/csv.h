#pragma once

#include "lists/byte_source.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace domande {

// One row of a CSV file and the line on which it starts (1-based), for messages.
struct CsvRow {
    std::size_t line = 0;
    std::vector<std::string> fields;
};

// Reads CSV a piece at a time, so that memory stays flat whatever the input: RFC 4180 fields
// separated by commas, rows by CR LF or LF; a field in double quotes may hold commas, line
// breaks and doubled quotes. A leading UTF-8 byte-order mark is skipped, and so are blank
// lines. A field longer than lists::kMaxFieldLength characters is refused with its line, and
// so is a row of more fields than a record has many times over.
class CsvReader {
public:
    explicit CsvReader(lists::ByteSource& source) : m_source(source) {}

    // The next row: true when one was read, false at the end. Errors: FieldTooLong, and Damaged
    // for a quoted field that is not closed (naming the line where it starts); both carry the
    // line in Error::line.
    lists::Result<bool> next(CsvRow& row);

private:
    int get();
    int peek();

    lists::ByteSource& m_source;
    std::string m_piece;
    std::size_t m_at = 0;
    bool m_ended = false;
    bool m_started = false;
    std::size_t m_line = 1;
    std::optional<lists::Error> m_failure;
};

// The rows of CSV text in memory; reading stops at the first error, which is returned.
struct CsvTable {
    std::vector<CsvRow> rows;
    std::string error;
};
CsvTable parseCsv(std::string_view text);

// Appends a field, quoted when it holds a comma, a quote, a line break or outer blanks.
void appendCsvField(std::string& out, std::string_view field);

} // namespace domande
