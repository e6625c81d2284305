#include "record.h"

#include "windows1252.h"

#include <charconv>

namespace lists {
namespace {

constexpr const char* kFieldNames[kFieldCount] = {"the question", "answer 1", "answer 2",
                                                  "answer 3",     "answer 4", "the correct answer",
                                                  "the level"};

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

std::string recordError(std::size_t record, std::string_view what) {
    return "record " + std::to_string(record) + ": " + std::string(what);
}

} // namespace

std::optional<long long> RawItem::wholeNumber() const {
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

bool RecordReader::atEnd() {
    // Remembering where content was last seen keeps a long run of line ends from being
    // scanned again for every record read out of it.
    if (m_contentAt != std::string_view::npos && m_contentAt >= m_pos) {
        return false;
    }
    for (std::size_t k = m_pos; k < m_text.size(); ++k) {
        const char c = m_text[k];
        if (!isBlank(c) && c != '\r' && c != '\n') {
            m_contentAt = k;
            return false;
        }
    }
    return true;
}

Result<RawItem> RecordReader::readItem(std::size_t field, bool afterComma) {
    const std::size_t record = m_records + 1;
    while (m_pos < m_text.size() && isBlank(m_text[m_pos])) {
        ++m_pos;
    }
    RawItem item;
    std::size_t separator = m_pos;
    if (m_pos >= m_text.size()) {
        if (!afterComma) {
            return Error{
                recordError(record, "the list ends before " + std::string(kFieldNames[field]))};
        }
        m_lastWasComma = false; // "...,"<end> holds one empty item, not as many as are asked
        return item;
    }
    if (m_text[m_pos] == '"') {
        const std::size_t close = m_text.find('"', m_pos + 1);
        if (close == std::string_view::npos) {
            return Error{recordError(record, "the text of " + std::string(kFieldNames[field]) +
                                                 " has no closing double quote")};
        }
        item.kind = ItemKind::Text;
        item.quoted = true;
        item.text = m_text.substr(m_pos + 1, close - m_pos - 1);
        separator = close + 1;
        while (separator < m_text.size() && !isSeparator(m_text[separator])) {
            ++separator;
        }
    } else {
        while (separator < m_text.size() && !isSeparator(m_text[separator])) {
            ++separator;
        }
        std::size_t end = separator;
        while (end > m_pos && isBlank(m_text[end - 1])) {
            --end;
        }
        item.text = m_text.substr(m_pos, end - m_pos);
        item.kind = item.text.empty()            ? ItemKind::Empty
                    : looksLikeNumber(item.text) ? ItemKind::Number
                                                 : ItemKind::Text;
        item.quoted = false;
    }
    m_pos = separator;
    if (m_pos < m_text.size()) {
        const char c = m_text[m_pos++];
        if (c == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n') {
            ++m_pos;
        }
        m_lastWasComma = c == ',';
    } else {
        m_lastWasComma = false;
    }
    return item;
}

Result<bool> RecordReader::next(RawRecord& record) {
    if (atEnd()) {
        m_pos = m_text.size();
        return false;
    }
    m_lastWasComma = false;
    for (std::size_t field = 0; field < kFieldCount; ++field) {
        auto item = readItem(field, field > 0 && m_lastWasComma);
        if (!item) {
            return item.error();
        }
        record.items[field] = *item;
    }
    ++m_records;
    return true;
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

Result<void> appendRecord(std::string& plain, const QuestionRecord& record) {
    std::string line;
    for (std::size_t k = 0; k < kFieldCount; ++k) {
        const Item& item = record.items[k];
        if (k > 0) {
            line.push_back(',');
        }
        if (item.kind == ItemKind::Empty) {
            continue;
        }
        auto bytes = utf8ToWindows1252(item.text);
        if (!bytes) {
            return Error{std::string(kFieldNames[k]) + ": " + bytes.error().message};
        }
        const bool quote =
            item.kind == ItemKind::Text && (item.quoted || bytes->find('"') == std::string::npos);
        if (bytes->find_first_of("\r\n") != std::string::npos ||
            (quote && bytes->find('"') != std::string::npos)) {
            return Error{std::string(kFieldNames[k]) +
                         ": a list cannot hold a double quote or a line break in a text"};
        }
        if (!quote && item.kind == ItemKind::Text &&
            (bytes->find_first_of(",") != std::string::npos || bytes->empty())) {
            return Error{std::string(kFieldNames[k]) + ": this text must be quoted"};
        }
        if (quote) {
            line.push_back('"');
            line += *bytes;
            line.push_back('"');
        } else {
            line += *bytes;
        }
    }
    line += "\r\n";
    plain += line;
    return {};
}

void appendRawRecord(std::string& plain, const RawRecord& record) {
    for (std::size_t k = 0; k < kFieldCount; ++k) {
        const RawItem& item = record.items[k];
        if (k > 0) {
            plain.push_back(',');
        }
        const bool quote = item.kind == ItemKind::Text &&
                           (item.quoted || item.text.find('"') == std::string_view::npos);
        if (quote) {
            plain.push_back('"');
            plain.append(item.text);
            plain.push_back('"');
        } else {
            plain.append(item.text);
        }
    }
    plain += "\r\n";
}

} // namespace lists
