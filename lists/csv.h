#pragma once

#include "byte_source.h"
#include "record.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lists {

// CSV as `domande export` writes it and `domande import` and the editor read it: one shared
// reader, writer and set of messages, so a CSV moves between the programs unchanged.

// A field of kMaxFieldLength characters takes at most this many bytes of UTF-8 (a character a
// list can hold takes at most three); a longer one is refused however few characters it has.
inline constexpr std::size_t kMaxCsvFieldBytes = 4 * kMaxFieldLength;

// How the bytes of a CSV file stand for characters. Spreadsheets save "CSV" in Windows-1252;
// such a file reads as such only when the user says so, since any bytes read as Windows-1252.
enum class CsvEncoding { Utf8, Windows1252 };

// One row of a CSV file and the line on which it starts (1-based), for messages.
struct CsvRow {
    std::size_t line = 0;
    std::vector<std::string> fields;
};

// Reads CSV a piece at a time, so that memory stays flat whatever the input: RFC 4180 fields
// separated by commas, rows by CR LF or LF; a field in double quotes may hold commas, line
// breaks and doubled quotes. A leading UTF-8 byte-order mark is skipped, and so are blank
// lines. A field longer than kMaxFieldLength characters or kMaxCsvFieldBytes bytes is refused
// with its line, and so is a row of more fields than a record has many times over. Fields come
// out in UTF-8: read as they are, or from Windows-1252.
class CsvReader {
public:
    explicit CsvReader(ByteSource& source, CsvEncoding encoding = CsvEncoding::Utf8)
        : m_source(source), m_encoding(encoding) {}

    // The next row: true when one was read, false at the end. Errors: FieldTooLong, and Damaged
    // for a quoted field that is not closed (naming the line where it starts); both carry the
    // line in Error::line.
    Result<bool> next(CsvRow& row);

private:
    int get();
    int peek();

    ByteSource& m_source;
    CsvEncoding m_encoding;
    std::string m_piece;
    std::size_t m_at = 0;
    bool m_ended = false;
    bool m_started = false;
    std::size_t m_line = 1;
    std::optional<Error> m_failure;
};

// The rows of CSV text in memory; reading stops at the first error, which is returned.
struct CsvTable {
    std::vector<CsvRow> rows;
    std::string error;
};
CsvTable parseCsv(std::string_view text);

// Appends a field, quoted when it holds a comma, a quote, a line break or outer blanks.
void appendCsvField(std::string& out, std::string_view field);

// The header line of an exported list, without its line end.
inline constexpr std::string_view kCsvHeader =
    "domanda,risposta1,risposta2,risposta3,risposta4,corretta,livello";

// Whether a row is the header: its names, blanks around them aside, in any case.
bool isCsvHeader(const std::vector<std::string>& fields);

// The record line (CR LF ended, Windows-1252) for one data row, under the editor's rules; the
// error's message names the broken rule in the CSV's column names. Text that is not UTF-8 is
// refused (ErrorKind::Unencodable, no `character`): see isInvalidUtf8.
Result<std::string> csvRowRecordLine(const CsvRow& row);

// Whether a row was refused because its bytes are not UTF-8, as a spreadsheet's Windows-1252
// export is not: the user is then told to save it as UTF-8 or to say its encoding.
bool isInvalidUtf8(const Error& error);

// What reading a CSV file of questions came to.
struct CsvQuestions {
    std::size_t rows = 0;     // data rows read
    std::size_t problems = 0; // rows refused
    bool notUtf8 = false;     // a row was refused for bytes that are not UTF-8 (isInvalidUtf8)
};

// Reads a CSV file of questions as `domande import` and the editor's import do, in one pass and
// flat memory: the header first (else ErrorKind::Damaged with Error::line 1 and the message
// "the first line must be the header ..."), then `begin()` (where the caller takes the list's
// lock), then every row. Each good row's record line goes to `good` while no row was bad; each
// bad row to `bad`, its line in Error::line, and a text that cannot be read as rows ends the
// reading as one. Fails on a read error, or with what `begin` or `good` failed with.
Result<CsvQuestions> readCsvQuestions(ByteSource& csv, CsvEncoding encoding,
                                      const std::function<Result<void>()>& begin,
                                      const std::function<Result<void>(std::string_view)>& good,
                                      const std::function<void(const Error&)>& bad);

// Appends a record as one CSV row, CR LF ended, in UTF-8.
void appendCsvRow(std::string& out, const RawRecord& record);

// A number item as a CSV field: a whole number in plain digits, anything else as written.
std::string numberAsCsv(const RawItem& item);

} // namespace lists
