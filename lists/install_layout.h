#pragma once

#include <filesystem>

namespace lists {

// Where a program finds the files it reads but does not own. There are two layouts:
// - the build tree: every program in <build>/bin, with the pictures, sounds, animations, the
//   default list and brivo.ini beside it;
// - the installed one: the game in <prefix>/games and the other programs in <prefix>/bin, the
//   assets and the default list in <prefix>/share/brivo, and brivo.ini as system configuration
//   in <etc>/brivo, where <etc> is /etc for the prefix /usr and <prefix>/etc for any other
//   prefix (the rule of the install step).
// A program is installed when <its folder>/../share/brivo exists. Every path is found from the
// program's own folder, so an unpacked package runs from wherever it lies.
struct InstallLayout {
    std::filesystem::path assets;  // pictures/, sounds/, the animations, domande.dom
    std::filesystem::path keyFile; // brivo.ini, unless a command line names another
    bool installed = false;        // working copies then never go beside the assets

    static InstallLayout of(const std::filesystem::path& programFolder);
    // The layout of the running program, found from /proc/self/exe.
    static InstallLayout ofThisProgram();
};

} // namespace lists
