#include "install_layout.h"

#include "cipher_key.h"

#include <string_view>
#include <sys/auxv.h>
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

namespace {

// The path the program was started by, made absolute while the program starts, before
// anything changes the current folder.
const std::filesystem::path kStartedAs = [] {
    const auto* name = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    std::error_code ec;
    if (name == nullptr || std::string_view(name).find('/') == std::string_view::npos) {
        return std::filesystem::path();
    }
    const auto absolute = std::filesystem::weakly_canonical(name, ec);
    return ec ? std::filesystem::path() : absolute;
}();

} // namespace

InstallLayout InstallLayout::ofThisProgram() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        return of(self.parent_path());
    }
    // Without /proc: the path the program was started by. Never the current folder, whose
    // brivo.ini would silently become the key.
    if (!kStartedAs.empty()) {
        return of(kStartedAs.parent_path());
    }
    return {};
}

} // namespace lists
