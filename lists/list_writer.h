#pragma once

#include "byte_source.h"
#include "cipher.h"
#include "file_io.h"
#include "list_lock.h"
#include "shared_keystream.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace lists {

struct ListWriteOptions {
    LockOptions lock;
    AtomicWriteOptions atomic;
};

// A list being replaced. Creating the writer takes the list's ListLock, which it holds until it
// is destroyed, and removes the temporaries that killed writers left beside the list; so a
// read-modify-write creates its writer before it reads the list. commit() puts the new list
// in place only if the path still names the file that was there when the writer was created
// (ErrorKind::ChangedOnDisk otherwise), so a program that replaced the list without taking the
// lock loses nothing either. Plain text written to it is enciphered under the list key, a piece at
// a time with a cipher state of its own, into an AtomicFile beside the list. Nothing changes on
// disk until commit(); a writer that is not committed leaves the old list byte for byte and no
// temporary behind.
class ListWriter : public ByteSink {
public:
    static Result<ListWriter> create(const std::filesystem::path& list, std::string_view keyBytes,
                                     const ListWriteOptions& options = {});

    Result<void> write(std::string_view plain) override;
    Result<void> commit();
    // The new list as commit() put it in place (AtomicFile::stamp()).
    const FileStamp& stamp() const { return m_file.stamp(); }

    // The keystream the writer enciphers with, for reading the list it replaces
    // (FileSource::openList), so that the keystream is made once for both.
    SharedKeystream& keystream() { return *m_keystream; }

private:
    ListWriter(ListLock lock, AtomicFile file, std::string_view keyBytes);
    Result<void> flushPiece();

    ListLock m_lock;
    AtomicFile m_file;
    std::unique_ptr<SharedKeystream> m_keystream; // where a reader's FileSource points to
    std::string m_piece;
    std::uint64_t m_enciphered = 0;
};

} // namespace lists
