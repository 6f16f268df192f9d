/*
 * Checks command-line argument texts and rewrites MAC addresses into the store's key text. The
 * plain checks (NormalizeMac, IsAddressText, ParseAddressRange) do the work. The CLI::Validator
 * factories wrap them so CLI11 rejects bad text while parsing, with a message that shows the
 * expected form. MacArgument also replaces the option's value with the normalized MAC.
 */
#include "cli/arguments.h"

#include <cctype>

#include "core/protocol/address_text.h"
#include "core/rules/form_typing.h"

namespace brelvo::cli {

// Only the 17-character form passes: six two-digit groups with one separator kind throughout. For
// example "00-90-4C-0A-0B-0C" passes, while "0:90:4c:0a:0b:0c" is too short and fails.
std::optional<std::string> NormalizeMac(std::string_view text) {
    constexpr std::size_t kLength = 17;
    if (text.size() != kLength)
        return std::nullopt;
    // The separator is taken from position 2, and every later separator place must hold the same
    // one, so "00:90-4c:0a:0b:0c" is refused.
    const char separator = text[2];
    if (separator != ':' && separator != '-')
        return std::nullopt;
    for (std::size_t k = 0; k < kLength; ++k) {
        // Positions 2, 5, 8, 11 and 14 are separator places; the other twelve must be hex digits.
        // The cast to unsigned char keeps isxdigit defined for bytes above 127.
        const bool separator_place = k % 3 == 2;
        const unsigned char c = static_cast<unsigned char>(text[k]);
        if (separator_place ? c != separator : std::isxdigit(c) == 0)
            return std::nullopt;
    }
    // Every separator is set to ':' before the byte round trip, so MacTextToBytes sees one form.
    // Going through bytes and back spells the result as the store does, whatever case was typed.
    std::string colons(text);
    for (std::size_t k = 2; k < kLength; k += 3)
        colons[k] = ':';
    return core::MacBytesToText(core::MacTextToBytes(colons));
}

CLI::Validator MacArgument() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            const auto mac = NormalizeMac(value);
            if (!mac)
                return "not a MAC address (aa:bb:cc:dd:ee:ff): " + value;
            value = *mac;
            return {};
        },
        "");
}

bool IsAddressText(std::string_view text, bool allow_empty) {
    // An empty text is decided by the flag alone and never reaches the address-control rule.
    if (text.empty())
        return allow_empty;
    return core::form_typing::IsAddressControlText(text);
}

CLI::Validator AddressArgument(bool allow_empty) {
    return CLI::Validator(
        [allow_empty](std::string& value) -> std::string {
            if (IsAddressText(value, allow_empty))
                return {};
            return "not an address (four numbers of 0 to 255, e.g. 192.168.1.20): " + value;
        },
        "");
}

std::optional<AddressRange> ParseAddressRange(std::string_view text) {
    const auto dash = text.find('-');
    if (dash == std::string_view::npos || text.find('-', dash + 1) != std::string_view::npos)
        return std::nullopt;
    AddressRange range{std::string(text.substr(0, dash)), std::string(text.substr(dash + 1))};
    if (!IsAddressText(range.first) || !IsAddressText(range.last))
        return std::nullopt;
    return range;
}

}  // namespace brelvo::cli
