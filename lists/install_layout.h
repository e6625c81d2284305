#pragma once

#include <filesystem>

namespace lists {

// Where a program finds the files it reads but does not own. There are two layouts:
// - the build tree: every program in <build>/bin, with the pictures, sounds, animations, the
//   default list, brivo.ini and the modules the programs load beside it;
// - the installed one: the game in <prefix>/games and the other programs in <prefix>/bin, the
//   assets and the default list in <prefix>/share/brivo, the modules in <prefix>/lib/games/brivo,
//   and brivo.ini as system configuration in <etc>/brivo, where <etc> is /etc for the prefix
//   /usr and <prefix>/etc for any other prefix (the rule of the install step).
// A program is installed when <its folder>/../share/brivo exists. Every path is found from the
// program's own folder, so an unpacked package runs from wherever it lies.
struct InstallLayout {
    std::filesystem::path assets;  // pictures/, sounds/, the animations, domande.dom
    std::filesystem::path keyFile; // brivo.ini, unless a command line names another
    bool installed = false;        // working copies then never go beside the assets
    std::filesystem::path modules; // the modules a program loads when it first needs them

    static InstallLayout of(const std::filesystem::path& programFolder);
    // The layout of the running program, found from /proc/self/exe, or without /proc from the
    // path it was started by; when neither says, every path is empty (loadListCipherKey then
    // says to name the key file).
    static InstallLayout ofThisProgram();
};

} // namespace lists
