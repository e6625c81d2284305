#include "shipped_list.h"

#include "cipher_key.h"

#include <algorithm>
#include <system_error>

namespace lists {

std::string keyForList(const std::filesystem::path& list, std::string configuredKey,
                       const InstallLayout& layout) {
    std::error_code ec;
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
    const auto folder = std::filesystem::weakly_canonical(layout.assets, ec);
    const auto file = ec ? std::filesystem::path() : std::filesystem::weakly_canonical(list, ec);
    if (ec) {
        return {};
    }
    const auto [inFolder, inFile] =
        std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    if (inFolder != folder.end()) {
        return {};
    }
    return Error(list.string() +
                 " is in the folder of the installed package, which an upgrade replaces: "
                 "copy the list to a folder of your own and change the copy")
        .withPath(list);
}

} // namespace lists
