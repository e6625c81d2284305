/*
 * Derives the folders of assets, key file and modules from where the program lies, choosing the
 * installed layout when the shared data folder exists beside it.
 */
#include "install_layout.h"

#include "cipher_key.h"

#include <system_error>

namespace lists {

InstallLayout InstallLayout::of(const std::filesystem::path& programFolder) {
    const std::filesystem::path prefix = programFolder.parent_path();
    const std::filesystem::path shared = prefix / BRIVO_INSTALL_DATA_FOLDER;
    std::error_code ec;
    if (!std::filesystem::is_directory(shared, ec)) {
        return {programFolder, programFolder / kCipherKeyFileName, false, programFolder};
    }
    // From /usr/games the prefix is /usr and this gives /etc; from /opt/x/bin it gives /opt/x/etc.
    const std::filesystem::path etc =
        (prefix.filename() == "usr" ? prefix.parent_path() : prefix) / "etc";
    return {shared, etc / "brivo" / kCipherKeyFileName, true, prefix / BRIVO_INSTALL_MODULE_FOLDER};
}

InstallLayout InstallLayout::ofThisProgram() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the current folder stands in for the program's own.
    return of(ec ? std::filesystem::current_path(ec) : self.parent_path());
}

} // namespace lists
