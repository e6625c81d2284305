#include "shipped_list.h"

#include "cipher_key.h"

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

} // namespace lists
