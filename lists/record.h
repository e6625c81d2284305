#pragma once

#include "result.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lists {

// The plain text of a list: records of seven items, `questionText`, `answer1`..`answer4`
// (texts), `correctAnswer` and `level` (numbers), in Windows-1252.
//
// An item is read as follows. Spaces and tabs before it are skipped. A double quote starts a
// quoted text that runs to the next double quote (there is no escape); anything after the
// closing quote up to the next comma or line end is dropped. Otherwise the item runs to the
// next comma or line end with trailing blanks dropped: nothing at all is an empty item (shown
// as empty text, counted as 0), digits (with an optional sign and decimal part) are a number,
// anything else an unquoted text. A line end (CR LF, or a lone CR or LF) separates items just
// as a comma does, and each item consumes the separator after it, so records are read as seven
// consecutive items whatever the line boundaries. Reading stops when only blanks and line ends
// are left.

enum class ItemKind { Empty, Number, Text };

// One item as it stands in the plain text: `text` views the bytes of the list (without the
// quotes of a quoted text). For a number, `text` holds its digits as written.
struct RawItem {
    ItemKind kind = ItemKind::Empty;
    bool quoted = false;
    std::string_view text;

    // The numeric value of a number item that is a whole number, else nothing.
    std::optional<long long> wholeNumber() const;
};

enum Field : std::size_t {
    QuestionText,
    Answer1,
    Answer2,
    Answer3,
    Answer4,
    CorrectAnswer,
    Level,
};
inline constexpr std::size_t kFieldCount = 7;

struct RawRecord {
    std::array<RawItem, kFieldCount> items;
};

// Reads records one after another from plain text, without copying it. The text must outlive
// the reader and the records it hands out.
class RecordReader {
public:
    // `recordsBefore` counts records read from earlier parts of the same list, so that messages
    // number records from the start of the list.
    explicit RecordReader(std::string_view plain, std::size_t recordsBefore = 0)
        : m_text(plain), m_records(recordsBefore) {}

    // Reads the next record into `record`: true when one was read, false at the end of the
    // text, or an error naming the record (1-based) and what is wrong with it.
    Result<bool> next(RawRecord& record);

    // The number of records read so far.
    std::size_t recordsRead() const { return m_records; }
    // The bytes not read yet.
    std::size_t remaining() const { return m_text.size() - m_pos; }

private:
    bool atEnd();
    Result<RawItem> readItem(std::size_t field, bool afterComma);

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_records = 0;
    bool m_lastWasComma = false;
    std::size_t m_contentAt = std::string_view::npos; // where atEnd() last found content
};

// A record in the programs' own terms: UTF-8 texts, kinds kept so that a record read and
// written back is unchanged.
struct Item {
    ItemKind kind = ItemKind::Empty;
    bool quoted = true;
    std::string text; // UTF-8; a number's digits as written

    static Item ofText(std::string utf8) { return {ItemKind::Text, true, std::move(utf8)}; }
    static Item ofNumber(long long value) {
        return {ItemKind::Number, false, std::to_string(value)};
    }
};

struct QuestionRecord {
    std::array<Item, kFieldCount> items;

    const std::string& questionText() const { return items[QuestionText].text; }
    const std::string& answer(std::size_t k) const { return items[Answer1 + k].text; }
    // The value of a whole-number item, 0 for an empty one; nothing for a text.
    std::optional<long long> number(Field field) const;
};

QuestionRecord decodeRecord(const RawRecord& raw);

// Appends one record as a line: texts quoted, numbers as written, empty items as nothing,
// fields separated by single commas, then CR LF. Refuses text that a list cannot hold: a
// character outside Windows-1252, a double quote or a line break in a quoted text.
Result<void> appendRecord(std::string& plain, const QuestionRecord& record);

// The same for a record just read, with no conversion: the bytes of every item are kept.
// An unquoted text that holds a double quote is written unquoted, since quoting would cut it.
void appendRawRecord(std::string& plain, const RawRecord& record);

} // namespace lists
