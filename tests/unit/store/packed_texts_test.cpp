#include "core/store/packed_texts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace brelvo::core {
namespace {

// Texts that grow, shrink and go away in every order keep their contents: each step is
// checked against plain strings, through moves to the end of the block and packings.
TEST(PackedTexts, KeepEveryTextThroughGrowthRemovalAndPacking) {
    std::mt19937 random(16);
    PackedTexts packed;
    std::vector<std::string> model;
    auto text_of_length = [&](std::size_t length) {
        std::string text(length, '\0');
        for (char& c : text)
            c = static_cast<char>('a' + random() % 26);
        return text;
    };
    for (int step = 0; step < 4000; ++step) {
        const auto choice = random() % 10;
        if (model.empty() || choice < 3) {
            model.push_back(text_of_length(random() % 40));
            packed.Add(model.back());
        } else if (choice < 8) {
            const std::size_t row = random() % model.size();
            // Mostly a little longer or shorter, as an uptime text is; now and then much longer.
            const std::size_t old_size = model[row].size();
            const std::size_t changed = old_size + random() % 7;
            const std::size_t length =
                choice == 7 ? old_size + 50 : (changed >= 3 ? changed - 3 : 0);
            model[row] = text_of_length(length);
            packed.Set(row, model[row]);
        } else {
            const std::size_t row = random() % model.size();
            model[row] = model.back();
            model.pop_back();
            packed.RemoveByMovingLast(row);
        }
        ASSERT_EQ(packed.size(), model.size()) << "step " << step;
        for (std::size_t row = 0; row < model.size(); ++row)
            ASSERT_EQ(packed.Text(row), model[row]) << "step " << step << ", row " << row;
    }
    packed.Clear();
    EXPECT_EQ(packed.size(), 0u);
    packed.Add("again");
    EXPECT_EQ(packed.Text(0), "again");
}

}  // namespace
}  // namespace brelvo::core
