// The device table (ap_info): saves from the engine, status changes, the list pages' queries
// and the bridge lookups.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/protocol/address_text.h"
#include "core/protocol/value_texts.h"
#include "core/store/ap_info_table.h"
#include "core/store/sql_management.h"
#include "core/store/sql_statements.h"
#include "core/support/text_codec.h"

namespace brelvo::core {

namespace {

// A MAC text that names no interface: a device whose report left it zero has no bridge peer,
// however many other devices carry a zero MAC too.
bool NamesNoInterface(std::string_view mac_text) {
    // Callers pass texts after TrimBlanks, so a column holding only blanks arrives here empty and
    // is treated like the all-zero MAC.
    return mac_text.empty() || mac_text == "00:00:00:00:00:00";
}

// Steps an UPDATE or DELETE that returns the ID of every row it changed to its end.
std::optional<std::vector<int64_t>> ChangedIds(CADORecordset& statement) {
    std::vector<int64_t> ids;
    for (;;) {
        switch (statement.MoveNext()) {
            case CADORecordset::Step::kRow:
                // Column 0 is the ID named by the statement's RETURNING clause, one per changed
                // row.
                ids.push_back(statement.GetInt(0));
                break;
            case CADORecordset::Step::kDone:
                return ids;
            // An error drops the IDs already collected, so callers cannot tell which rows changed
            // and mark the whole list index stale instead of patching it.
            case CADORecordset::Step::kError:
                return std::nullopt;
        }
    }
}

}  // namespace

bool CSqlManagement::SaveDevice(const ap_info_stu& record) {
    // The texts are made before the lock is taken, so the engine's workers hold it briefly.
    const std::vector<SqlValue> values = DeviceRowValues(record);
    const std::string mac = RecordMac(record);

    const std::lock_guard lock(mutex_);
    if (!database_.IsOpen())
        return false;
    // The row is looked up by MAC before writing, so a repeated report of a stored device updates
    // its lowest-ID row instead of adding another.
    CADORecordset* find = Prepared(Sql::kFindDeviceId);
    if (find == nullptr)
        return false;
    std::optional<int64_t> id;
    {
        const RecordsetUse use(*find);
        if (!find->Bind(1, mac))
            return false;
        const auto step = find->MoveNext();
        if (step == CADORecordset::Step::kError)
            return false;
        // kDone leaves id empty: no row has this MAC yet, so the insert statement is chosen below.
        if (step == CADORecordset::Step::kRow)
            id = find->GetInt(0);
    }
    CADORecordset* write = Prepared(id ? Sql::kUpdateDevice : Sql::kInsertDevice);
    if (write == nullptr)
        return false;
    const RecordsetUse use(*write);
    // Parameters are numbered from 1 in the order DeviceRowValues gives them; for an update the ID
    // follows them, so after 30 values it is bound as ?31.
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!write->BindValue(static_cast<int>(i + 1), values[i]))
            return false;
    }
    if (id && !write->Bind(static_cast<int>(values.size() + 1), *id))
        return false;
    // A failed write may or may not have changed the table, so the list index is marked to be read
    // back rather than patched.
    if (!write->Execute()) {
        list_.MarkStale();
        return false;
    }
    // On success the index gets the same values the table did, keyed by the existing ID or, for an
    // insert, by database_.LastInsertId().
    list_.PutRow(id ? *id : database_.LastInsertId(), values);
    return true;
}

bool CSqlManagement::DeleteDeviceOnce(std::string_view mac) {
    const std::lock_guard lock(mutex_);
    if (!database_.IsOpen())
        return false;
    CADORecordset* statement = Prepared(Sql::kDeleteDevice);
    if (statement == nullptr)
        return false;
    const RecordsetUse use(*statement);
    if (!statement->Bind(1, mac))
        return false;
    // Every row with this MAC is deleted and each returned ID is dropped from the index; a MAC no
    // row has yields an empty list and still counts as success.
    const auto deleted = ChangedIds(*statement);
    if (!deleted) {
        list_.MarkStale();
        return false;
    }
    for (const int64_t id : *deleted)
        list_.Remove(id);
    return true;
}

bool CSqlManagement::DeleteDevice(std::string_view mac) {
    // Each attempt takes the lock afresh, so other callers may run between attempts.
    for (int attempt = 0; attempt < kExecuteAttempts; ++attempt) {
        if (DeleteDeviceOnce(mac))
            return true;
    }
    return false;
}

bool CSqlManagement::ChangeDevicesByMac(Sql which, std::string_view mac,
                                        std::span<const std::string_view> columns,
                                        std::span<const SqlValue> values,
                                        std::optional<int64_t> condition) {
    const std::lock_guard lock(mutex_);
    if (!database_.IsOpen())
        return false;
    CADORecordset* statement = Prepared(which);
    if (statement == nullptr)
        return false;
    const RecordsetUse use(*statement);
    // Numbers follow the statement texts: mac is ?1, the values ?2 on, the condition the next
    // number. With two status values they take ?2 and ?3 and the required status becomes ?4, the
    // number the conditional status statement names.
    int parameter = 1;
    bool bound = statement->Bind(parameter++, mac);
    for (const SqlValue& value : values)
        bound = bound && statement->BindValue(parameter++, value);
    if (condition)
        bound = bound && statement->Bind(parameter, *condition);
    if (!bound)
        return false;
    const auto changed = ChangedIds(*statement);
    if (!changed) {
        list_.MarkStale();
        return false;
    }
    // Only the IDs the database reports as changed get the new values in the index, so a condition
    // that matches no row leaves the index untouched.
    for (const int64_t id : *changed)
        list_.Assign(id, columns, values);
    // False when no row had this MAC, or none of them met the condition.
    return !changed->empty();
}

bool CSqlManagement::UpdateUptime(std::string_view mac, std::string_view ip, uint32_t up_time) {
    // The values go in the order of kUptimeColumns: the raw up_time, its display text, the IP
    // text, and the IP as a number stored as a double.
    const std::array<SqlValue, kUptimeColumns.size()> values{
        int64_t{up_time}, UptimeText(up_time), std::string(ip),
        static_cast<double>(IpTextToNumber(ip))};
    return ChangeDevicesByMac(Sql::kUpdateUptime, mac, kUptimeColumns, values, std::nullopt);
}

bool CSqlManagement::SetStatusWhere(std::string_view mac, uint32_t status,
                                    std::optional<uint32_t> required_status) {
    // Each status change writes both the number and its display text, so lists and searches see
    // the new text at once.
    const std::array<SqlValue, kStatusColumns.size()> values{int64_t{status}, StatusText(status)};
    std::optional<int64_t> condition;
    if (required_status)
        condition = int64_t{*required_status};
    // With a required status only rows currently in that status change, and the result is false
    // when none did.
    return ChangeDevicesByMac(required_status ? Sql::kSetStatusFrom : Sql::kSetStatus, mac,
                              kStatusColumns, values, condition);
}

bool CSqlManagement::SetDeviceStatus(std::string_view mac, uint32_t status) {
    return SetStatusWhere(mac, status, std::nullopt);
}

bool CSqlManagement::MarkUpgrading(std::string_view mac) {
    // Moves a device from upgrade-waiting to upgrading; false when no row with this MAC is
    // waiting.
    return SetStatusWhere(mac, kStatusUpgrading, kStatusUpgradeWaiting);
}

bool CSqlManagement::ClearUpgradeFail(std::string_view mac) {
    // Only a device whose status is upgrade-failed is set online; any other status is left as it
    // is.
    return SetStatusWhere(mac, kStatusOnline, kStatusUpgradeFailed);
}

bool CSqlManagement::IsUpgradeWaiting(std::string_view mac) {
    const std::lock_guard lock(mutex_);
    if (!database_.IsOpen())
        return false;
    CADORecordset* statement = Prepared(Sql::kHasStatus);
    if (statement == nullptr)
        return false;
    const RecordsetUse use(*statement);
    // True if any row with this MAC has the waiting status; a failed bind or a step error reads as
    // false.
    return statement->Bind(1, mac) && statement->Bind(2, int64_t{kStatusUpgradeWaiting}) &&
           statement->MoveNext() == CADORecordset::Step::kRow;
}

uint32_t CSqlManagement::GetDeviceStatus(std::string_view mac) {
    const std::lock_guard lock(mutex_);
    if (!database_.IsOpen())
        return 0;
    CADORecordset* statement = Prepared(Sql::kGetStatus);
    if (statement == nullptr)
        return 0;
    const RecordsetUse use(*statement);
    // Reads the lowest-ID row with this MAC; a closed store, a missing row and an error all return
    // 0, just as a stored status of 0 would.
    if (!statement->Bind(1, mac) || statement->MoveNext() != CADORecordset::Step::kRow)
        return 0;
    return static_cast<uint32_t>(statement->GetInt(0));
}

std::optional<DevicePage> CSqlManagement::QueryDevices(int sort_key, bool ascending,
                                                       std::string_view search, int page_size,
                                                       int page) {
    // Refused before the lock: a sort key outside kDeviceSortColumns, or a page size below 1,
    // which the page count below divides by.
    if (sort_key < 0 || sort_key >= static_cast<int>(kDeviceSortColumns.size()) || page_size < 1)
        return std::nullopt;

    // The rows are matched, counted and ordered in the list index; only the page's rows are read
    // from the table. Everything happens under one hold of the lock, so the counts and the rows
    // of one answer agree.
    const std::lock_guard lock(mutex_);
    // The index is read back from the table first if any write left it stale; if that fails, no
    // page is answered.
    if (!database_.IsOpen() || !ListIndexCurrent())
        return std::nullopt;
    CADORecordset* by_id = Prepared(Sql::kDeviceById);
    if (by_id == nullptr)
        return std::nullopt;
    // Pages count from 1, so page 3 at 20 a page starts at position 40; a page below 1 is passed
    // on as position -1.
    const int64_t first = page < 1 ? -1 : (int64_t{page} - 1) * page_size;
    const DeviceListIndex::Selection selection =
        list_.Select(sort_key, ascending, search, first, page_size);

    DevicePage result;
    // Rounds up: 45 matches at 20 a page give (45 + 19) / 20 = 3 pages, and no match gives 0.
    result.page_count = static_cast<int>((selection.matching + page_size - 1) / page_size);
    result.online_count = static_cast<int>(selection.online);
    result.devices.reserve(selection.ids.size());
    for (const int64_t id : selection.ids) {
        // One prepared statement serves every ID in turn, with one RecordsetUse per row.
        const RecordsetUse use(*by_id);
        if (!by_id->Bind(1, id) || by_id->MoveNext() != CADORecordset::Step::kRow) {
            // The index names a row the table does not have: read it back before the next query.
            list_.MarkStale();
            return std::nullopt;
        }
        result.devices.push_back(ReadDeviceRow(*by_id, 0));
    }
    return result;
}

std::optional<ap_info_stu> CSqlManagement::GetDevice(std::string_view mac) {
    const std::lock_guard lock(mutex_);
    if (!database_.IsOpen())
        return std::nullopt;
    // An empty MAC asks for the lowest-ID row of the whole table instead of a lookup.
    CADORecordset* statement = Prepared(mac.empty() ? Sql::kGetFirstDevice : Sql::kGetDevice);
    if (statement == nullptr)
        return std::nullopt;
    const RecordsetUse use(*statement);
    if (!mac.empty() && !statement->Bind(1, mac))
        return std::nullopt;
    switch (statement->MoveNext()) {
        case CADORecordset::Step::kRow:
            return ReadDeviceRow(*statement, 0);
        case CADORecordset::Step::kDone:
            // A missing device is not a failure: the caller gets ZeroRecord(), and nullopt only
            // when the store or the statement fails.
            return ZeroRecord();
        case CADORecordset::Step::kError:
            break;
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> CSqlManagement::ReadTextColumn(Sql which) {
    const std::lock_guard lock(mutex_);
    if (!database_.IsOpen())
        return std::nullopt;
    CADORecordset* statement = Prepared(which);
    if (statement == nullptr)
        return std::nullopt;
    const RecordsetUse use(*statement);
    std::vector<std::string> texts;
    for (;;) {
        const auto step = statement->MoveNext();
        if (step == CADORecordset::Step::kDone)
            return texts;
        if (step == CADORecordset::Step::kError)
            return std::nullopt;
        // Each text is trimmed of blanks; the statements return the rows in ID order.
        texts.emplace_back(TrimBlanks(statement->GetText(0)));
    }
}

std::optional<std::vector<std::string>> CSqlManagement::GetAllIp() {
    return ReadTextColumn(Sql::kAllIp);
}

std::optional<std::vector<std::string>> CSqlManagement::GetAllMac() {
    return ReadTextColumn(Sql::kAllMac);
}

std::optional<std::string> CSqlManagement::FirstMacWhere(Sql which, std::string_view mac_value) {
    // Takes no lock of its own: its callers below already hold it.
    CADORecordset* statement = Prepared(which);
    if (statement == nullptr)
        return std::nullopt;
    const RecordsetUse use(*statement);
    if (!statement->Bind(1, mac_value) || statement->MoveNext() != CADORecordset::Step::kRow)
        return std::nullopt;
    return std::string(TrimBlanks(statement->GetText(0)));
}

bool CSqlManagement::HasBridgedStation(std::string_view mac) {
    const std::lock_guard lock(mutex_);
    if (!database_.IsOpen())
        return false;
    CADORecordset* own = Prepared(Sql::kBridgeOf);
    if (own == nullptr)
        return false;
    std::string ssid_mac;
    {
        const RecordsetUse use(*own);
        if (!own->Bind(1, mac) || own->MoveNext() != CADORecordset::Step::kRow)
            return false;
        // Only column 1, ssid_mac, is needed here: a station bridged to this device carries it as
        // its bridge_mac.
        ssid_mac = std::string(TrimBlanks(own->GetText(1)));
    }
    if (NamesNoInterface(ssid_mac))
        return false;
    // True when any station row names this device's ssid_mac; the station's own MAC is not used.
    return FirstMacWhere(Sql::kStationPointingAt, ssid_mac).has_value();
}

std::optional<std::string> CSqlManagement::FindBridgePeer(std::string_view mac) {
    const std::lock_guard lock(mutex_);
    if (!database_.IsOpen())
        return std::nullopt;
    CADORecordset* own = Prepared(Sql::kBridgeOf);
    if (own == nullptr)
        return std::nullopt;
    int64_t work_mode = 0;
    std::string ssid_mac;
    std::string bridge_mac;
    {
        const RecordsetUse use(*own);
        if (!own->Bind(1, mac) || own->MoveNext() != CADORecordset::Step::kRow)
            return std::nullopt;
        // Columns follow the kBridgeOf text: work_mode, ssid_mac, bridge_mac.
        work_mode = own->GetInt(0);
        ssid_mac = std::string(TrimBlanks(own->GetText(1)));
        bridge_mac = std::string(TrimBlanks(own->GetText(2)));
    }
    // A station's peer is the access point whose wireless MAC the station is bridged to; an
    // access point's peer is a station bridged to its wireless MAC.
    if (work_mode == kModeStation) {
        if (NamesNoInterface(bridge_mac))
            return std::nullopt;
        // Searches the non-station rows for the lowest-ID one whose ssid_mac equals this station's
        // bridge_mac.
        return FirstMacWhere(Sql::kAccessPointWithSsidMac, bridge_mac);
    }
    if (NamesNoInterface(ssid_mac))
        return std::nullopt;
    // Any mode other than station is answered from the access point side, by its own ssid_mac.
    return FirstMacWhere(Sql::kStationPointingAt, ssid_mac);
}

}  // namespace brelvo::core
