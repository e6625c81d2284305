#pragma once

#include "result.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lists {

// Bytes read piece by piece: a file, a deciphered list, or text already in memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Fills up to `size` bytes at `into` and says how many; 0 at the end.
    virtual Result<std::size_t> read(char* into, std::size_t size) = 0;
    // How many bytes the source holds in all, as far as is known when it is opened.
    virtual std::uint64_t size() const = 0;
};

// Text in memory as a source, for tests and for text that is read as if it came from a file.
class TextSource : public ByteSource {
public:
    explicit TextSource(std::string_view text) : m_text(text) {}
    Result<std::size_t> read(char* into, std::size_t size) override;
    std::uint64_t size() const override { return m_text.size(); }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// Where bytes go piece by piece: an atomic replacement of a list, or text in memory.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual Result<void> write(std::string_view bytes) = 0;
};

class StringSink : public ByteSink {
public:
    explicit StringSink(std::string& out) : m_out(out) {}
    Result<void> write(std::string_view bytes) override {
        m_out.append(bytes);
        return {};
    }

private:
    std::string& m_out;
};

} // namespace lists
