// Bytes as lower-case hexadecimal, two digits a byte: digests for a person to compare, and
// payloads in a log.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace brelvo::core {

std::string HexText(std::span<const uint8_t> bytes);

}  // namespace brelvo::core
