// The keys' index: every text keeps the number it was given first, through the table's
// growth, texts that differ only late or in length, and the empty key; an absent text is
// not found.
#include "cli/key_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(KeyIndex, EachTextKeepsItsFirstNumberThroughTheGrowth) {
    std::vector<std::string> texts;
    const auto text_of = [&](std::size_t k) -> std::string_view { return texts[k]; };
    cli::key_index index;
    // Lengths 0 to 40 and prefixes of one another: a tag or a length alone tells none apart.
    const auto text = [](int i) {
        return std::string(static_cast<std::size_t>(i % 41), 'a') + std::to_string(i / 41);
    };
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 5000; ++i) {
            const std::string t = i == 0 ? std::string() : text(i);
            const std::size_t k = index.find_or_add(t, texts.size(), text_of);
            if (round == 0 && k == texts.size()) texts.push_back(t);
            ASSERT_LT(k, texts.size());
            EXPECT_EQ(texts[k], t) << i;
        }
    EXPECT_EQ(texts.size(), 5000u);
    EXPECT_EQ(index.find("b", text_of), std::nullopt);
    EXPECT_EQ(index.find("aaaa", text_of), std::nullopt);
    EXPECT_EQ(index.find(text(77), text_of), std::optional<std::size_t>(77));
}

} // namespace
