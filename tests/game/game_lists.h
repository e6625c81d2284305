// The question lists the game's flow tests play, written as the editor writes them.
#pragma once

#include <string>
#include <vector>

namespace gametest {

// A list with `perLevel` questions for each level listed, "domanda L.i" unless told otherwise;
// question i of level L has its right answer at option ((L + i + shift) % 4) + 1.
inline std::string listPlain(const std::vector<int>& levels, int perLevel = 1,
                             const std::string& stem = "domanda", int shift = 0) {
    std::string plain;
    for (const int level : levels) {
        for (int i = 0; i < perLevel; ++i) {
            const int right = (level + i + shift) % 4 + 1;
            plain += "\"" + stem + " " + std::to_string(level) + "." + std::to_string(i) +
                     "\",\"alfa\",\"beta\",\"gamma\",\"delta\"," + std::to_string(right) + "," +
                     std::to_string(level) + "\r\n";
        }
    }
    return plain;
}

inline std::vector<int> allLevels() {
    std::vector<int> levels;
    for (int level = 1; level <= 15; ++level) {
        levels.push_back(level);
    }
    return levels;
}

} // namespace gametest
