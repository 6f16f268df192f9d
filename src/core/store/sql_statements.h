// The SQL the store runs: the schema of a fresh file, the fixed statements, and the list
// queries built for a sort order. The texts are made of table and column names only; values
// always reach the database as bound parameters.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/protocol/sort_keys.h"

namespace brelvo::core {

// The fixed statements; each is prepared once and kept for the life of the connection.
enum class StoreStatement : int {
    kFindDeviceId,
    kInsertDevice,
    kUpdateDevice,
    kGetDevice,
    kGetFirstDevice,
    kAllIp,
    kAllMac,
    kDeleteDevice,
    kUpdateUptime,
    kSetStatus,
    kSetStatusFrom,
    kHasStatus,
    kGetStatus,
    kBridgeOf,
    kStationPointingAt,
    kAccessPointWithSsidMac,
    kDeviceById,
    kFindSurveyId,
    kInsertSurvey,
    kUpdateSurvey,
    kGetSurveyedAp,
    kDeleteSurveyedAps,
};

std::string StatementText(StoreStatement which);

// The tables and indexes of a fresh file, in the order they are made.
std::vector<std::string> SchemaStatements();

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

// The column of each SurveySortKey, in key order.
inline constexpr std::array<SortColumn, 5> kSurveySortColumns{{
    {"mac", true},
    {"ssid", true},
    {"channel", false},
    {"secure_mode", false},
    {"signal", false},
}};
static_assert(kSurveySortColumns.size() == kSurveySortSignal + 1);

// ID, status and the value of the sort key's column of every device; when `searching`, only
// of the devices that the search text bound as ?1 matches.
std::string DeviceScanStatement(int sort_key, bool searching);

// Every surveyed access point, read back whole, in the order of the sort key.
std::string SurveyListStatement(int sort_key, bool ascending);

}  // namespace brelvo::core
