#include "core/store/sql_statements.h"

#include <cstddef>

#include "core/store/ap_info_table.h"
#include "core/store/ap_other_info_table.h"
#include "core/store/search_match.h"

namespace brelvo::core {

namespace {

// The columns of ap_info the device lists search, in the order the operator's eye reads a row.
constexpr std::array<std::string_view, 14> kSearchedColumns{
    "ap_name",       "ip",          "mac",           "ssid",           "version",
    "work_mode_str", "channel",     "ap_type_str",   "tx_power",       "bridge_transparent_str",
    "tdmaEn_str",    "up_time_str", "ap_status_str", "secure_mode_str"};

// The columns a list can be sorted by that the search does not already read.
constexpr std::array<std::string_view, 8> kSortOnlyColumns{
    "ap_status",          "ip_num", "ap_type", "work_mode", "secure_mode",
    "bridge_transparent", "tdmaEn", "up_time"};

template <std::size_t N>
std::string JoinedColumns(const std::array<std::string_view, N>& columns, std::string_view prefix) {
    std::string text;
    for (const auto column : columns) {
        if (!text.empty())
            text += ',';
        text += prefix;
        text += column;
    }
    return text;
}

// Every list query reads the searched columns, the status and one sort column of every row.
// An index that holds exactly those spares the scan the 76-column rows, whose far columns
// cost more to reach than the search itself; saves pay a little for keeping it.
std::string ListIndexStatement() {
    return "CREATE INDEX ap_info_list ON ap_info(" + JoinedColumns(kSearchedColumns, "") + "," +
           JoinedColumns(kSortOnlyColumns, "") + ")";
}

std::string SearchClause() {
    return " WHERE " + std::string(kMatchFunction) + "(?1," +
           JoinedColumns(kSearchedColumns, "ap_info.") + ")";
}

// Equal sort values fall back to the order the rows were stored in, so that paging through a
// list never shows a row twice or skips one.
std::string OrderClause(std::string_view table, const SortColumn& column, bool ascending) {
    std::string text = " ORDER BY " + std::string(table) + "." + std::string(column.name);
    if (column.is_text)
        text += " COLLATE " + std::string(kFoldCollation);
    text += ascending ? " ASC" : " DESC";
    return text + ", " + std::string(table) + ".ID ASC";
}

}  // namespace

std::string StatementText(StoreStatement which) {
    const std::string read_back = ApInfoReadBackColumnList();
    const std::string survey_read_back = ApOtherInfoReadBackColumnList();
    switch (which) {
        case StoreStatement::kFindDeviceId:
            return "SELECT ID FROM ap_info WHERE mac=?1 ORDER BY ID LIMIT 1";
        case StoreStatement::kInsertDevice:
            return ApInfoInsertStatement();
        case StoreStatement::kUpdateDevice:
            return ApInfoUpdateByIdStatement();
        case StoreStatement::kGetDevice:
            return "SELECT " + read_back + " FROM ap_info WHERE mac=?1 ORDER BY ID LIMIT 1";
        case StoreStatement::kGetFirstDevice:
            return "SELECT " + read_back + " FROM ap_info ORDER BY ID LIMIT 1";
        case StoreStatement::kAllIp:
            return "SELECT ip FROM ap_info ORDER BY ID";
        case StoreStatement::kAllMac:
            return "SELECT mac FROM ap_info ORDER BY ID";
        case StoreStatement::kDeleteDevice:
            return "DELETE FROM ap_info WHERE mac=?1";
        case StoreStatement::kUpdateUptime:
            return "UPDATE ap_info SET up_time=?2,up_time_str=?3,ip=?4,ip_num=?5 WHERE mac=?1";
        case StoreStatement::kSetStatus:
            return "UPDATE ap_info SET ap_status=?2,ap_status_str=?3 WHERE mac=?1";
        case StoreStatement::kSetStatusFrom:
            return "UPDATE ap_info SET ap_status=?2,ap_status_str=?3 WHERE mac=?1 AND ap_status=?4";
        case StoreStatement::kHasStatus:
            return "SELECT 1 FROM ap_info WHERE mac=?1 AND ap_status=?2 LIMIT 1";
        case StoreStatement::kGetStatus:
            return "SELECT ap_status FROM ap_info WHERE mac=?1 ORDER BY ID LIMIT 1";
        case StoreStatement::kBridgeOf:
            return "SELECT work_mode,ssid_mac,bridge_mac FROM ap_info WHERE mac=?1 ORDER BY ID "
                   "LIMIT 1";
        case StoreStatement::kStationPointingAt:
            return "SELECT mac FROM ap_info WHERE work_mode=2 AND bridge_mac=?1 ORDER BY ID LIMIT "
                   "1";
        case StoreStatement::kAccessPointWithSsidMac:
            return "SELECT mac FROM ap_info WHERE work_mode<>2 AND ssid_mac=?1 ORDER BY ID "
                   "LIMIT 1";
        case StoreStatement::kDeviceById:
            return "SELECT " + read_back + " FROM ap_info WHERE ID=?1";
        case StoreStatement::kFindSurveyId:
            return "SELECT ID FROM ap_other_info WHERE mac=?1 ORDER BY ID LIMIT 1";
        case StoreStatement::kInsertSurvey:
            return ApOtherInfoInsertStatement();
        case StoreStatement::kUpdateSurvey:
            return ApOtherInfoUpdateByIdStatement();
        case StoreStatement::kGetSurveyedAp:
            return "SELECT " + survey_read_back +
                   " FROM ap_other_info WHERE mac=?1 ORDER BY ID LIMIT 1";
        case StoreStatement::kDeleteSurveyedAps:
            return "DELETE FROM ap_other_info";
    }
    return {};
}

std::vector<std::string> SchemaStatements() {
    return {
        ApInfoCreateStatement(),
        ApOtherInfoCreateStatement(),
        // Every writer looks rows up by mac.
        "CREATE INDEX ap_info_mac ON ap_info(mac)",
        "CREATE INDEX ap_other_info_mac ON ap_other_info(mac)",
        ListIndexStatement(),
    };
}

std::string DeviceScanStatement(int sort_key, bool searching) {
    return "SELECT ID,ap_status,ap_info." + std::string(kDeviceSortColumns[sort_key].name) +
           " FROM ap_info" + (searching ? SearchClause() : std::string());
}

std::string SurveyListStatement(int sort_key, bool ascending) {
    return "SELECT " + ApOtherInfoReadBackColumnList() + " FROM ap_other_info" +
           OrderClause("ap_other_info", kSurveySortColumns[sort_key], ascending);
}

}  // namespace brelvo::core
