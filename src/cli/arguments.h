// Argument types shared by the sub-commands.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

namespace brelvo::cli {

// "00:90:4C:0A:0B:0C" or "00-90-4c-0a-0b-0c" as the key text the store uses
// ("00:90:4c:0a:0b:0c"); nothing for any other text.
std::optional<std::string> NormalizeMac(std::string_view text);

// Checks a MAC argument and rewrites it as the store's key text.
CLI::Validator MacArgument();

// Four numbers of 0 to 255 between dots, as the window's address controls let an operator type
// an address (a part above 255 would otherwise reach the rules, which read bytes, cut to its low
// byte). With `allow_empty`, an empty text (no address) as well.
bool IsAddressText(std::string_view text, bool allow_empty = false);
CLI::Validator AddressArgument(bool allow_empty = false);

struct AddressRange {
    std::string first;
    std::string last;
};

// "A-B": two address texts around one "-"; the rules decide whether the addresses are usable.
// Nothing unless there is exactly one "-" and an address text on both sides.
std::optional<AddressRange> ParseAddressRange(std::string_view text);

}  // namespace brelvo::cli
