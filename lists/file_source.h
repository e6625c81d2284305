#pragma once

#include "byte_source.h"
#include "cipher.h"
#include "file_io.h"
#include "shared_keystream.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace lists {

// A file read piece by piece, and deciphered on the way when it is a list: the one way the
// library reads files of any size. A list's cipher state belongs to its FileSource, keyed when
// it is opened, so two lists read at once never share a keystream.
class FileSource : public ByteSource {
public:
    static Result<FileSource> open(const std::filesystem::path& path);
    static Result<FileSource> openList(const std::filesystem::path& path,
                                       std::string_view keyBytes);
    // A list whose keystream is shared with the writer of its new content.
    static Result<FileSource> openList(const std::filesystem::path& path,
                                       SharedKeystream& keystream);

    FileSource(FileSource&& other) noexcept;
    FileSource& operator=(FileSource&&) = delete;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    ~FileSource() override;

    Result<std::size_t> read(char* into, std::size_t size) override;
    std::uint64_t size() const override { return m_stamp.size; }

    // Refuses (ErrorKind::TooLarge) a file larger than kMaxFileSize, for readers that hold all
    // of it, or all of its distinct questions, in memory.
    Result<void> fitsInMemory() const;

    // How the file stood when it was opened.
    const FileStamp& stamp() const { return m_stamp; }

    // A list of 0 or 1 bytes holds no records: the editor has always read it so, and so do
    // the list operations and `domande`. Only the game reads every byte.
    bool readsAsEmptyList() const { return m_stamp.size <= 1; }

private:
    FileSource(std::filesystem::path path, int fd, FileStamp stamp, std::optional<Rc4> cipher);

    std::filesystem::path m_path;
    int m_fd = -1;
    FileStamp m_stamp;
    std::optional<Rc4> m_cipher;
    SharedKeystream* m_keystream = nullptr;
    std::uint64_t m_position = 0;
};

} // namespace lists
