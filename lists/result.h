#pragma once

#include "field.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace lists {

// What kind of failure an Error is, so that a caller can word it in its own language.
enum class ErrorKind {
    Io,               // a file could not be opened, read, written, flushed or replaced
    TooLarge,         // a file larger than the library reads
    Damaged,          // the text does not read as records (a text not closed, a list cut short)
    FieldTooLong,     // an item or a CSV field of more than kMaxFieldLength characters
    Unencodable,      // a character Windows-1252 cannot hold (or text that is not UTF-8)
    ControlCharacter, // a control character, which the game would show as a box
    QuoteOrLineBreak, // a double quote or a line break in a text, which a list cannot hold
    CorrectAnswerOutOfRange,
    LevelOutOfRange,
    AnswerTooLong,
    NotAsWritten,  // a record that reads but is not laid out as the editor writes records
    NoSuchRecord,  // a record number past the end of the list
    Locked,        // another writer kept the list locked for longer than the wait allows;
                   // `owner` says who, when the lock says so
    ChangedOnDisk, // the list was replaced since it was read: nothing was written
    Cancelled,     // the caller asked to stop
    ReadOnly,      // the list's rights forbid writing it: nothing was written
    NotAList,      // a record no program of ours writes: noise, or a list under another key
    NotDurable,    // the new content is in place, but flushing it to the disk failed
    NoKey,         // the key file holds no usable ListCipherKey
    InPackage,     // the list is in the installed package's folder, which no program writes
};

// What went wrong and where. `message` is an English sentence a caller can show as it is; the
// other members say what it is about, for callers that word it themselves. Members that do not
// apply keep their defaults.
struct Error {
    Error() = default;
    Error(std::string sentence, ErrorKind what = ErrorKind::Io)
        : message(std::move(sentence)), kind(what) {}

    Error& withPath(std::filesystem::path file) & {
        path = std::move(file);
        return *this;
    }
    Error&& withPath(std::filesystem::path file) && { return std::move(withPath(std::move(file))); }
    Error&& withRecord(std::size_t number) && {
        record = number;
        return std::move(*this);
    }
    Error&& withField(Field which) && {
        field = which;
        return std::move(*this);
    }
    Error&& withCharacter(char32_t which, std::size_t at) && {
        character = which;
        position = at;
        return std::move(*this);
    }

    std::string message;
    ErrorKind kind = ErrorKind::Io;
    std::filesystem::path path; // the file concerned
    std::size_t record = 0;     // 1-based record number in its list; 0 for none
    std::size_t line = 0;       // 1-based line of a CSV file; 0 for none
    std::optional<Field> field; // the field concerned
    char32_t character = 0;     // the offending character (Unencodable, ControlCharacter)
    std::size_t position = 0;   // its 1-based place in its text, in characters
    std::string owner;          // who holds a lock (Locked): "user@host, process N"
    // Locked by a writer's marker: the file to remove if no program is writing the list (its
    // holder may be on another computer, whose end no one here can see).
    std::filesystem::path marker;
};

// A value or an Error. The list library reports every failure this way and never throws.
template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const { return std::get<1>(m_state); }
    Error& error() { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_ok(false) {}

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const Error& error() const { return m_error; }
    Error& error() { return m_error; }

private:
    Error m_error;
    bool m_ok = true;
};

} // namespace lists
