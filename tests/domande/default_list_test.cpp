/*
 * Tests the question list shipped with the game by two routes. One runs the check command inside
 * the test process on the built list and reads the level counts from its printed text; the other
 * parses the CSV form directly for answer positions and repeated questions.
 */
#include "tools/domande/commands.h"

#include "lists/csv.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <sstream>

namespace {

// The list shipped with the game must let a game be played and be fair to the player.
TEST(DefaultList, EveryLevelHasTwentyQuestionsAndTheListChecksClean) {
    const std::filesystem::path bin = BRIVO_BIN_DIR;
    std::ostringstream out, err;
    const int status =
        domande::run({"check", (bin / "domande.dom").string()}, {out, err, bin / "brivo.ini"});
    ASSERT_EQ(status, 0) << err.str();
    std::istringstream lines(out.str());
    std::string line;
    int levels = 0;
    while (std::getline(lines, line)) {
        // rfind with position 0 is a prefix test, so other lines such as the total are passed
        // over. From "level  3: 20", stoi skips the space after the colon and gives 20.
        if (line.rfind("level", 0) == 0) {
            ++levels;
            EXPECT_GE(std::stoi(line.substr(line.find(':') + 1)), 20) << line;
        }
    }
    EXPECT_EQ(levels, 15);
}

TEST(DefaultList, RightAnswersAreSpreadOverTheFourPlacesAndNoQuestionRepeats) {
    const auto table = lists::parseCsv(testsupport::readFile(BRIVO_DEFAULT_CSV));
    ASSERT_GT(table.rows.size(), 300u);
    // Sixteen rows let levels 1 to 15 index directly; row 0 stays unused.
    std::array<std::array<int, 4>, 16> positions{};
    std::set<std::string> questions;
    // Row 0 is the header.
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
        const auto& fields = table.rows[r].fields;
        ASSERT_EQ(fields.size(), 7u) << "line " << table.rows[r].line;
        const int correct = std::stoi(fields[5]);
        const int level = std::stoi(fields[6]);
        ++positions[static_cast<std::size_t>(level)][static_cast<std::size_t>(correct - 1)];
        EXPECT_TRUE(questions.insert(fields[0]).second) << "repeated: " << fields[0];
    }
    for (int level = 1; level <= 15; ++level) {
        const auto& p = positions[static_cast<std::size_t>(level)];
        const auto [low, high] = std::minmax_element(p.begin(), p.end());
        EXPECT_LE(*high - *low, 3) << "level " << level;
    }
}

} // namespace
