#include "core/store/search_match.h"

#include <sqlite3.h>

#include <cstdint>

namespace brelvo::core {

namespace {

// Lower case of one code point of U+0080..U+07FF (two UTF-8 bytes both ways), or the code
// point itself. Characters whose other case has a different UTF-8 length (U+0130 dotted I)
// or that have no one-to-one partner are left alone.
char32_t FoldTwoByte(char32_t c) {
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)  // Latin-1 capitals, not the multiplication sign
        return c + 0x20;
    if (c == 0x178)  // Y with diaeresis, whose small letter lives in Latin-1
        return 0xFF;
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c | 1;  // pairs: capital even, small odd
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) != 0 ? c + 1 : c;         // pairs: capital odd, small even
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)  // Greek capitals
        return c + 0x20;
    if (c >= 0x386 && c <= 0x38F) {  // Greek capitals with tonos
        switch (c) {
            case 0x386:
                return 0x3AC;
            case 0x388:
            case 0x389:
            case 0x38A:
                return c + 0x25;
            case 0x38C:
                return 0x3CC;
            case 0x38E:
            case 0x38F:
                return c + 0x3F;
            default:
                return c;
        }
    }
    if (c >= 0x410 && c <= 0x42F)  // Cyrillic capitals
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)  // Cyrillic capitals with marks
        return c + 0x50;
    return c;
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Folds `text` into `out`, which holds at least text.size() bytes.
void FoldInto(std::string_view text, char* out) {
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out[i] = (lead >= 'A' && lead <= 'Z') ? static_cast<char>(lead + 32) : text[i];
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF && i + 1 < size &&
            IsContinuation(static_cast<unsigned char>(text[i + 1]))) {
            const char32_t c =
                (char32_t{lead} & 0x1F) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            const char32_t folded = FoldTwoByte(c);
            out[i] = static_cast<char>(0xC0 | (folded >> 6));
            out[i + 1] = static_cast<char>(0x80 | (folded & 0x3F));
            i += 2;
            continue;
        }
        out[i] = text[i];
        ++i;
    }
}

int CompareFolded(void*, int size_a, const void* a, int size_b, const void* b) {
    const std::string folded_a =
        FoldCase(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(size_a)));
    const std::string folded_b =
        FoldCase(std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(size_b)));
    return folded_a.compare(folded_b);
}

}  // namespace

std::string FoldCase(std::string_view text) {
    std::string folded(text.size(), '\0');
    FoldInto(text, folded.data());
    return folded;
}

void AppendFolded(std::string& out, std::string_view text) {
    const std::size_t at = out.size();
    out.resize(at + text.size());
    FoldInto(text, out.data() + at);
}

bool ContainsFolded(std::string_view haystack, std::string_view folded_needle) {
    return FoldCase(haystack).find(folded_needle) != std::string::npos;
}

bool RegisterFoldCollation(sqlite3* connection) {
    const std::string collation(kFoldCollation);
    return sqlite3_create_collation_v2(connection, collation.c_str(), SQLITE_UTF8, nullptr,
                                       CompareFolded, nullptr) == SQLITE_OK;
}

}  // namespace brelvo::core
