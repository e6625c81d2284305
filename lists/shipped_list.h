#pragma once

#include "install_layout.h"
#include "result.h"

#include <filesystem>
#include <string>

namespace lists {

// The default list, domande.dom in the assets folder, is enciphered under the key it was built
// with, which the assets folder keeps beside it in shipped-key.ini. An administrator who
// changes the key in brivo.ini cannot encipher that list afresh (the package owns it, and an
// upgrade brings a new one), so readers take its own key for it: the shipped key for the
// default list when shipped-key.ini holds one, `configuredKey` for every other list.
inline constexpr std::string_view kShippedListName = "domande.dom";
inline constexpr std::string_view kShippedKeyFileName = "shipped-key.ini";

std::string keyForList(const std::filesystem::path& list, std::string configuredKey,
                       const InstallLayout& layout = InstallLayout::ofThisProgram());

// The package manager owns the installed assets folder: an upgrade replaces what is there and a
// removal must leave nothing behind, not even a list's lock. So no list there is written, by
// root either; the refusal says to copy the list first. Lists of the build tree are the
// builder's and are written as any other.
Result<void> checkNotInPackage(const std::filesystem::path& list,
                               const InstallLayout& layout = InstallLayout::ofThisProgram());

} // namespace lists
