// The device table (ap_info): saves from the engine, status changes, the list pages' queries
// and the bridge lookups.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/protocol/address_text.h"
#include "core/protocol/value_texts.h"
#include "core/store/ap_info_table.h"
#include "core/store/sort_run.h"
#include "core/store/sql_management.h"
#include "core/store/sql_statements.h"
#include "core/support/text_codec.h"

namespace brelvo::core {

namespace {

// A MAC text that names no interface: a device whose report left it zero has no bridge peer,
// however many other devices carry a zero MAC too.
bool NamesNoInterface(std::string_view mac_text) {
    return mac_text.empty() || mac_text == "00:00:00:00:00:00";
}

}  // namespace

bool CSqlManagement::SaveDevice(const ap_info_stu& record) {
    // The texts are made before the lock is taken, so the engine's workers hold it briefly.
    const std::vector<SqlValue> values = DeviceRowValues(record);
    const std::string mac = RecordMac(record);

    const std::lock_guard lock(mutex_);
    if (!database_.IsOpen())
        return false;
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
        if (step == CADORecordset::Step::kRow)
            id = find->GetInt(0);
    }
    CADORecordset* write = Prepared(id ? Sql::kUpdateDevice : Sql::kInsertDevice);
    if (write == nullptr)
        return false;
    const RecordsetUse use(*write);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!write->BindValue(static_cast<int>(i + 1), values[i]))
            return false;
    }
    if (id && !write->Bind(static_cast<int>(values.size() + 1), *id))
        return false;
    return write->Execute();
}

bool CSqlManagement::DeleteDevice(std::string_view mac) {
    return ExecuteWithRetries(Sql::kDeleteDevice, mac);
}

bool CSqlManagement::UpdateUptime(std::string_view mac, std::string_view ip, uint32_t up_time) {
    const std::string up_time_text = UptimeText(up_time);
    const double ip_number = IpTextToNumber(ip);

    const std::lock_guard lock(mutex_);
    if (!database_.IsOpen())
        return false;
    CADORecordset* statement = Prepared(Sql::kUpdateUptime);
    if (statement == nullptr)
        return false;
    const RecordsetUse use(*statement);
    const bool bound = statement->Bind(1, mac) && statement->Bind(2, int64_t{up_time}) &&
                       statement->Bind(3, up_time_text) && statement->Bind(4, ip) &&
                       statement->Bind(5, ip_number);
    return bound && statement->Execute() && database_.RowsAffected() > 0;
}

bool CSqlManagement::SetStatusWhere(std::string_view mac, uint32_t status,
                                    std::optional<uint32_t> required_status) {
    const std::string status_text = StatusText(status);

    const std::lock_guard lock(mutex_);
    if (!database_.IsOpen())
        return false;
    CADORecordset* statement = Prepared(required_status ? Sql::kSetStatusFrom : Sql::kSetStatus);
    if (statement == nullptr)
        return false;
    const RecordsetUse use(*statement);
    bool bound = statement->Bind(1, mac) && statement->Bind(2, int64_t{status}) &&
                 statement->Bind(3, status_text);
    if (required_status)
        bound = bound && statement->Bind(4, int64_t{*required_status});
    return bound && statement->Execute() && database_.RowsAffected() > 0;
}

bool CSqlManagement::SetDeviceStatus(std::string_view mac, uint32_t status) {
    return SetStatusWhere(mac, status, std::nullopt);
}

bool CSqlManagement::MarkUpgrading(std::string_view mac) {
    return SetStatusWhere(mac, kStatusUpgrading, kStatusUpgradeWaiting);
}

bool CSqlManagement::ClearUpgradeFail(std::string_view mac) {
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
    if (!statement->Bind(1, mac) || statement->MoveNext() != CADORecordset::Step::kRow)
        return 0;
    return static_cast<uint32_t>(statement->GetInt(0));
}

std::optional<DevicePage> CSqlManagement::QueryDevices(int sort_key, bool ascending,
                                                       std::string_view search, int page_size,
                                                       int page) {
    if (sort_key < 0 || sort_key >= static_cast<int>(kDeviceSortColumns.size()) || page_size < 1)
        return std::nullopt;
    const bool searching = !search.empty();
    const bool text_key = kDeviceSortColumns[sort_key].is_text;

    const std::lock_guard lock(mutex_);
    if (!database_.IsOpen())
        return std::nullopt;
    CADORecordset* scan = PreparedScan(sort_key, searching);
    CADORecordset* by_id = Prepared(Sql::kDeviceById);
    if (scan == nullptr || by_id == nullptr)
        return std::nullopt;

    // One pass over the matching rows takes their sort values and counts them; the page is
    // picked from those and only its rows are read whole. A full sort of every row by the
    // database costs more than the whole rest of the query. Everything happens under one hold
    // of the lock, so the counts and the rows of one answer agree.
    DevicePage result;
    SortRun run(ascending);
    {
        const RecordsetUse use(*scan);
        if (searching && !scan->Bind(1, search))
            return std::nullopt;
        for (;;) {
            const auto step = scan->MoveNext();
            if (step == CADORecordset::Step::kDone)
                break;
            if (step == CADORecordset::Step::kError)
                return std::nullopt;
            if (scan->GetInt(1) != 0)
                ++result.online_count;
            if (text_key)
                run.AddText(scan->GetInt(0), scan->GetText(2));
            else
                run.AddNumber(scan->GetInt(0), scan->GetDouble(2));
        }
    }
    const int64_t matching = static_cast<int64_t>(run.size());
    result.page_count = static_cast<int>((matching + page_size - 1) / page_size);
    if (page < 1)
        return result;
    const std::vector<int64_t> page_ids = run.Slice((int64_t{page} - 1) * page_size, page_size);
    result.devices.reserve(page_ids.size());
    for (const int64_t id : page_ids) {
        const RecordsetUse use(*by_id);
        if (!by_id->Bind(1, id) || by_id->MoveNext() != CADORecordset::Step::kRow)
            return std::nullopt;
        result.devices.push_back(ReadDeviceRow(*by_id, 0));
    }
    return result;
}

std::optional<ap_info_stu> CSqlManagement::GetDevice(std::string_view mac) {
    const std::lock_guard lock(mutex_);
    if (!database_.IsOpen())
        return std::nullopt;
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
        ssid_mac = std::string(TrimBlanks(own->GetText(1)));
    }
    if (NamesNoInterface(ssid_mac))
        return false;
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
        work_mode = own->GetInt(0);
        ssid_mac = std::string(TrimBlanks(own->GetText(1)));
        bridge_mac = std::string(TrimBlanks(own->GetText(2)));
    }
    // A station's peer is the access point whose wireless MAC the station is bridged to; an
    // access point's peer is a station bridged to its wireless MAC.
    if (work_mode == kModeStation) {
        if (NamesNoInterface(bridge_mac))
            return std::nullopt;
        return FirstMacWhere(Sql::kAccessPointWithSsidMac, bridge_mac);
    }
    if (NamesNoInterface(ssid_mac))
        return std::nullopt;
    return FirstMacWhere(Sql::kStationPointingAt, ssid_mac);
}

}  // namespace brelvo::core
