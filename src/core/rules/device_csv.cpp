/*
 * Writes the device list as CSV from a fixed table of English column headers. Each data line gets
 * its cells from ListingCellText, which blanks fields a device that has not reported cannot tell.
 * The cells are quoted by CsvField and followed by the Reported flag. WriteDeviceCsvFile adds the
 * byte-order mark and checks the stream only after closing it.
 */
#include "core/rules/device_csv.h"

#include <array>
#include <fstream>

namespace brelvo::core {

namespace {

// Scripts read these headers, so they stay in English whatever the language.
constexpr std::array<ListingColumn, 11> kColumns{{
    {"Location", DeviceField::kName},
    {"Type", DeviceField::kType},
    {"IP", DeviceField::kIp},
    {"MAC", DeviceField::kMac},
    {"OperationMode", DeviceField::kWorkMode},
    {"SSID", DeviceField::kSsid},
    {"Channel", DeviceField::kChannel},
    {"Version", DeviceField::kVersion},
    {"Transparent bridge", DeviceField::kTransparentBridge},
    {"Slotwise", DeviceField::kTdma},
    {"Time", DeviceField::kUptime},
}};

// Every cell is followed by a comma, so the flag closes the line without a trailing comma. That
// gives eleven cells plus "yes" or "no", twelve fields in all.
void WriteLine(std::ostream& out, const ap_info_stu& record, bool reported) {
    std::string line;
    for (const ListingColumn& column : kColumns)
        line += CsvField(ListingCellText(column.field, record, reported)) + ",";
    out << line << (reported ? "yes" : "no") << "\r\n";
}

}  // namespace

std::span<const ListingColumn> ListingColumns() {
    return kColumns;
}

// A reported device always gets the field's text; only found devices are checked for whether the
// field applies.
std::string ListingCellText(DeviceField field, const ap_info_stu& record, bool reported) {
    if (!reported && !ShownForFoundDevice(field, record))
        return {};
    return DeviceFieldText(field, record);
}

// Text without a comma, quote or line break is returned as it is. Otherwise the text is wrapped in
// quotes and each inner quote doubled, so a"b,c becomes "a""b,c".
std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// The header goes through CsvField too, so a header holding a comma would still give one field.
void WriteDeviceCsv(std::ostream& out, std::span<const ap_info_stu> stored,
                    std::span<const ap_info_stu> found) {
    std::string header;
    for (const ListingColumn& column : kColumns)
        header += CsvField(column.header) + ",";
    out << header << "Reported\r\n";
    for (const auto& record : stored)
        WriteLine(out, record, true);
    for (const auto& record : found)
        WriteLine(out, record, false);
}

// Opened in binary mode so the CR LF endings are written exactly, and truncated so an older,
// longer file leaves no tail. Only stored devices are written; found ones are left out.
bool WriteDeviceCsvFile(const std::filesystem::path& path, std::span<const ap_info_stu> stored) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file << kUtf8ByteOrderMark;
    WriteDeviceCsv(file, stored);
    // The last bytes only reach the disk here; a full disk shows up now, not earlier.
    file.close();
    return !file.fail();
}

}  // namespace brelvo::core
