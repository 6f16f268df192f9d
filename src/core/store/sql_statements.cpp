/*
 * Builds the SQL text of each fixed store statement, the schema run on a fresh file, and the
 * sorted survey list. Lookups by MAC take the lowest-ID row, which is the same row the writers
 * update. The update and delete statements on ap_info return the IDs they changed, so the list
 * index changes exactly those rows. The numbered parameters here must match the order in which
 * CSqlManagement binds its values: mac first, then the values, then any condition or ID.
 */
#include "core/store/sql_statements.h"

#include <cstddef>
#include <span>

#include "core/store/ap_info_table.h"
#include "core/store/ap_other_info_table.h"
#include "core/store/search_match.h"

namespace brelvo::core {

namespace {

std::string Joined(std::span<const std::string_view> names) {
    // An empty span gives an empty text; the names "ip" and "mac" give "ip,mac".
    std::string text;
    for (const auto name : names) {
        if (!text.empty())
            text += ',';
        text += name;
    }
    return text;
}

// "UPDATE ap_info SET a=?2,b=?3... WHERE mac=?1", with the row's ID returned so that the list
// index changes exactly the rows the database did.
std::string UpdateByMac(std::span<const std::string_view> columns, std::string_view condition) {
    std::string text = "UPDATE ap_info SET ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            text += ',';
        // Numbering starts at ?2 because ?1 is kept for the mac in the WHERE clause.
        text += std::string(columns[i]) + "=?" + std::to_string(i + 2);
    }
    // The condition is appended as given, so it must begin with its own AND; kSetStatusFrom passes
    // " AND ap_status=?4" after two columns.
    return text + " WHERE mac=?1" + std::string(condition) + " RETURNING ID";
}

// Equal sort values fall back to the order the rows were stored in, so that paging through a
// list never shows a row twice or skips one.
std::string OrderClause(std::string_view table, const SortColumn& column, bool ascending) {
    std::string text = " ORDER BY " + std::string(table) + "." + std::string(column.name);
    if (column.is_text)
        text += " COLLATE " + std::string(kFoldCollation);
    text += ascending ? " ASC" : " DESC";
    // The ID tie-break stays ascending even when the sort is descending, ending in "DESC,
    // ap_other_info.ID ASC".
    return text + ", " + std::string(table) + ".ID ASC";
}

}  // namespace

std::string StatementText(StoreStatement which) {
    // Both column lists are built on every call, whichever statement is asked for.
    const std::string read_back = ApInfoReadBackColumnList();
    const std::string survey_read_back = ApOtherInfoReadBackColumnList();
    switch (which) {
        case StoreStatement::kFindDeviceId:
            // ORDER BY ID LIMIT 1 picks the lowest-ID row when several share a MAC; the other
            // single-row lookups by MAC do the same.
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
            // No LIMIT: every row with the MAC goes, and RETURNING hands each ID to the list
            // index.
            return "DELETE FROM ap_info WHERE mac=?1 RETURNING ID";
        case StoreStatement::kUpdateUptime:
            return UpdateByMac(kUptimeColumns, "");
        case StoreStatement::kSetStatus:
            return UpdateByMac(kStatusColumns, "");
        case StoreStatement::kSetStatusFrom:
            return UpdateByMac(kStatusColumns,
                               " AND ap_status=?" + std::to_string(kStatusColumns.size() + 2));
        case StoreStatement::kHasStatus:
            // Any row with the MAC and status answers; no order is needed for a yes or no.
            return "SELECT 1 FROM ap_info WHERE mac=?1 AND ap_status=?2 LIMIT 1";
        case StoreStatement::kGetStatus:
            return "SELECT ap_status FROM ap_info WHERE mac=?1 ORDER BY ID LIMIT 1";
        case StoreStatement::kBridgeOf:
            return "SELECT work_mode,ssid_mac,bridge_mac FROM ap_info WHERE mac=?1 ORDER BY ID "
                   "LIMIT 1";
        case StoreStatement::kStationPointingAt:
            // work_mode 2 is the mode these statements treat as station; the access point lookup
            // below takes every other mode.
            return "SELECT mac FROM ap_info WHERE work_mode=2 AND bridge_mac=?1 ORDER BY ID LIMIT "
                   "1";
        case StoreStatement::kAccessPointWithSsidMac:
            return "SELECT mac FROM ap_info WHERE work_mode<>2 AND ssid_mac=?1 ORDER BY ID "
                   "LIMIT 1";
        case StoreStatement::kDeviceById:
            return "SELECT " + read_back + " FROM ap_info WHERE ID=?1";
        case StoreStatement::kEveryListedRow:
            // Unordered, with ID as column 0 so the list index can key each row it loads.
            return "SELECT ID," + Joined(kListedColumns) + " FROM ap_info";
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
    // A value that no case names gives an empty text.
    return {};
}

std::vector<std::string> SchemaStatements() {
    return {
        ApInfoCreateStatement(),
        ApOtherInfoCreateStatement(),
        // Every writer looks rows up by mac.
        "CREATE INDEX ap_info_mac ON ap_info(mac)",
        "CREATE INDEX ap_other_info_mac ON ap_other_info(mac)",
    };
}

std::string SurveyListStatement(int sort_key, bool ascending) {
    // sort_key must already be in range, because it indexes kSurveySortColumns unchecked.
    return "SELECT " + ApOtherInfoReadBackColumnList() + " FROM ap_other_info" +
           OrderClause("ap_other_info", kSurveySortColumns[sort_key], ascending);
}

}  // namespace brelvo::core
