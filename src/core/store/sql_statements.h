// The SQL the store runs: the schema of a fresh file, the fixed statements, and the survey list
// built for a sort order. The texts are made of table and column names only; values
// always reach the database as bound parameters.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/protocol/sort_keys.h"
#include "core/store/device_list_columns.h"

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
    kEveryListedRow,
    kFindSurveyId,
    kInsertSurvey,
    kUpdateSurvey,
    kGetSurveyedAp,
    kDeleteSurveyedAps,
};

std::string StatementText(StoreStatement which);

// The columns the uptime and status changes write, in the order of their parameters from ?2 on
// (?1 is the mac). The writers pass the same names with their values on to the list index.
inline constexpr std::array<std::string_view, 4> kUptimeColumns{"up_time", "up_time_str", "ip",
                                                                "ip_num"};
inline constexpr std::array<std::string_view, 2> kStatusColumns{"ap_status", "ap_status_str"};

// The tables and indexes of a fresh file, in the order they are made.
std::vector<std::string> SchemaStatements();

// The column of each SurveySortKey, in key order.
inline constexpr std::array<SortColumn, 5> kSurveySortColumns{{
    {"mac", true},
    {"ssid", true},
    {"channel", false},
    {"secure_mode", false},
    {"signal", false},
}};
static_assert(kSurveySortColumns.size() == kSurveySortSignal + 1);

// Every surveyed access point, read back whole, in the order of the sort key.
std::string SurveyListStatement(int sort_key, bool ascending);

}  // namespace brelvo::core
