#pragma once

#include "field.h"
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
//
// Two limits keep a reader's memory flat on any input, and no question comes near them: an
// item takes at most kMaxFieldLength bytes from the separator before it to the one after it,
// its quotes aside; and at most kMaxFieldLength blanks and line ends come before a record.

inline constexpr std::size_t kMaxFieldLength = 65536;

enum class ItemKind { Empty, Number, Text };

// One item as it stands in the plain text: `text` views the bytes of the list (without the
// quotes of a quoted text). For a number, `text` holds its digits as written.
struct RawItem {
    ItemKind kind = ItemKind::Empty;
    bool quoted = false;
    std::string_view text;

    // The numeric value of a number item that is a whole number, else nothing.
    std::optional<long long> wholeNumber() const {
        if (const int value = twoDigitValue(); value >= 0) {
            return value;
        }
        return anyWholeNumber();
    }
    // The value of a number item of one or two plain digits, as nearly every number of a list
    // is written, else -1: for readers that look at every record.
    int twoDigitValue() const {
        const auto digit = [](char c) { return static_cast<unsigned>(c) - '0'; };
        if (kind != ItemKind::Number || text.empty() || text.size() > 2 || digit(text[0]) > 9) {
            return -1;
        }
        if (text.size() == 1) {
            return static_cast<int>(digit(text[0]));
        }
        return digit(text[1]) > 9 ? -1 : static_cast<int>(digit(text[0]) * 10 + digit(text[1]));
    }

private:
    std::optional<long long> anyWholeNumber() const;
};

struct RawRecord {
    std::array<RawItem, kFieldCount> items;
};

// What reading one record came to. NeedMore only comes from a text that is not the end of its
// list (a piece of it): the record may go on past the end of the piece, and nothing was read.
enum class ReadStep { Record, End, NeedMore };

// Reads records one after another from plain text, without copying it. The text must outlive
// the reader and the records it hands out.
class RecordReader {
public:
    // `recordsBefore` counts records read from earlier parts of the same list, so that messages
    // number records from the start of the list. `final` says that the text runs to the end of
    // the list.
    explicit RecordReader(std::string_view plain, std::size_t recordsBefore = 0, bool final = true)
        : m_text(plain), m_records(recordsBefore), m_final(final) {}

    // Reads the next record of a final text into `record`: true when one was read, false at the
    // end of the text, or an error naming the record (1-based) and what is wrong with it.
    Result<bool> next(RawRecord& record);

    // The same for any text. After NeedMore the position is the start of the unread record.
    Result<ReadStep> step(RawRecord& record);

    // The number of records read so far.
    std::size_t recordsRead() const { return m_records; }
    // Where the next record starts: just past the separator that ended the last one.
    std::size_t position() const { return m_pos; }
    // Where the record last read starts, and where the separator after its last item starts
    // (the end of the text when it has none). A record appended after it goes there.
    std::size_t recordStart() const { return m_recordStart; }
    std::size_t separatorAt() const { return m_separatorAt; }
    // After NeedMore at the start of a record: more than kMaxFieldLength blanks and line ends
    // lie before it, so the list ends there or is refused at its next record.
    bool longBlankRun() const { return m_longBlankRun; }

    // From now on a record laid out as the editor writes it is also looked over for control
    // bytes as it is read, while its bytes are at hand, so that plainlyWritten() can say.
    void lookForNoise() { m_lookForNoise = true; }
    bool looksForNoise() const { return m_lookForNoise; }
    // Of the record last read, when looking for noise: true when it surely is one the editor
    // could have written (what plainlyCouldBeWritten says of it), false when it needs a closer
    // look.
    bool plainlyWritten() const { return m_plainlyWritten; }

private:
    enum class ItemStep { Read, NeedMore };
    Result<ItemStep> readItem(RawItem& item, Field field, bool afterComma);
    template <bool Look> bool readAsWritten(RawRecord& record);
    std::size_t contentFrom(std::size_t from, std::size_t to);

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_records = 0;
    bool m_final = true;
    bool m_lastWasComma = false;
    bool m_longBlankRun = false;
    bool m_lookForNoise = false;
    bool m_plainlyWritten = false;
    std::size_t m_recordStart = 0;
    std::size_t m_separatorAt = 0;
    std::size_t m_contentAt = std::string_view::npos; // where content was last found
};

// The text the reader gives when more than kMaxFieldLength blanks and line ends come before
// record `record`, for readers of pieces that find it out later.
Error longBlankRunError(std::size_t record);

// A record in the programs' own terms: UTF-8 texts, the kind of each item kept.
struct Item {
    ItemKind kind = ItemKind::Empty;
    bool quoted = true;
    std::string text; // UTF-8; a number's digits as written
};

struct QuestionRecord {
    std::array<Item, kFieldCount> items;

    const std::string& questionText() const { return items[QuestionText].text; }
    const std::string& answer(std::size_t k) const { return items[Answer1 + k].text; }
    // The value of a whole-number item, 0 for an empty one; nothing for a text.
    std::optional<long long> number(Field field) const;
};

QuestionRecord decodeRecord(const RawRecord& raw);

// Whether the game can play the record: a level 1..15 and a right answer 1..4. Otherwise the
// error names the record (`number`, 1-based) and what it lacks.
Result<void> checkPlayable(const RawRecord& record, std::size_t number);

// Whether the record is one the editor could have written: five texts in double quotes without
// control characters (line breaks aside, which lists edited elsewhere hold), a right answer in
// digits and a level 1..15. (A right answer outside 1..4
// is let through: the game has always shown such a question, with lifelines that do nothing.) The
// editor writes no other, so a list that holds another is noise, most likely a list made with
// another key (its bytes then decipher to noise too), and is refused (ErrorKind::NotAList) naming
// the record (`number`, 1-based) and what is wrong. Layout (blanks, line ends) is not looked at: a
// list edited by hand keeps reading. `body`, when given, is the record's bytes up to the
// separator after its level, which the items view.
Result<void> checkCouldBeWritten(const RawRecord& record, std::size_t number,
                                 std::string_view body = {});
// The usual case of it at the cost of one look over `body`: true when the record surely is one.
bool plainlyCouldBeWritten(const RawRecord& record, std::string_view body);

// Whether `bytes`, which the reader read as `record`, are exactly what the editor writes for
// it: five quoted texts without control characters, answers of at most kMaxAnswerLength
// characters as typed (restoreDoubleQuotes), a right answer 1..4 and a level 1..15 in plain
// digits, fields joined by single commas, CR LF after the level. Such a record comes back byte
// for byte from its fields.
bool isAsWritten(const RawRecord& record, std::string_view bytes);

} // namespace lists
