#include "lists/seen_texts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Met = lists::SeenTexts::Met;

// Texts that lie in one list text, as the editor's list holds them: repeats at other places,
// empty texts, texts that are the start of others, and enough of them that a set made small
// grows several times.
struct Kept {
    std::string text;
    std::vector<std::pair<std::size_t, std::size_t>> at; // where each text lies in it
};

Kept keptTexts() {
    Kept kept;
    const std::vector<std::string> fixed = {"", "a", "ab", "abc", "ab", "", "a", "abc", "b"};
    for (std::size_t n = 0; n < 30000; ++n) {
        const std::string text =
            n < fixed.size() ? fixed[n] : "domanda " + std::to_string((n * 7919) % 9000);
        kept.text += ',';
        kept.at.emplace_back(kept.text.size(), text.size());
        kept.text += text;
    }
    return kept;
}

TEST(SeenTexts, ASetOverAKeptTextMeetsTextsAsOneThatCopiesThem) {
    const Kept kept = keptTexts();
    const std::string_view all(kept.text);
    lists::SeenTexts over(all);
    lists::SeenTexts copying;
    over.reserve(4); // grows, and so finds each text's slot again from its text
    std::map<std::string_view, int> times;
    for (const auto& [start, size] : kept.at) {
        const std::string_view text = all.substr(start, size);
        const int before = times[text]++;
        const Met expected = before == 0   ? Met::First
                             : before == 1 ? Met::Again
                                           : Met::AgainAndAgain;
        const std::size_t hash = lists::SeenTexts::hashOf(text);
        ASSERT_EQ(over.meet(text, hash), expected) << "\"" << text << "\" at " << start;
        ASSERT_EQ(copying.meet(text, hash), expected) << "\"" << text << "\" at " << start;
    }
    EXPECT_EQ(times.size(), 9000u + 5u); // "", "a", "ab", "abc", "b" and the numbered ones
    // An empty text the reader gives may view nothing at all.
    EXPECT_EQ(over.meet(std::string_view{}, lists::SeenTexts::hashOf({})), Met::AgainAndAgain);
}

} // namespace
