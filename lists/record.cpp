#include "record.h"

#include "question_rules.h"
#include "windows1252.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lists {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isSeparator(char c) {
    return c == ',' || c == '\r' || c == '\n';
}

bool looksLikeNumber(std::string_view s) {
    std::size_t k = 0;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) {
        ++k;
    }
    const std::size_t firstDigit = k;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9') {
        ++k;
    }
    std::size_t digits = k - firstDigit;
    if (k < s.size() && s[k] == '.') {
        const std::size_t afterPoint = ++k;
        while (k < s.size() && s[k] >= '0' && s[k] <= '9') {
            ++k;
        }
        digits += k - afterPoint;
    }
    return digits > 0 && k == s.size();
}

Error recordError(std::size_t record, const std::string& what, ErrorKind kind,
                  std::optional<Field> field = std::nullopt) {
    Error error("record " + std::to_string(record) + ": " + what, kind);
    error.record = record;
    error.field = field;
    return error;
}

#if defined(__SSE2__)
// The bytes of a block that may be control characters: none below 0x20, no DEL and none of
// 0x80..0x9F means none is. The few printable characters of 0x80..0x9F (the euro sign, curly
// quotes), and 0xFF, which this takes for DEL, need a closer look. Without its top bit, plus
// one, such a byte is below 0x21 as a signed byte (DEL becomes 0x80).
__m128i suspectBytes(__m128i bytes) {
    return _mm_cmplt_epi8(_mm_add_epi8(_mm_and_si128(bytes, _mm_set1_epi8(0x7F)), _mm_set1_epi8(1)),
                          _mm_set1_epi8(0x21));
}
#endif

// The first double quote in [from, to), or `to`. Sixteen bytes at a time (SSE2 is part of
// every x86-64 processor), else eight: the texts of a record are short, and a call to memchr
// for each costs more than the search. With `Look`, `suspect` is also marked when a byte before
// the quote may be a control character (suspectBytes), or the search ran out of whole blocks.
template <bool Look>
std::size_t quoteIn(const char* text, std::size_t from, std::size_t to, unsigned& suspect) {
#if defined(__SSE2__)
    const __m128i quotes = _mm_set1_epi8('"');
    for (; from + 16 <= to; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
        const auto marks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quotes)));
        unsigned odd = 0;
        if constexpr (Look) {
            odd = static_cast<unsigned>(_mm_movemask_epi8(suspectBytes(bytes)));
        }
        if (marks != 0) {
            const int at = std::countr_zero(marks);
            if constexpr (Look) {
                suspect |= odd & ((1u << at) - 1);
            }
            return from + static_cast<std::size_t>(at);
        }
        if constexpr (Look) {
            suspect |= odd;
        }
    }
#endif
    if constexpr (Look) {
        suspect = 1;
    }
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    for (; from + 8 <= to; from += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + from, 8);
        word ^= ones * '"';
        // The lowest marked byte is the first quote; marks above it may be false.
        const std::uint64_t marks = (word - ones) & ~word & highs;
        if (marks != 0) {
            return from + static_cast<std::size_t>(std::countr_zero(marks) / 8);
        }
    }
    while (from < to && text[from] != '"') {
        ++from;
    }
    return from;
}

// The first separator in [from, to), or `to`.
std::size_t separatorIn(std::string_view text, std::size_t from, std::size_t to) {
    while (from < to && !isSeparator(text[from])) {
        ++from;
    }
    return from;
}

} // namespace

std::optional<long long> RawItem::anyWholeNumber() const {
    if (kind != ItemKind::Number) {
        return std::nullopt;
    }
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    long long value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc() && end == digits.data() + digits.size()) {
        return value;
    }
    // A decimal part of zeros still names a whole number ("3.0").
    if (ec == std::errc() && *end == '.' &&
        std::string_view(end + 1, digits.data() + digits.size() - end - 1).find_first_not_of('0') ==
            std::string_view::npos) {
        return value;
    }
    return std::nullopt;
}

Error longBlankRunError(std::size_t record) {
    return recordError(record,
                       "more than " + std::to_string(kMaxFieldLength) +
                           " blanks and line ends come before it",
                       ErrorKind::FieldTooLong);
}

// The first byte in [from, to) that is not a blank or a line end, or npos. Remembering where
// content was last seen keeps a run of line ends (a record of empty items after another) from
// being scanned again for every record read out of it.
std::size_t RecordReader::contentFrom(std::size_t from, std::size_t to) {
    if (m_contentAt != std::string_view::npos && m_contentAt >= from) {
        return m_contentAt < to ? m_contentAt : std::string_view::npos;
    }
    for (std::size_t k = from; k < to; ++k) {
        const char c = m_text[k];
        if (!isBlank(c) && c != '\r' && c != '\n') {
            m_contentAt = k;
            return k;
        }
    }
    return std::string_view::npos;
}

Result<RecordReader::ItemStep> RecordReader::readItem(RawItem& item, Field field, bool afterComma) {
    const std::size_t record = m_records + 1;
    const std::size_t size = m_text.size();
    const std::size_t itemStart = m_pos;
    const auto tooLong = [&] {
        return recordError(record,
                           std::string(fieldName(field)) + " is longer than " +
                               std::to_string(kMaxFieldLength) + " characters",
                           ErrorKind::FieldTooLong, field);
    };
    // Every bound below is the farthest a byte of this item may lie: kMaxFieldLength bytes from
    // its start, its quotes aside.
    const std::size_t blankBound = std::min(size, itemStart + kMaxFieldLength + 1);
    std::size_t pos = itemStart;
    while (pos < blankBound && isBlank(m_text[pos])) {
        ++pos;
    }
    if (pos == itemStart + kMaxFieldLength + 1) {
        return tooLong();
    }
    item = RawItem{};
    std::size_t separator;
    if (pos >= size) {
        if (!m_final) {
            return ItemStep::NeedMore;
        }
        if (!afterComma) {
            return recordError(record, "the list ends before " + std::string(fieldName(field)),
                               ErrorKind::Damaged, field);
        }
        // "...,"<end> holds one empty item, not as many as are asked.
        m_pos = size;
        m_separatorAt = size;
        m_lastWasComma = false;
        return ItemStep::Read;
    }
    if (m_text[pos] == '"') {
        const std::size_t quoteBound = std::min(size, itemStart + kMaxFieldLength + 2);
        const void* found = pos + 1 < quoteBound
                                ? std::memchr(m_text.data() + pos + 1, '"', quoteBound - pos - 1)
                                : nullptr;
        if (found == nullptr) {
            if (quoteBound == itemStart + kMaxFieldLength + 2) {
                return tooLong();
            }
            if (!m_final) {
                return ItemStep::NeedMore;
            }
            return recordError(record,
                               "the text of " + std::string(fieldName(field)) +
                                   " has no closing double quote",
                               ErrorKind::Damaged, field);
        }
        const auto close =
            static_cast<std::size_t>(static_cast<const char*>(found) - m_text.data());
        item.kind = ItemKind::Text;
        item.quoted = true;
        item.text = m_text.substr(pos + 1, close - pos - 1);
        const std::size_t farthest = itemStart + kMaxFieldLength + 3;
        separator = separatorIn(m_text, close + 1, std::min(size, farthest));
        if (separator == farthest) {
            return tooLong();
        }
    } else {
        separator = separatorIn(m_text, pos, blankBound);
        if (separator == itemStart + kMaxFieldLength + 1) {
            return tooLong();
        }
        std::size_t end = separator;
        while (end > pos && isBlank(m_text[end - 1])) {
            --end;
        }
        item.text = m_text.substr(pos, end - pos);
        item.kind = item.text.empty()            ? ItemKind::Empty
                    : looksLikeNumber(item.text) ? ItemKind::Number
                                                 : ItemKind::Text;
        item.quoted = false;
    }
    if (separator >= size) {
        // The item runs to the end of the text: in a piece, it may go on in the next one.
        if (!m_final) {
            return ItemStep::NeedMore;
        }
        m_pos = size;
        m_separatorAt = size;
        m_lastWasComma = false;
        return ItemStep::Read;
    }
    const char c = m_text[separator];
    std::size_t after = separator + 1;
    if (c == '\r') {
        if (after == size && !m_final) {
            return ItemStep::NeedMore; // a line feed may follow in the next piece
        }
        if (after < size && m_text[after] == '\n') {
            ++after;
        }
    }
    m_pos = after;
    m_separatorAt = separator;
    m_lastWasComma = c == ',';
    return ItemStep::Read;
}

// Nearly every record is laid out as the editor writes it: read such a record straight, and
// leave anything else (and every error) to the item by item reading, which gives the same
// items for it.
template <bool Look> bool RecordReader::readAsWritten(RawRecord& record) {
    const char* const text = m_text.data();
    const std::size_t size = m_text.size();
    std::size_t p = m_pos;
    unsigned suspect = 0;
    if constexpr (Look) {
        m_plainlyWritten = false;
    }
    for (std::size_t k = QuestionText; k <= Answer4; ++k) {
        if (p >= size || text[p] != '"') {
            return false;
        }
        const std::size_t bound = std::min(size, p + 1 + kMaxFieldLength + 1);
        const std::size_t close = quoteIn<Look>(text, p + 1, bound, suspect);
        // No quote within the limit: the item reader says why.
        if (close == bound || close + 1 >= size || text[close + 1] != ',') {
            return false;
        }
        record.items[k] = RawItem{ItemKind::Text, true, m_text.substr(p + 1, close - p - 1)};
        p = close + 2;
    }
    for (std::size_t k = CorrectAnswer; k <= Level; ++k) {
        const std::size_t digits = p;
        while (p < size && p - digits < 20 && text[p] >= '0' && text[p] <= '9') {
            ++p;
        }
        if (p == digits || p >= size) {
            return false;
        }
        if (k == CorrectAnswer ? text[p] != ','
                               : text[p] != '\r' || p + 1 >= size || text[p + 1] != '\n') {
            return false;
        }
        record.items[k] = RawItem{ItemKind::Number, false, m_text.substr(digits, p - digits)};
        if (k == CorrectAnswer) {
            ++p;
        }
    }
    m_separatorAt = p;
    m_pos = p + 2;
    if constexpr (Look) {
        // The layout holds no control byte, and its numbers are digits: what is left to see is
        // the level.
        const int level = record.items[Level].twoDigitValue();
        m_plainlyWritten = suspect == 0 && level >= 1 && level <= kLevelCount;
    }
    return true;
}

Result<ReadStep> RecordReader::step(RawRecord& record) {
    const std::size_t start = m_pos;
    m_longBlankRun = false;
    const std::size_t size = m_text.size();
    // Only blanks and line ends up to the end of the text end the list; in a piece, they may
    // be followed by more records in the next one.
    const std::size_t runBound = start + kMaxFieldLength + 1;
    const std::size_t content = contentFrom(start, m_final ? size : std::min(size, runBound));
    if (content == std::string_view::npos) {
        if (m_final) {
            m_pos = size;
            return ReadStep::End;
        }
        m_longBlankRun = size >= runBound;
        return ReadStep::NeedMore;
    }
    if (content >= runBound) {
        return longBlankRunError(m_records + 1);
    }
    if (content == start &&
        (m_lookForNoise ? readAsWritten<true>(record) : readAsWritten<false>(record))) {
        m_recordStart = start;
        ++m_records;
        return ReadStep::Record;
    }
    m_plainlyWritten = false;
    m_lastWasComma = false;
    for (std::size_t field = 0; field < kFieldCount; ++field) {
        auto item =
            readItem(record.items[field], static_cast<Field>(field), field > 0 && m_lastWasComma);
        if (!item) {
            m_pos = start;
            return item.error();
        }
        if (*item == ItemStep::NeedMore) {
            m_pos = start;
            return ReadStep::NeedMore;
        }
    }
    m_recordStart = start;
    ++m_records;
    return ReadStep::Record;
}

Result<bool> RecordReader::next(RawRecord& record) {
    auto read = step(record);
    if (!read) {
        return read.error();
    }
    return *read == ReadStep::Record;
}

std::optional<long long> QuestionRecord::number(Field field) const {
    const Item& item = items[field];
    if (item.kind == ItemKind::Empty) {
        return 0;
    }
    if (item.kind != ItemKind::Number) {
        return std::nullopt;
    }
    RawItem raw{ItemKind::Number, false, item.text};
    return raw.wholeNumber();
}

QuestionRecord decodeRecord(const RawRecord& raw) {
    QuestionRecord record;
    for (std::size_t k = 0; k < kFieldCount; ++k) {
        const RawItem& from = raw.items[k];
        record.items[k] = Item{from.kind, from.quoted, windows1252ToUtf8(from.text)};
    }
    return record;
}

Result<void> checkPlayable(const RawRecord& record, std::size_t number) {
    const RawItem& level = record.items[Level];
    const auto levelValue = level.wholeNumber();
    if (level.kind == ItemKind::Empty) {
        return recordError(number, "no level", ErrorKind::LevelOutOfRange, Level);
    }
    if (!levelValue || *levelValue < 1 || *levelValue > kLevelCount) {
        return recordError(number, "the level is not a number from 1 to 15",
                           ErrorKind::LevelOutOfRange, Level);
    }
    const auto correct = record.items[CorrectAnswer].wholeNumber();
    if (!correct || *correct < 1 || *correct > 4) {
        return recordError(number, "the correct answer is not a number from 1 to 4",
                           ErrorKind::CorrectAnswerOutOfRange, CorrectAnswer);
    }
    return {};
}

namespace {

bool holdsControlByte(std::string_view text) {
    const auto anyControl = [](std::string_view bytes) {
        for (const char c : bytes) {
            if (isControlByte(static_cast<unsigned char>(c))) {
                return true;
            }
        }
        return false;
    };
    // Only a text with a suspect byte (suspectBytes) needs a closer look. The blocks' marks are
    // gathered and looked at once; a last, partial block is looked at again as the last whole
    // block's worth of bytes.
#if defined(__SSE2__)
    constexpr std::size_t block = 16;
    if (text.size() < block) {
        return anyControl(text);
    }
    const auto marks = [](const char* at) {
        return suspectBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    };
    __m128i any = marks(text.data() + text.size() - block);
    for (std::size_t k = 0; k + block <= text.size(); k += block) {
        any = _mm_or_si128(any, marks(text.data() + k));
    }
    return _mm_movemask_epi8(any) != 0 && anyControl(text);
#else
    constexpr std::size_t block = 8;
    const auto suspect = [](const char* at) {
        constexpr std::uint64_t ones = 0x0101010101010101ull;
        constexpr std::uint64_t highs = 0x8080808080808080ull;
        const auto hasZero = [](std::uint64_t v) { return ((v - ones) & ~v & highs) != 0; };
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        return ((word - ones * 0x20) & ~word & highs) != 0 || hasZero(word ^ (ones * 0x7F)) ||
               hasZero((word & (ones * 0xE0)) ^ highs);
    };
    if (text.size() < block) {
        return anyControl(text);
    }
    for (std::size_t k = 0; k + block <= text.size(); k += block) {
        if (suspect(text.data() + k) && anyControl(text.substr(k, block))) {
            return true;
        }
    }
    const std::size_t last = text.size() - block;
    return suspect(text.data() + last) && anyControl(text.substr(last));
#endif
}

// Digits with no sign, no leading zero and no decimal part, naming 1..high.
bool isPlainNumber(const RawItem& item, long long high) {
    const std::string_view d = item.text;
    if (item.kind != ItemKind::Number || d.empty() || d.size() > 2 || d[0] < '1' || d[0] > '9') {
        return false;
    }
    if (d.size() == 2 && (d[1] < '0' || d[1] > '9')) {
        return false;
    }
    const long long value = d.size() == 1 ? d[0] - '0' : (d[0] - '0') * 10 + (d[1] - '0');
    return value <= high;
}

} // namespace

bool plainlyCouldBeWritten(const RawRecord& record, std::string_view body) {
    for (std::size_t k = QuestionText; k <= Answer4; ++k) {
        if (!record.items[k].quoted) {
            return false;
        }
    }
    const int level = record.items[Level].twoDigitValue();
    return record.items[CorrectAnswer].kind == ItemKind::Number && level >= 1 &&
           level <= kLevelCount && !holdsControlByte(body);
}

Result<void> checkCouldBeWritten(const RawRecord& record, std::size_t number,
                                 std::string_view body) {
    if (!body.empty() && plainlyCouldBeWritten(record, body)) {
        return {};
    }
    const auto refuse = [number](std::string what, Field field) {
        return recordError(number, "not a question of a list (" + what + ")", ErrorKind::NotAList,
                           field);
    };
    for (std::size_t k = QuestionText; k <= Answer4; ++k) {
        const RawItem& item = record.items[k];
        const Field field = static_cast<Field>(k);
        if (!item.quoted) {
            return refuse(std::string(fieldName(field)) + " is not a text in double quotes", field);
        }
        // A line break inside a quoted text is what a list edited by another program may hold;
        // any other control character is noise.
        const bool control = std::any_of(item.text.begin(), item.text.end(), [](char c) {
            return c != '\r' && c != '\n' && isControlByte(static_cast<unsigned char>(c));
        });
        if (control) {
            return refuse(std::string(fieldName(field)) + " holds a control character", field);
        }
    }
    // A right answer outside 1..4 is a question the game shows without one, as it always has.
    if (record.items[CorrectAnswer].kind != ItemKind::Number) {
        return refuse("the correct answer is not a number", CorrectAnswer);
    }
    const auto level = record.items[Level].wholeNumber();
    if (record.items[Level].kind != ItemKind::Number || !level || *level < 1 ||
        *level > kLevelCount) {
        return refuse("the level is not a number from 1 to 15", Level);
    }
    return {};
}

bool isAsWritten(const RawRecord& record, std::string_view bytes) {
    // Walk the layout `"q","a1","a2","a3","a4",c,l` CR LF along the bytes; every item must
    // stand exactly where the layout puts it.
    std::size_t pos = 0;
    const auto expect = [&](char c) { return pos < bytes.size() && bytes[pos++] == c; };
    const auto at = [&](const RawItem& item) {
        if (item.text.data() != bytes.data() + pos) {
            return false;
        }
        pos += item.text.size();
        return pos <= bytes.size();
    };
    for (std::size_t k = QuestionText; k <= Answer4; ++k) {
        const RawItem& item = record.items[k];
        if (!item.quoted || !expect('"') || !at(item) || !expect('"') || !expect(',')) {
            return false;
        }
        // The editor measures an answer as typed, before its double quotes became apostrophes.
        if (k != QuestionText && item.text.size() > kMaxAnswerLength &&
            restoreDoubleQuotes(item.text).size() > kMaxAnswerLength) {
            return false;
        }
    }
    // The layout itself holds no control byte before the final CR LF, so one scan of the
    // record's bytes looks at every text.
    return isPlainNumber(record.items[CorrectAnswer], 4) && at(record.items[CorrectAnswer]) &&
           expect(',') && isPlainNumber(record.items[Level], kLevelCount) &&
           at(record.items[Level]) && expect('\r') && expect('\n') && pos == bytes.size() &&
           !holdsControlByte(bytes.substr(0, bytes.size() - 2));
}

std::string_view fieldName(Field field) {
    constexpr std::string_view names[kFieldCount] = {
        "the question", "answer 1",           "answer 2", "answer 3",
        "answer 4",     "the correct answer", "the level"};
    return names[field];
}

} // namespace lists
