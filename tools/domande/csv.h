#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace domande {

// One row of a CSV file and the line on which it starts (1-based), for messages.
struct CsvRow {
    std::size_t line = 0;
    std::vector<std::string> fields;
};

struct CsvTable {
    std::vector<CsvRow> rows;
    // Set when a quoted field runs to the end of the input: the line where it starts.
    std::size_t unterminatedQuoteLine = 0;
};

// RFC 4180: fields separated by commas, rows by CR LF or LF; a field in double quotes may hold
// commas, line breaks and doubled quotes. A leading UTF-8 byte-order mark is skipped. Blank
// lines are skipped.
CsvTable parseCsv(std::string_view text);

// Appends a field, quoted when it holds a comma, a quote, a line break or outer blanks.
void appendCsvField(std::string& out, std::string_view field);

} // namespace domande
