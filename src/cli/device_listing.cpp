/*
 * Prints the device list of `discover` as a table, CSV or JSON. PrintListing chooses the format.
 * The table is built as rows of cells: a marker column first, then the translated ListingColumns
 * headers, then the stored records and after them the found-only ones. Each cell goes through
 * PrintableText before PrintAlignedRows pads it by its DisplayWidth. CSV is handed whole to
 * core::WriteDeviceCsv. JSON is an array holding StoredDeviceJson objects first and
 * FoundDeviceJson objects after them. PrintTable and PrintJson share only the DeviceListing they
 * are given.
 */
#include "cli/device_listing.h"

#include <algorithm>
#include <vector>

#include "core/protocol/address_text.h"
#include "core/protocol/value_texts.h"
#include "core/rules/device_csv.h"
#include "core/rules/device_list.h"
#include "core/support/text_codec.h"
#include "core/support/translation.h"

namespace brelvo::cli {

namespace {

using core::DeviceField;
using Json = nlohmann::ordered_json;

// The same mark is used as the cell of each found-only row and in the legend under the table, so
// the two always match.
constexpr std::string_view kFoundMark = "*";

// Numbers of the packed record go into the JSON as copies: a reference to the field itself
// would be misaligned.
template <typename T>
T Copy(T value) {
    return value;
}

// The fixed array and its separate length byte go to core::ReadTextField together; how many bytes
// become text is decided there.
template <std::size_t N>
std::string Text(const char (&field)[N], uint8_t length) {
    return core::ReadTextField(field, length);
}

// The rows are the header row, then one row per stored record, then one per found record. For
// example, one stored device and two found ones give 4 rows and the legend line.
void PrintTable(std::ostream& out, const DeviceListing& listing) {
    std::vector<std::vector<std::string>> rows;
    // The empty first header sits above the marker column, so the header row has as many cells as
    // each device row.
    std::vector<std::string> header{""};
    for (const core::ListingColumn& column : core::ListingColumns())
        header.push_back(core::Translate(column.header));
    rows.push_back(std::move(header));
    // `reported` sets both the mark and how ListingCellText fills the cells, so a found-only row
    // may show different cells from a stored one.
    auto add = [&](const core::ap_info_stu& record, bool reported) {
        std::vector<std::string> row{reported ? "" : std::string(kFoundMark)};
        for (const core::ListingColumn& column : core::ListingColumns())
            row.push_back(PrintableText(core::ListingCellText(column.field, record, reported)));
        rows.push_back(std::move(row));
    };
    for (const auto& record : listing.stored)
        add(record, true);
    for (const auto& record : listing.found)
        add(record, false);

    PrintAlignedRows(out, rows);
    // The legend is printed only when at least one row carries the mark.
    if (!listing.found.empty())
        out << kFoundMark << " answered the search but has not reported yet\n";
    // The count comes from the caller's online_count, not from the number of rows printed.
    out << core::TranslateFormat("Online device count:%d", listing.online_count) << "\n";
}

// Stored devices come first and found-only devices after them, each in the order of its span; the
// output is indented by 2.
void PrintJson(std::ostream& out, const DeviceListing& listing) {
    Json devices = Json::array();
    for (const auto& record : listing.stored)
        devices.push_back(StoredDeviceJson(record));
    for (const auto& record : listing.found)
        devices.push_back(FoundDeviceJson(record));
    // A device may send bytes that are not UTF-8; they must not end the listing.
    out << devices.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
}

// Code points of the wide and fullwidth blocks (CJK, Hangul, fullwidth forms).
bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

// The switch has no default, so a format value outside the three cases prints nothing.
void PrintListing(std::ostream& out, const DeviceListing& listing, ListingFormat format) {
    switch (format) {
        case ListingFormat::kTable:
            PrintTable(out, listing);
            break;
        case ListingFormat::kCsv:
            // CSV gets both spans unchanged; its columns and its "Reported" marking are made by
            // core::WriteDeviceCsv.
            core::WriteDeviceCsv(out, listing.stored, listing.found);
            break;
        case ListingFormat::kJson:
            PrintJson(out, listing);
            break;
    }
}

// ordered_json keeps insertion order, so the keys come out in the order they are set here, with
// mac first. Coded fields are written twice: the raw number, and a `_str` key holding its text.
Json StoredDeviceJson(const core::ap_info_stu& r) {
    using core::IpBytesToText;
    using core::MacBytesToText;
    Json j;
    j["mac"] = core::RecordMac(r);
    j["ap_type"] = Copy(r.ap_type);
    j["ap_type_str"] = core::ModelText(r.ap_type);
    j["ap_status"] = Copy(r.ap_status);
    j["ap_status_str"] = core::StatusText(r.ap_status);
    j["work_mode"] = Copy(r.work_mode);
    j["work_mode_str"] = core::WorkModeText(r.work_mode);
    j["mode_btn_status"] = Copy(r.mode_btn_status);
    j["up_time"] = Copy(r.up_time);
    j["up_time_str"] = core::UptimeText(r.up_time);
    j["ip_mode"] = Copy(r.ip_mode);
    // The address is given twice: as a number under ip_num and as text under ip.
    j["ip_num"] = core::IpBytesToNumber(r.ip);
    j["ip"] = IpBytesToText(r.ip);
    j["ip_mask"] = IpBytesToText(r.ip_mask);
    j["ip_gateway"] = IpBytesToText(r.ip_gateway);
    j["ip_dns1"] = IpBytesToText(r.ip_dns1);
    j["ip_dns2"] = IpBytesToText(r.ip_dns2);
    j["ap_name"] = Text(r.ap_name, r.ap_name_len);
    j["version"] = Text(r.version, r.version_len);
    j["restart_en"] = Copy(r.restart_en);
    j["restart_type"] = Copy(r.restart_type);
    j["restart_time"] = Copy(r.restart_time);
    j["rf_count"] = Copy(r.rf_count);
    j["rf_en"] = Copy(r.rf_en);
    j["rf_type"] = Copy(r.rf_type);
    j["country_code"] = Copy(r.country_code);
    j["network_mode"] = Copy(r.network_mode);
    j["bandwidth"] = Copy(r.bandwidth);
    j["channel"] = Copy(r.channel);
    j["expand_channel"] = Copy(r.expand_channel);
    j["tx_power"] = Copy(r.tx_power);
    j["tx_power_min"] = Copy(r.tx_power_min);
    j["tx_power_max"] = Copy(r.tx_power_max);
    j["ssid_count"] = Copy(r.ssid_count);
    j["ssid_rf_type"] = Copy(r.ssid_rf_type);
    j["ssid_id"] = Copy(r.ssid_id);
    j["ssid_hide"] = Copy(r.ssid_hide);
    j["ssid_mac"] = MacBytesToText(r.ssid_mac);
    j["ssid"] = Text(r.ssid, r.ssid_len);
    j["secure_mode"] = Copy(r.secure_mode);
    j["secure_mode_str"] = core::SecurityText(r.secure_mode);
    j["wpapsk_auth_type"] = Copy(r.wpapsk_auth_type);
    j["wpapsk_key_value"] = Text(r.wpapsk_key_value, r.wpapsk_key_len);
    j["wpapsk_key_time"] = Copy(r.wpapsk_key_time);
    j["wep_auth_type"] = Copy(r.wep_auth_type);
    j["wep_key_index"] = Copy(r.wep_key_index);
    j["wep_key_value0"] = Text(r.wep_key_value0, r.wep_key_len0);
    j["wep_key_type0"] = Copy(r.wep_key_type0);
    j["wep_key_value1"] = Text(r.wep_key_value1, r.wep_key_len1);
    j["wep_key_type1"] = Copy(r.wep_key_type1);
    j["wep_key_value2"] = Text(r.wep_key_value2, r.wep_key_len2);
    j["wep_key_type2"] = Copy(r.wep_key_type2);
    j["wep_key_value3"] = Text(r.wep_key_value3, r.wep_key_len3);
    j["wep_key_type3"] = Copy(r.wep_key_type3);
    j["wpa_auth_type"] = Copy(r.wpa_auth_type);
    j["wpa_radius_ip"] = IpBytesToText(r.wpa_radius_ip);
    j["wpa_radius_port"] = Copy(r.wpa_radius_port);
    j["wpa_key"] = Text(r.wpa_key, r.wpa_key_len);
    j["wpa_key_time"] = Copy(r.wpa_key_time);
    // bridge_work_mode, bridge_mac, bridge_channel and bridge_ssid are kept by the store but
    // never read back, so a listed record cannot tell them.
    j["vlan_en"] = Copy(r.vlan_en);
    j["vlan_id"] = Copy(r.vlan_id);
    j["vlan_id_wlan"] = Copy(r.vlan_id_wlan);
    j["vlan_id_lan"] = Copy(r.vlan_id_lan);
    j["bridge_transparent"] = Copy(r.bridge_transparent);
    // The text depends on ap_type and work_mode as well as the flag, so the same flag value can
    // read differently on different models or modes.
    j["bridge_transparent_str"] =
        core::TransparentBridgeText(r.ap_type, r.work_mode, r.bridge_transparent);
    j["tdmaEn"] = Copy(r.tdmaEn);
    j["tdmaEn_str"] = core::TdmaText(r.ap_type, r.tdmaEn);
    j["vlan_pvid"] = Copy(r.vlan_pvid);
    j["vlan_id_lan3"] = Copy(r.vlan_id_lan3);
    j["vlan_id_lan4"] = Copy(r.vlan_id_lan4);
    j["wl_dfs"] = Copy(r.wl_dfs);
    return j;
}

// mac, type, status, ip and version are always written. The rest are written only when
// core::ShownForFoundDevice allows the kSsid field for this record; that single test controls the
// whole group. When it fails, those keys are left out, not written as zero.
Json FoundDeviceJson(const core::ap_info_stu& r) {
    Json j;
    j["mac"] = core::RecordMac(r);
    j["ap_type"] = Copy(r.ap_type);
    j["ap_type_str"] = core::ModelText(r.ap_type);
    j["ap_status"] = Copy(r.ap_status);
    j["ip"] = core::IpBytesToText(r.ip);
    j["version"] = Text(r.version, r.version_len);
    // A search answer of the version alone leaves the rest unknown, not zero.
    if (core::ShownForFoundDevice(DeviceField::kSsid, r)) {
        j["ap_name"] = Text(r.ap_name, r.ap_name_len);
        j["work_mode"] = Copy(r.work_mode);
        j["work_mode_str"] = core::WorkModeText(r.work_mode);
        j["mode_btn_status"] = Copy(r.mode_btn_status);
        j["up_time"] = Copy(r.up_time);
        j["up_time_str"] = core::UptimeText(r.up_time);
        j["ssid"] = Text(r.ssid, r.ssid_len);
        j["channel"] = Copy(r.channel);
        j["bridge_transparent"] = Copy(r.bridge_transparent);
        j["bridge_transparent_str"] =
            core::TransparentBridgeText(r.ap_type, r.work_mode, r.bridge_transparent);
        j["tdmaEn"] = Copy(r.tdmaEn);
        j["tdmaEn_str"] = core::TdmaText(r.ap_type, r.tdmaEn);
    }
    return j;
}

// Works in two passes over the rows: the first finds the widest cell of each column, the second
// pads the cells. Rows may have different lengths; `widths` grows to the longest row. Example:
// cells "AP" and "Office" in the same column give a width of 6, so "AP" is followed by 6 - 2 + 2 =
// 6 blanks.
void PrintAlignedRows(std::ostream& out, const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
        // resize only adds columns at zero; widths already found are kept.
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (std::size_t k = 0; k < row.size(); ++k)
            widths[k] = std::max(widths[k], DisplayWidth(row[k]));
    }
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t k = 0; k < row.size(); ++k) {
            line += row[k];
            // The last cell of a row gets no padding, and no blanks follow it.
            if (k + 1 < row.size())
                line += std::string(widths[k] - DisplayWidth(row[k]) + 2, ' ');
        }
        // This strips padding left by empty trailing cells. On a line of blanks only,
        // find_last_not_of returns npos, npos + 1 wraps to 0, and the line is cleared.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << "\n";
    }
}

// Passes straight through to core::CsvField, so the CLI and core quote fields the same way.
std::string CsvField(std::string_view text) {
    return core::CsvField(text);
}

// Converts to UTF-16 and counts each unit. Example: "AP漢" gives 1 + 1 + 2 = 4. A character outside
// the basic plane counts 2 on its high surrogate and 0 on its low one.
std::size_t DisplayWidth(std::string_view utf8) {
    std::size_t width = 0;
    for (const char16_t unit : core::Utf8ToUtf16(utf8)) {
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            continue;  // the second half of a pair; the first half counted the character
        if (unit >= 0xD800 && unit <= 0xDBFF)
            width += 2;  // outside the basic plane: mostly wide ideographs and emoji
        else
            width += IsWide(unit) ? 2 : 1;
    }
    return width;
}

// Works byte by byte on the UTF-8 text. C0 controls, DEL, and C1 controls (encoded as 0xC2
// followed by 0x80 to 0x9F) each become one '?'. All other bytes, including the rest of multi-byte
// UTF-8, are copied unchanged. Example: "a\x1b[31m" becomes "a?[31m".
std::string PrintableText(std::string_view text) {
    std::string printable;
    printable.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto byte = static_cast<unsigned char>(text[k]);
        const bool c1_control = byte == 0xC2 && k + 1 < text.size() &&
                                static_cast<unsigned char>(text[k + 1]) >= 0x80 &&
                                static_cast<unsigned char>(text[k + 1]) <= 0x9F;
        if (c1_control) {
            printable += '?';
            // The C1 continuation byte is skipped as well, so the two-byte control leaves a single
            // '?' and no stray byte.
            ++k;
        } else if (byte < 0x20 || byte == 0x7F) {
            printable += '?';
        } else {
            printable += text[k];
        }
    }
    return printable;
}

}  // namespace brelvo::cli
