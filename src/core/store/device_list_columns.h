// The columns of ap_info that a device list reads besides the page's own rows: the fourteen the
// search matches and the one each sort key orders by. Both the list index and the statements
// that fill it take their columns from here.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "core/protocol/sort_keys.h"

namespace brelvo::core {

struct SortColumn {
    std::string_view name;
    bool is_text;  // texts sort without regard to case, as the search compares them
};

// The column of each DeviceSortKey, in key order.
inline constexpr std::array<SortColumn, 14> kDeviceSortColumns{{
    {"mac", true},
    {"ip_num", false},
    {"ap_name", true},
    {"ap_type", false},
    {"work_mode", false},
    {"ssid", true},
    {"channel", false},
    {"secure_mode", false},
    {"tx_power", false},
    {"version", true},
    {"bridge_transparent", false},
    {"tdmaEn", false},
    {"up_time", false},
    {"ap_status", false},
}};
static_assert(kDeviceSortColumns.size() == kSortStatus + 1);

// The columns the device lists search, in the order the operator's eye reads a row. Numbers
// (channel, tx_power) are matched through their decimal text.
inline constexpr std::array<std::string_view, 14> kSearchedColumns{
    "ap_name",       "ip",          "mac",           "ssid",           "version",
    "work_mode_str", "channel",     "ap_type_str",   "tx_power",       "bridge_transparent_str",
    "tdmaEn_str",    "up_time_str", "ap_status_str", "secure_mode_str"};

// The searched column a column name is, or kSearchedColumns.size() when it is none.
constexpr std::size_t SearchedIndexOf(std::string_view column) {
    for (std::size_t i = 0; i < kSearchedColumns.size(); ++i) {
        if (kSearchedColumns[i] == column)
            return i;
    }
    return kSearchedColumns.size();
}

// A list sorted by a text takes its sort values from the folded texts the search keeps, so every
// text sort column must be a searched one.
constexpr bool EveryTextSortColumnIsSearched() {
    for (const auto& column : kDeviceSortColumns) {
        if (column.is_text && SearchedIndexOf(column.name) == kSearchedColumns.size())
            return false;
    }
    return true;
}
static_assert(EveryTextSortColumnIsSearched());

constexpr std::size_t kSortOnlyColumnCount = [] {
    std::size_t count = 0;
    for (const auto& column : kDeviceSortColumns) {
        if (SearchedIndexOf(column.name) == kSearchedColumns.size())
            ++count;
    }
    return count;
}();

// Every column a list reads of every row: the searched ones first, then the sort columns that
// the search does not read.
inline constexpr auto kListedColumns = [] {
    std::array<std::string_view, kSearchedColumns.size() + kSortOnlyColumnCount> columns{};
    std::size_t at = 0;
    for (const auto name : kSearchedColumns)
        columns[at++] = name;
    for (const auto& column : kDeviceSortColumns) {
        if (SearchedIndexOf(column.name) == kSearchedColumns.size())
            columns[at++] = column.name;
    }
    return columns;
}();

// The listed column a column name is, or kListedColumns.size() when it is none.
constexpr std::size_t ListedIndexOf(std::string_view column) {
    for (std::size_t i = 0; i < kListedColumns.size(); ++i) {
        if (kListedColumns[i] == column)
            return i;
    }
    return kListedColumns.size();
}

}  // namespace brelvo::core
