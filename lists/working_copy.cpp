#include "working_copy.h"

#include "cipher.h"
#include "file_io.h"

namespace lists {

Result<void> cryptFileToWorkingCopy(const std::filesystem::path& source,
                                    const std::filesystem::path& workingCopy,
                                    std::string_view keyBytes, ShortFileRule rule) {
    auto bytes = readWholeFile(source);
    if (!bytes) {
        return bytes.error();
    }
    if (rule == ShortFileRule::EditorTreatsAsEmpty && bytes->size() <= 1) {
        bytes->clear();
    } else {
        cryptBytes(std::span<char>(bytes->data(), bytes->size()), keyBytes);
    }
    return writePrivateFile(workingCopy, *bytes);
}

Result<void> storePlainBytesAsList(std::string plain, const std::filesystem::path& listPath,
                                   std::string_view keyBytes) {
    cryptBytes(std::span<char>(plain.data(), plain.size()), keyBytes);
    return writeFileAtomically(listPath, plain);
}

Result<void> storePlainAsList(const std::filesystem::path& plainPath,
                              const std::filesystem::path& listPath, std::string_view keyBytes) {
    auto plain = readWholeFile(plainPath);
    if (!plain) {
        return plain.error();
    }
    return storePlainBytesAsList(std::move(plain).value(), listPath, keyBytes);
}

Result<std::string> readListPlain(const std::filesystem::path& listPath,
                                  std::string_view keyBytes) {
    auto bytes = readWholeFile(listPath);
    if (bytes) {
        cryptBytes(std::span<char>(bytes->data(), bytes->size()), keyBytes);
    }
    return bytes;
}

} // namespace lists
