// The device lists are answered from what the store keeps of every row beside the table. These
// tests hold the lists against the table itself, read through a connection of their own: after
// every kind of write, whether the write went through or was refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/store/search_match.h"
#include "raw_database.h"
#include "store_fixture.h"

namespace brelvo::test {
namespace {

using core::ap_info_stu;
using namespace std::string_literals;
using Macs = std::vector<std::string>;

// The columns the lists search and the column of each sort key, written out here so that the
// expectations do not come from the code under test.
const std::vector<std::string> kSearched{
    "ap_name",       "ip",          "mac",           "ssid",           "version",
    "work_mode_str", "channel",     "ap_type_str",   "tx_power",       "bridge_transparent_str",
    "tdmaEn_str",    "up_time_str", "ap_status_str", "secure_mode_str"};
const std::vector<std::string> kSortColumns{
    "mac",     "ip_num",      "ap_name",  "ap_type", "work_mode",          "ssid",
    "channel", "secure_mode", "tx_power", "version", "bridge_transparent", "tdmaEn",
    "up_time", "ap_status"};

// Texts sort folded; every other key sorts by number.
bool SortsAsText(int key) {
    return key == core::kSortMac || key == core::kSortName || key == core::kSortSsid ||
           key == core::kSortVersion;
}

// One row of ap_info as the table holds it.
struct TableRow {
    long long id;
    std::string mac;
    bool online;
    std::vector<std::string> searched;  // in kSearched order
    std::vector<std::string> sorted;    // in sort key order
};

std::vector<TableRow> ReadTable(const std::filesystem::path& file) {
    std::string sql = "SELECT ID,mac,ap_status";
    for (const auto& column : kSearched)
        sql += "," + column;
    for (const auto& column : kSortColumns)
        sql += "," + column;
    std::vector<TableRow> rows;
    for (const RawRow& raw : RawQuery(file, sql + " FROM ap_info")) {
        TableRow row{std::stoll(raw[0]), raw[1], raw[2] != "0", {}, {}};
        row.searched.assign(raw.begin() + 3, raw.begin() + 3 + 14);
        row.sorted.assign(raw.begin() + 17, raw.end());
        rows.push_back(row);
    }
    return rows;
}

// What a list must show: the rows in which some searched column holds the search text once
// both are folded, ordered by the sort column (texts folded, numbers by value), ties by ID.
struct ExpectedList {
    Macs macs;
    int online = 0;
};

ExpectedList Expected(std::vector<TableRow> rows, int key, bool ascending,
                      const std::string& search) {
    const std::string needle = core::FoldCase(search);
    std::erase_if(rows, [&](const TableRow& row) {
        return std::none_of(row.searched.begin(), row.searched.end(), [&](const std::string& text) {
            return core::ContainsFolded(text, needle);
        });
    });
    const bool is_text = SortsAsText(key);
    std::sort(rows.begin(), rows.end(), [&](const TableRow& a, const TableRow& b) {
        const std::string& x = a.sorted[static_cast<std::size_t>(key)];
        const std::string& y = b.sorted[static_cast<std::size_t>(key)];
        int order = 0;
        if (is_text)
            order = core::FoldCase(x).compare(core::FoldCase(y));
        else if (std::stod(x) != std::stod(y))
            order = std::stod(x) < std::stod(y) ? -1 : 1;
        if (order != 0)
            return ascending ? order < 0 : order > 0;
        return a.id < b.id;
    });
    ExpectedList list;
    for (const auto& row : rows) {
        list.macs.push_back(row.mac);
        list.online += row.online ? 1 : 0;
    }
    return list;
}

Macs MacsOf(const core::DevicePage& page) {
    Macs macs;
    for (const auto& device : page.devices)
        macs.push_back(core::RecordMac(device));
    return macs;
}

// Searches that between them reach every searched column, an upper-case one, and ones that
// match nothing or everything.
const std::vector<std::string> kSearches{
    "",    "10.0.0", "5",        "ONLINE", "upgrad", "roof", "Station", "wpa",
    "nv-", "1:",     "\xc3\xa5", "link",   "zzz",    "0",    "V2."};

class StoreListIndex : public StoreTest {
protected:
    // Every list (each sort key, both ways, each search) agrees with the table, and paging
    // through one list in small pages shows the same rows.
    void ExpectListsAgreeWithTable() {
        const std::vector<TableRow> table = ReadTable(folder_ / "data.db");
        for (int key = 0; key < 14; ++key) {
            for (const bool ascending : {true, false}) {
                for (const auto& search : kSearches) {
                    SCOPED_TRACE("key " + std::to_string(key) + (ascending ? " up" : " down") +
                                 " search '" + search + "'");
                    const ExpectedList expected = Expected(table, key, ascending, search);
                    const auto page = store().QueryDevices(key, ascending, search, 1000, 1);
                    ASSERT_TRUE(page.has_value());
                    EXPECT_EQ(MacsOf(*page), expected.macs);
                    EXPECT_EQ(page->online_count, expected.online);
                    EXPECT_EQ(page->page_count, expected.macs.empty() ? 0 : 1);
                }
            }
        }
        const ExpectedList all = Expected(table, core::kSortChannel, false, "");
        Macs paged;
        for (int page = 1; page <= static_cast<int>(all.macs.size() + 1) / 2; ++page) {
            const auto rows = store().QueryDevices(core::kSortChannel, false, "", 2, page);
            ASSERT_TRUE(rows.has_value());
            const Macs macs = MacsOf(*rows);
            paged.insert(paged.end(), macs.begin(), macs.end());
        }
        EXPECT_EQ(paged, all.macs);
    }

    void Save(const ap_info_stu& record) { ASSERT_TRUE(store().SaveDevice(record)); }
};

// Devices with many equal values, so that ties are ordered by ID under every key.
ap_info_stu FleetDevice(int n) {
    const std::vector<std::string> names{
        "roof-north", "Roof-North", "mast", "\xc3\x85ngstr\xc3\xb6m", "tower 5", "roof-north"};
    ap_info_stu r =
        Device("00:90:4c:00:00:0" + std::to_string(n), "10.0.0." + std::to_string(n % 3 + 1),
               names[n % names.size()], static_cast<uint8_t>(1 + n % 2));
    r.ap_type = static_cast<uint16_t>(n % 2 == 0 ? 267 : 2);
    r.channel = static_cast<uint8_t>(n % 3 == 0 ? 36 : 149);
    r.tx_power = static_cast<uint8_t>(20 + n % 2);
    r.secure_mode = static_cast<uint8_t>(n % 4);
    r.up_time = static_cast<uint32_t>(3600 * (n % 2));
    r.bridge_transparent = static_cast<uint8_t>(n % 2);
    r.tdmaEn = static_cast<uint8_t>(n % 3 == 1);
    core::WriteTextField(r.ssid, r.ssid_len, n % 2 ? "link-A" : "LINK-b");
    core::WriteTextField(r.version, r.version_len, n % 3 ? "V2.3.7" : "v2.3.10");
    return r;
}

struct Write {
    const char* name;
    std::function<bool(core::CSqlManagement&)> apply;
    bool succeeds;
};

TEST_F(StoreListIndex, ListsAgreeWithTheTableAfterEveryKindOfWrite) {
    for (int n = 0; n < 6; ++n)
        Save(FleetDevice(n));
    const std::string mac1 = "00:90:4c:00:00:01";
    const std::string mac2 = "00:90:4c:00:00:02";
    const std::string mac3 = "00:90:4c:00:00:03";
    const std::vector<Write> writes{
        {"a new device", [](auto& s) { return s.SaveDevice(FleetDevice(7)); }, true},
        {"a device reports other values",
         [](auto& s) {
             ap_info_stu r = FleetDevice(2);
             core::WriteTextField(r.ap_name, r.ap_name_len, "ROOF-south");
             SetIp(r.ip, "192.168.5.1");
             r.channel = 165;
             r.ap_type = 257;
             r.work_mode = 7;
             r.secure_mode = 3;
             r.tdmaEn = 1;
             return s.SaveDevice(r);
         },
         true},
        {"uptime and address", [&](auto& s) { return s.UpdateUptime(mac1, "10.0.0.200", 90061); },
         true},
        {"uptime of a device not stored",
         [](auto& s) { return s.UpdateUptime("00:90:4c:00:00:99", "10.0.0.9", 5); }, false},
        {"status offline", [&](auto& s) { return s.SetDeviceStatus(mac3, 0); }, true},
        {"status upgrade wait", [&](auto& s) { return s.SetDeviceStatus(mac1, 6); }, true},
        {"upgrading", [&](auto& s) { return s.MarkUpgrading(mac1); }, true},
        {"upgrading from another status", [&](auto& s) { return s.MarkUpgrading(mac2); }, false},
        {"status upgrade fail", [&](auto& s) { return s.SetDeviceStatus(mac2, 9); }, true},
        {"upgrade fail cleared", [&](auto& s) { return s.ClearUpgradeFail(mac2); }, true},
        {"a status device reports again", [](auto& s) { return s.SaveDevice(FleetDevice(1)); },
         true},
        {"a device deleted", [&](auto& s) { return s.DeleteDevice(mac2); }, true},
        {"a deleted device back, now last among its ties",
         [](auto& s) { return s.SaveDevice(FleetDevice(2)); }, true},
        {"a statement the store does not know",
         [](auto& s) {
             return s.ExecuteSql("UPDATE ap_info SET ap_name='by hand',channel=5 WHERE ID=1");
         },
         true},
        {"a report after it", [](auto& s) { return s.SaveDevice(FleetDevice(4)); }, true},
        {"every row deleted by a statement",
         [](auto& s) { return s.ExecuteSql("DELETE FROM ap_info"); }, true},
        {"a report into the empty table", [](auto& s) { return s.SaveDevice(FleetDevice(5)); },
         true},
    };
    ExpectListsAgreeWithTable();
    for (const auto& write : writes) {
        SCOPED_TRACE(write.name);
        EXPECT_EQ(write.apply(store()), write.succeeds);
        ExpectListsAgreeWithTable();
    }
}

// The searched texts of a row are matched one column at a time: the end of one and the start of
// the next never make a match together, whatever characters the search text holds.
TEST_F(StoreListIndex, NoMatchSpansTwoColumns) {
    ap_info_stu plain = Device("00:00:00:00:00:01", "10.0.0.7", "north");
    core::WriteTextField(plain.ssid, plain.ssid_len, "link");
    core::WriteTextField(plain.version, plain.version_len, "v1");
    Save(plain);
    // Control characters a device may put in its name, the unit separator among them.
    Save(Device("00:00:00:00:00:02", "10.0.0.8", "x\x1fy\x1ez\0w"s));
    const std::vector<std::pair<std::string, Macs>> cases{
        {"north", {"00:00:00:00:00:01"}},
        {"h10", {}},      // name, then address
        {"0.0.700", {}},  // address, then mac
        {"01link", {}},   // mac, then ssid
        {"linkv1", {}},   // ssid, then version
        {"north\x1f"
         "10",
         {}},
        {"north\x1e"
         "10",
         {}},
        {"north\n10", {}},
        {"north\0"
         "10"s,
         {}},
        {"x\x1fy", {"00:00:00:00:00:02"}},
        {"\x1f", {"00:00:00:00:00:02"}},
        {"\x1e"
         "z",
         {"00:00:00:00:00:02"}},
        {"z\0"
         "w"s,
         {"00:00:00:00:00:02"}},
        {"w\x1f"
         "10",
         {}},
    };
    for (const auto& [search, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(search));
        const auto page = store().QueryDevices(core::kSortMac, true, search, 30, 1);
        ASSERT_TRUE(page.has_value());
        EXPECT_EQ(MacsOf(*page), expected);
    }
}

// Folding and literal characters in every searched column, including the texts the store makes
// (a status set after the save, an uptime set by a heartbeat).
TEST_F(StoreListIndex, FoldingAndLiteralCharactersAfterEveryWrite) {
    ap_info_stu r = Device("0A:00:00:00:00:01", "10.0.0.1", "\xce\x91\xce\xa3\xce\xa9 50%");  // ΑΣΩ
    core::WriteTextField(r.ssid, r.ssid_len, "A_b\\c'd\"");
    core::WriteTextField(r.version, r.version_len, "caf\xc3\x89");  // cafÉ
    Save(r);
    ASSERT_TRUE(store().SetDeviceStatus("0A:00:00:00:00:01", 4));
    ASSERT_TRUE(store().UpdateUptime("0A:00:00:00:00:01", "10.0.0.1", 90061));
    Save(Device("00:00:00:00:00:02", "10.0.0.2", "other 5%"));
    const std::vector<std::pair<std::string, Macs>> cases{
        {"\xce\xb1\xcf\x83\xcf\x89", {"0A:00:00:00:00:01"}},  // ασω
        {"0a:00", {"0A:00:00:00:00:01"}},
        {"50%", {"0A:00:00:00:00:01"}},
        {"%", {"00:00:00:00:00:02", "0A:00:00:00:00:01"}},
        {"a_B\\C'D\"", {"0A:00:00:00:00:01"}},
        {"a%b", {}},
        {"_", {"0A:00:00:00:00:01"}},
        {"CAF\xc3\xa9", {"0A:00:00:00:00:01"}},  // CAFé
        {"RESTARTING", {"0A:00:00:00:00:01"}},
        {"online", {"00:00:00:00:00:02"}},
        {"1 1:1:1", {"0A:00:00:00:00:01"}},
    };
    for (const auto& [search, expected] : cases) {
        SCOPED_TRACE(search);
        const auto page = store().QueryDevices(core::kSortMac, true, search, 30, 1);
        ASSERT_TRUE(page.has_value());
        EXPECT_EQ(MacsOf(*page), expected);
    }
}

// Writes the database refuses (here by triggers) change nothing in the lists either.
TEST_F(StoreListIndex, RefusedWritesLeaveTheListsAsTheTableIs) {
    for (int n = 0; n < 4; ++n)
        Save(FleetDevice(n));
    for (const char* trigger : {
             "CREATE TRIGGER refuse_insert BEFORE INSERT ON ap_info WHEN NEW.mac LIKE '%:09' "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END",
             "CREATE TRIGGER refuse_name BEFORE UPDATE ON ap_info WHEN NEW.ap_name = 'refused' "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END",
             "CREATE TRIGGER refuse_uptime BEFORE UPDATE ON ap_info WHEN NEW.up_time = 4242 "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END",
             "CREATE TRIGGER refuse_status BEFORE UPDATE ON ap_info WHEN NEW.ap_status = 8 "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END",
             "CREATE TRIGGER refuse_delete BEFORE DELETE ON ap_info WHEN OLD.mac LIKE '%:03' "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END",
         })
        ASSERT_TRUE(store().ExecuteSql(trigger));
    ExpectListsAgreeWithTable();

    const std::vector<Write> refused{
        {"a new device", [](auto& s) { return s.SaveDevice(FleetDevice(9)); }, false},
        {"a device reports again",
         [](auto& s) {
             ap_info_stu r = FleetDevice(1);
             core::WriteTextField(r.ap_name, r.ap_name_len, "refused");
             r.channel = 100;
             return s.SaveDevice(r);
         },
         false},
        {"uptime", [](auto& s) { return s.UpdateUptime("00:90:4c:00:00:01", "10.9.9.9", 4242); },
         false},
        {"status", [](auto& s) { return s.SetDeviceStatus("00:90:4c:00:00:02", 8); }, false},
        {"delete", [](auto& s) { return s.DeleteDevice("00:90:4c:00:00:03"); }, false},
        {"a write that goes through after them",
         [](auto& s) { return s.SetDeviceStatus("00:90:4c:00:00:02", 0); }, true},
    };
    for (const auto& write : refused) {
        SCOPED_TRACE(write.name);
        EXPECT_EQ(write.apply(store()), write.succeeds);
        ExpectListsAgreeWithTable();
    }
    EXPECT_TRUE(store().QueryDevices(core::kSortMac, true, "refused", 30, 1)->devices.empty());
    EXPECT_TRUE(store().QueryDevices(core::kSortMac, true, "10.9.9.9", 30, 1)->devices.empty());
}

}  // namespace
}  // namespace brelvo::test
