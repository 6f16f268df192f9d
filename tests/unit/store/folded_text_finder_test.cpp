#include "core/store/folded_text_finder.h"

#include <gtest/gtest.h>

#include <string>

namespace brelvo::core {
namespace {

// The finder steps through a text sixteen bytes at a time and the rest one by one: a needle of
// any length, at any place of a text of any length around those steps, is found exactly where
// a plain search finds it.
TEST(FoldedTextFinder, AgreesWithAPlainSearchAtEveryPlaceAndLength) {
    for (std::size_t needle_size = 1; needle_size <= 20; ++needle_size) {
        std::string needle;
        for (std::size_t i = 0; i < needle_size; ++i)
            needle += static_cast<char>('a' + i % 26);
        const FoldedTextFinder finder(needle);
        for (std::size_t size = 0; size <= 50; ++size) {
            // A text of near misses: each place holds the needle's first and last byte apart
            // by the needle's length, but never the whole needle.
            std::string text(size, needle.back());
            for (std::size_t at = 0; at < size; at += 2)
                text[at] = needle.front();
            SCOPED_TRACE("needle " + std::to_string(needle_size) + ", text " +
                         std::to_string(size));
            EXPECT_EQ(finder.FoundIn(text), text.find(needle) != std::string::npos);
            for (std::size_t at = 0; at + needle_size <= size; ++at) {
                std::string with = text;
                with.replace(at, needle_size, needle);
                EXPECT_TRUE(finder.FoundIn(with)) << "at " << at;
                // One byte less of the needle at the same place is no match.
                std::string without = with;
                without[at + needle_size / 2] = '#';
                EXPECT_EQ(finder.FoundIn(without), without.find(needle) != std::string::npos)
                    << "at " << at;
            }
        }
    }
}

TEST(FoldedTextFinder, EdgeCases) {
    EXPECT_TRUE(FoldedTextFinder("").FoundIn(""));
    EXPECT_TRUE(FoldedTextFinder("").FoundIn("x"));
    EXPECT_FALSE(FoldedTextFinder("x").FoundIn(""));
    EXPECT_FALSE(FoldedTextFinder("abc").FoundIn("ab"));
    const std::string zeros("a\0\0b", 4);
    EXPECT_TRUE(FoldedTextFinder(std::string("\0\0", 2)).FoundIn(zeros));
    EXPECT_TRUE(FoldedTextFinder(std::string("\0b", 2)).FoundIn(zeros));
    EXPECT_TRUE(FoldedTextFinder("\xff\x80").FoundIn("x\xff\x80y"));
    EXPECT_FALSE(FoldedTextFinder("\xff\x81").FoundIn("x\xff\x80y"));
}

}  // namespace
}  // namespace brelvo::core
