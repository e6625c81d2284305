/*
 * Compares a list with the assets folder by file identity rather than by path text: keyForList
 * does so to choose a key, checkNotInPackage to refuse a write.
 */
#include "shipped_list.h"

#include "cipher_key.h"

#include <system_error>

namespace lists {

std::string keyForList(const std::filesystem::path& list, std::string configuredKey,
                       const InstallLayout& layout) {
    std::error_code ec;
    // A missing file on either side sets `ec`, so the configured key is used; a link to the
    // default list counts as that list.
    if (!std::filesystem::equivalent(list, layout.assets / kShippedListName, ec) || ec) {
        return configuredKey;
    }
    auto shipped = loadListCipherKey(layout.assets / kShippedKeyFileName);
    return shipped ? std::move(shipped).value() : configuredKey;
}

Result<void> checkNotInPackage(const std::filesystem::path& list, const InstallLayout& layout) {
    if (!layout.installed || layout.assets.empty()) {
        return {};
    }
    std::error_code ec;
    const auto file = std::filesystem::weakly_canonical(list, ec);
    if (ec) {
        return {};
    }
    // The folder itself, not its name: a bind mount shows it under another path, where a
    // write would still land in the package's folder.
    bool inPackage = false;
    // The walk starts at the list, which need not exist yet, since a failed comparison counts as
    // no match. It ends at the root, which is its own parent.
    for (auto folder = file; !inPackage; folder = folder.parent_path()) {
        inPackage = std::filesystem::equivalent(folder, layout.assets, ec) && !ec;
        if (folder == folder.parent_path()) {
            break;
        }
    }
    if (!inPackage) {
        return {};
    }
    return Error(list.string() +
                     " is in the folder of the installed package, which an upgrade replaces: "
                     "copy the list to a folder of your own and change the copy",
                 ErrorKind::InPackage)
        .withPath(list);
}

} // namespace lists
