// The device list as CSV, the same columns whichever face writes it: the status list's columns
// from Location to Time with its texts, then "Reported" ("yes" for a stored device, "no" for
// one that answered a search but has not reported yet). Lines end in CR LF; a field is quoted
// only when it must be.
#pragma once

#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "core/protocol/device_record.h"
#include "core/rules/device_list.h"

namespace brelvo::core {

// One listed column: its header (English; a table for people translates it) and its field.
struct ListingColumn {
    std::string_view header;
    DeviceField field;
};

// The listed columns, in order; the command-line table shows the same ones.
std::span<const ListingColumn> ListingColumns();

// A cell's text; empty where a device that has not reported yet cannot tell the field.
std::string ListingCellText(DeviceField field, const ap_info_stu& record, bool reported);

// Spreadsheet programs read a file as UTF-8 only when it starts with this.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// One CSV field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(std::string_view text);

// The header line and one line per device: the stored devices first, then the found ones.
void WriteDeviceCsv(std::ostream& out, std::span<const ap_info_stu> stored,
                    std::span<const ap_info_stu> found = {});

// The file form: the byte-order mark, then the stored devices. False when the file could not
// be created or written completely (a full disk included); what was written then is not a
// usable list.
bool WriteDeviceCsvFile(const std::filesystem::path& path, std::span<const ap_info_stu> stored);

}  // namespace brelvo::core
