/*
 * Prepares an upgrade: picks the ticked rows, lists their models once each, splits and checks the
 * image path, reads the image's size and packs the name and size into the request payload.
 * Failures come back as translated RuleFailure values carrying the message box kind; nothing is
 * shown here.
 */
#include "core/rules/upgrade_setup.h"

#include <algorithm>
#include <fstream>
#include <limits>

#include "core/protocol/device_text.h"
#include "core/protocol/value_texts.h"
#include "core/support/translation.h"

namespace brelvo::core {

namespace {

RuleFailure TitledWarning(std::string_view message) {
    return RuleFailure{Translate(message), BoxKind::kTitledWarning};
}

// The length byte counts at most 255 bytes; a file name cannot be longer on Linux either.
constexpr std::size_t kMaxFileNameBytes = std::numeric_limits<uint8_t>::max();

}  // namespace

Collected<Selection> SelectUpgradeDevices(std::span<const DeviceRow> rows) {
    Selection selection = CollectTickedDevices(rows, RowFilter::kAll);
    if (selection.empty())
        return RuleFailure{Translate("Please select the devices!"), BoxKind::kWarning};
    // Eleven ticked devices are refused; ten pass.
    if (selection.size() > kMaxUpgradeDevices)
        return RuleFailure{Translate("Maximum selection of 10 devices!"), BoxKind::kWarning};
    return selection;
}

std::vector<UpgradeTypeEntry> UpgradeTypeEntries(std::span<const device_target> targets) {
    std::vector<UpgradeTypeEntry> entries;
    for (const auto& target : targets) {
        // Entries are keyed by model text, not by type, so types sharing a text appear once, with
        // the code ModelCode gives for that text.
        std::string text = ModelText(static_cast<uint32_t>(target.type));
        const bool known = std::any_of(entries.begin(), entries.end(),
                                       [&](const UpgradeTypeEntry& e) { return e.text == text; });
        if (!known) {
            const uint16_t code = ModelCode(text);
            entries.push_back({std::move(text), code});
        }
    }
    return entries;
}

ImagePath SplitImagePath(const std::filesystem::path& chosen) {
    // For example, "/srv/fw/img.bin" gives file name "img.bin" and folder "/srv/fw".
    return {chosen.filename().string(), chosen.parent_path().string(), chosen.string()};
}

RuleResult CheckUpgradePath(std::u16string_view path) {
    if (path.empty())
        return TitledWarning("Please select the upgrade file!");
    // The last four characters, or the whole path when it is shorter. For example, "a.bin" gives
    // ".bin", while "bin" and ".Bin" are refused.
    const std::u16string_view ending =
        path.substr(path.size() - std::min<std::size_t>(4, path.size()));
    if (ending != u".bin" && ending != u".BIN")
        return TitledWarning("Upgrade file is not .bin file!");
    return std::nullopt;
}

uint32_t ImageFileSize(const std::filesystem::path& image) {
    std::error_code error;
    // The error_code overload turns a missing or unreadable path into 0 instead of an exception.
    if (!std::filesystem::is_regular_file(image, error))
        return 0;
    // Opening at the end lets tellg report the size without reading the file.
    std::ifstream file(image, std::ios::binary | std::ios::ate);
    if (!file)
        return 0;
    const std::streamoff size = file.tellg();
    if (size < 0)
        return 0;
    // An image beyond 4 GiB cannot be described to a device; it is told the largest size.
    return static_cast<uint32_t>(
        std::min<std::streamoff>(size, std::numeric_limits<uint32_t>::max()));
}

upgrade_file_info MakeUpgradeFileInfo(std::string_view file_name, uint32_t file_size) {
    // Starting from a zeroed block leaves every byte after the copied name zero.
    auto info = ZeroBlock<upgrade_file_info>();
    // Capped at 255 bytes, so the count always fits the one-byte name_length.
    const std::string name = EncodeOutgoingText(file_name, kMaxFileNameBytes);
    std::copy(name.begin(), name.end(), info.file_name);
    info.name_length = static_cast<uint8_t>(name.size());
    info.file_size = file_size;
    return info;
}

}  // namespace brelvo::core
