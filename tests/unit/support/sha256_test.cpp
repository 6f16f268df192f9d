// SHA-256 against the examples of FIPS 180-4 and its usual long vector.
#include "core/support/sha256.h"
#include "core/support/hex_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"

namespace brelvo::core {
namespace {

// Feeds the text to one hasher in pieces of the given size; the last piece may be shorter. A piece
// larger than the text feeds it in a single Add, and an empty text makes no Add at all, so Finish
// alone must give the empty-input digest.
std::string DigestOf(std::string_view text, std::size_t piece) {
    Sha256 hasher;
    for (std::size_t k = 0; k < text.size(); k += piece) {
        const auto part = text.substr(k, piece);
        hasher.Add(std::span(reinterpret_cast<const uint8_t*>(part.data()), part.size()));
    }
    return HexText(hasher.Finish());
}

TEST(Sha256, KnownDigests) {
    struct Case {
        std::string text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1'000'000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        // Fed whole and in odd pieces that straddle the 64-byte blocks.
        EXPECT_EQ(DigestOf(c.text, c.text.size() + 1), c.digest) << c.text.size();
        EXPECT_EQ(DigestOf(c.text, 7), c.digest) << c.text.size();
    }
}

// The digest of a file's bytes must equal that of the same text hashed in memory. A file that
// cannot be opened gives an empty optional, not a digest.
TEST(Sha256, OfAFile) {
    test::TempFolder folder;
    const auto file = folder.Write("fw.bin", "abc");
    ASSERT_TRUE(FileSha256(file));
    EXPECT_EQ(HexText(*FileSha256(file)),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_FALSE(FileSha256(folder.path() / "missing.bin"));
}

}  // namespace
}  // namespace brelvo::core
