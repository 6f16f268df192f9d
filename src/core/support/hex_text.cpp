/*
 * Each byte becomes two lower-case hex digits, high half first: 0x3c gives "3c"; no bytes give an
 * empty text.
 */
#include "core/support/hex_text.h"

namespace brelvo::core {

std::string HexText(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

}  // namespace brelvo::core
