// The configuration dialog's tabs typed into by field name: which names are settings, the
// order the tabs react in, values a device cannot take, and what Save then collects.
#include "core/rules/configure_fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/protocol/packet.h"
#include "core/rules/wireless/channel_tables.h"
#include "test_bytes.h"

namespace brelvo::core {
namespace {

using test::BytesOfObject;
using test::Hex;
using Values = std::vector<FieldAssignment>;

// A device in the United States whose settings every list of its tabs offers.
ap_info_stu Device(uint16_t model, bool five_ghz, uint8_t work_mode = kModeAccessPoint) {
    // Starts from a zeroed record and fills enough for every tab to open with valid current
    // values: one enabled radio on 2.4 or 5 GHz with a matching mode, bandwidth and channel,
    // WPA2-PSK with a key, and VLAN IDs of 1. tx_power_min and tx_power_max bound the power field,
    // which is why a typed 30 later fails with the range 1-27.
    ap_info_stu r = ZeroRecord();
    SetRecordMac(r, "00:90:4c:77:00:02");
    r.ap_type = model;
    r.work_mode = work_mode;
    r.ip_mode = 1;
    const uint8_t ip[4] = {192, 168, 77, 2};
    const uint8_t mask[4] = {255, 255, 255, 0};
    const uint8_t gateway[4] = {192, 168, 77, 1};
    std::memcpy(r.ip, ip, 4);
    std::memcpy(r.ip_mask, mask, 4);
    std::memcpy(r.ip_gateway, gateway, 4);
    WriteTextField(r.ap_name, r.ap_name_len, "North-Tower");
    r.rf_count = 1;
    r.rf_en = 1;
    r.rf_type = five_ghz ? 1 : 0;
    r.country_code = 1;  // "US"
    r.network_mode = static_cast<uint8_t>(five_ghz ? int{kMode11an} : int{kMode11g});
    r.bandwidth = five_ghz ? kBandwidth40 : kBandwidth20;
    r.expand_channel = five_ghz ? 0 : kExtensionNone;
    r.channel = five_ghz ? 36 : 6;
    r.tx_power = 20;
    r.tx_power_min = 1;
    r.tx_power_max = 27;
    r.ssid_count = 1;
    r.ssid_rf_type = r.rf_type;
    WriteTextField(r.ssid, r.ssid_len, "backhaul");
    r.secure_mode = kSecureWpa2Psk;
    r.wpapsk_auth_type = 1;
    WriteTextField(r.wpapsk_key_value, r.wpapsk_key_len, "secret-key");
    r.wpapsk_key_time = 3600;
    r.vlan_id = 1;
    r.vlan_id_wlan = 1;
    r.vlan_pvid = 1;
    return r;
}

// Result of one typing pass: problem holds the field refused while typing, and plan defaults to a
// successful empty SavePlan so it is valid even when typing stopped early.
struct Typed {
    std::optional<FieldProblem> problem;
    Collected<SavePlan> plan{SavePlan{}};
};

// Opens the forms from the record and types the values in; only when every value was accepted does
// it collect the forms and plan the save for the record's model. stored_ips goes to the
// collectors, which use it for the duplicate-address check.
Typed TypeAndSave(const ap_info_stu& record, const Values& values,
                  const std::vector<std::string>& stored_ips = {}) {
    ConfigurationForms forms = OpenConfigurationForms(record);
    Typed typed;
    typed.problem = TypeIntoForms(record, values, forms);
    if (!typed.problem)
        typed.plan = CollectAndPlanSave(record.ap_type, CollectorsOf(record, forms, stored_ips));
    return typed;
}

// Lists each step's message code in plan order, which the tests compare to pin the order requests
// go out in.
std::vector<uint16_t> Messages(const SavePlan& plan) {
    std::vector<uint16_t> messages;
    for (const SaveStep& step : plan.steps)
        messages.push_back(step.request.message);
    return messages;
}

TEST(ConfigureFields, NamesAreTheListingsKeysSplitIntoSettingsAndReportedValues) {
    // Names match exactly, so case matters: SSID is unknown while ssid is a setting. Report-only
    // names are listing keys that can be shown but not set.
    for (const char* name : {"ssid", "channel", "country_code", "tx_power", "secure_mode",
                             "wpapsk_key_value", "vlan_en", "vlan_id", "restart_en", "restart_time",
                             "ip", "ip_mask", "ip_gateway", "ap_name", "wl_dfs"})
        EXPECT_EQ(KindOfField(name), FieldKind::kSetting) << name;
    for (const char* name : {"mac", "ap_type_str", "up_time", "version", "tx_power_min",
                             "bridge_transparent", "tdmaEn", "ssid_mac", "rf_type"})
        EXPECT_EQ(KindOfField(name), FieldKind::kReportOnly) << name;
    EXPECT_EQ(KindOfField("SSID"), FieldKind::kUnknown);
    EXPECT_EQ(KindOfField("power"), FieldKind::kUnknown);

    // CheckFieldNames reports the bad name with its reason, and refuses report-only names as well
    // as unknown ones.
    EXPECT_EQ(CheckFieldNames(Values{{"ssid", "a"}, {"colour", "red"}}, false),
              (FieldProblem{"colour", "unknown field"}));
    EXPECT_EQ(CheckFieldNames(Values{{"tdmaEn", "1"}}, false)->field, "tdmaEn");
    // One device's own address may not go to several devices; the rest may.
    for (const char* address : {"ip", "ip_mask", "ip_gateway", "ip_dns1", "ip_dns2"}) {
        EXPECT_FALSE(CheckFieldNames(Values{{address, "10.0.0.1"}}, false)) << address;
        EXPECT_EQ(CheckFieldNames(Values{{address, "10.0.0.1"}}, true)->field, address);
    }
    EXPECT_FALSE(CheckFieldNames(Values{{"ssid", "a"}, {"wpa_radius_ip", "10.0.0.1"}}, true));
}

TEST(ConfigureFields, TheDevicesOwnValuesChangeNothingEvenWhereItsModelHasNoControl) {
    const ap_info_stu record = Device(1, true);
    // What a listing of this device holds, including fields a model 1 has no control for.
    const Values own{{"ssid", "backhaul"},      {"channel", "36"},
                     {"country_code", "1"},     {"network_mode", "1"},
                     {"bandwidth", "1"},        {"expand_channel", "0"},
                     {"tx_power", "20"},        {"secure_mode", "3"},
                     {"wpapsk_auth_type", "1"}, {"vlan_en", "0"},
                     {"vlan_pvid", "1"},        {"vlan_id_lan3", "0"},
                     {"wl_dfs", "0"},           {"wep_key_value0", ""},
                     {"ip", "192.168.77.2"},    {"ap_name", "North-Tower"},
                     {"restart_time", "0"},     {"country_code", "US"}};
    // Typing the values the device already has passes even for fields model 1 has no control for,
    // and country_code is taken both as the code 1 and as US. With nothing changed, the plan has
    // no steps and no wait.
    const Typed typed = TypeAndSave(record, own);
    ASSERT_FALSE(typed.problem) << typed.problem->field << ": " << typed.problem->reason;
    ASSERT_TRUE(typed.plan.ok()) << typed.plan.failure().message;
    EXPECT_TRUE(typed.plan.output().steps.empty());
    EXPECT_FALSE(typed.plan.output().wait);
}

TEST(ConfigureFields, NameSsidAndChannelBecomeTheNameAndWirelessRequestsWithOnlyThoseBytes) {
    const ap_info_stu record = Device(14, true);
    // The requests go out as name then wireless, though channel is typed first.
    const Typed typed =
        TypeAndSave(record, Values{{"channel", "149"}, {"ssid", "relay"}, {"ap_name", "Silo"}});
    ASSERT_FALSE(typed.problem) << typed.problem->reason;
    ASSERT_TRUE(typed.plan.ok()) << typed.plan.failure().message;
    const SavePlan& plan = typed.plan.output();
    ASSERT_EQ(Messages(plan), (std::vector<uint16_t>{kMsgSetName, kMsgSetWireless}));
    EXPECT_EQ(plan.steps[0].request.payload,
              Hex("53 69 6c 6f 00000000 00000000 00000000 00000000 00000000 00000000 00000000 04"));

    // The expected wireless payload is the record with the same two edits, serialized as its
    // radio_block slice, so every other radio byte must keep the device's current value.
    ap_info_stu expected = record;
    expected.channel = 149;
    WriteTextField(expected.ssid, expected.ssid_len, "relay");
    std::vector<uint8_t> payload = BytesOfObject(SliceOf<radio_block>(expected));
    // Model 14 sends its DFS switch (off) in the 14 bytes after the radio block.
    const std::vector<uint8_t> tail(14, 0);
    payload.insert(payload.end(), tail.begin(), tail.end());
    EXPECT_EQ(plan.steps[1].request.payload, payload);
}

TEST(ConfigureFields, ChoicesFollowTheListsTheCountryAndBandwidthLeaveWhateverTheOrderGiven) {
    // Italy allows 36 to 48 on 5 GHz: a channel typed before the country still goes in after.
    const ap_info_stu record = Device(1, true);
    Typed typed = TypeAndSave(record, Values{{"channel", "44"}, {"country_code", "IT"}});
    ASSERT_FALSE(typed.problem) << typed.problem->reason;
    ASSERT_TRUE(typed.plan.ok());
    ASSERT_EQ(Messages(typed.plan.output()), (std::vector<uint16_t>{kMsgSetWireless}));
    const auto& payload = typed.plan.output().steps[0].request.payload;
    // The payload starts at rf_count, so a field's index in it is its record offset minus that of
    // rf_count.
    const std::size_t radio = offsetof(ap_info_stu, rf_count);
    EXPECT_EQ(payload[offsetof(ap_info_stu, country_code) - radio], 4);  // "IT"
    EXPECT_EQ(payload[offsetof(ap_info_stu, channel) - radio], 44);

    // The numeric code 4 selects Italy too, so 149 typed afterwards is checked against Italy's
    // list and refused, the reason listing the channels on offer.
    typed = TypeAndSave(record, Values{{"country_code", "4"}, {"channel", "149"}});
    ASSERT_TRUE(typed.problem);
    EXPECT_EQ(*typed.problem,
              (FieldProblem{"channel", "149 is not offered here (offered: 0, 36, 40, 44, 48)"}));

    // A code of the code table without a row of the country list is no choice of the list.
    typed = TypeAndSave(record, Values{{"country_code", "43"}});
    EXPECT_EQ(typed.problem->field, "country_code");

    // 80 MHz is offered to model 14 only in 11ac: the mode goes in first.
    const ap_info_stu dfs_model = Device(14, true);
    // Here network_mode 2 goes in before bandwidth even though it is typed after, so bandwidth 3
    // is on offer; without the mode it is refused.
    typed = TypeAndSave(dfs_model, Values{{"bandwidth", "3"}, {"network_mode", "2"}});
    ASSERT_FALSE(typed.problem) << typed.problem->reason;
    typed = TypeAndSave(dfs_model, Values{{"bandwidth", "3"}});
    EXPECT_EQ(typed.problem->field, "bandwidth");
}

TEST(ConfigureFields, ValuesTheModelOrTheDevicesModeHasNoControlForAreRefused) {
    struct Case {
        ap_info_stu record;
        Values values;
        std::string field;
    };
    // Each case names the field that must be refused. Where an earlier value in the same case is
    // accepted, such as vlan_en 1 on model 1, the refusal is shown to come from the later field.
    const Case cases[] = {
        {Device(1, true), {{"wl_dfs", "1"}}, "wl_dfs"},
        {Device(1, true), {{"vlan_en", "1"}, {"vlan_pvid", "5"}}, "vlan_pvid"},
        {Device(14, true), {{"vlan_en", "1"}, {"vlan_id_lan", "5"}}, "vlan_id_lan"},
        {Device(13, true), {{"vlan_en", "1"}}, "vlan_en"},
        // Model 12 has neither WEP nor WPA enterprise.
        {Device(12, false), {{"secure_mode", "1"}}, "secure_mode"},
        // A station takes its radio from its access point; its VLAN is not its own either.
        {Device(1, false, kModeStation), {{"ssid", "other"}}, "ssid"},
        {Device(1, false, kModeStation), {{"vlan_en", "1"}}, "vlan_en"},
        // In WISP mode the country and channel are the uplink's.
        {Device(1, false, kModeWisp), {{"channel", "11"}}, "channel"},
        // Fields of a security mode not chosen are hidden.
        {Device(1, false), {{"wep_key_value0", "abcde"}}, "wep_key_value0"},
        {Device(1, false), {{"wpa_key", "radius"}}, "wpa_key"},
        {Device(1, false), {{"secure_mode", "2"}, {"wpapsk_auth_type", "2"}}, "wpapsk_auth_type"},
        // Fields behind a box that is clear are disabled.
        {Device(1, false), {{"vlan_id", "20"}}, "vlan_id"},
        {Device(1, false), {{"restart_time", "210"}}, "restart_time"},
        // Text the field itself refuses.
        {Device(1, false), {{"tx_power", "2O"}}, "tx_power"},
        {Device(1, false), {{"ssid", std::string(33, 's')}}, "ssid"},
        {Device(1, false), {{"ip_gateway", "192.168.77.300"}}, "ip_gateway"},
        {Device(1, false), {{"ssid_hide", "yes"}}, "ssid_hide"},
        {Device(1, false), {{"report", "1"}}, "report"},
    };
    for (const Case& c : cases) {
        // Typing stops at the refusal, so no plan is collected for any of these cases.
        const Typed typed = TypeAndSave(c.record, c.values);
        ASSERT_TRUE(typed.problem) << c.field;
        EXPECT_EQ(typed.problem->field, c.field) << typed.problem->reason;
    }
    // A station of model 14 keeps its VLAN settings editable, and DFS is never locked.
    const Typed station = TypeAndSave(Device(14, true, kModeStation),
                                      Values{{"vlan_en", "1"}, {"vlan_id", "20"}, {"wl_dfs", "1"}});
    EXPECT_FALSE(station.problem) << station.problem->reason;
}

TEST(ConfigureFields, TheSecurityModeShowsItsFieldsBeforeTheyAreTyped) {
    const ap_info_stu record = Device(1, false);
    // The WEP fields are typed before secure_mode and are still accepted, because the security
    // mode goes in first and its fields are showing when they are typed.
    const Typed typed = TypeAndSave(record, Values{{"wep_key_value2", "a1b2c3d4e5"},
                                                   {"wep_key_type2", "1"},
                                                   {"wep_key_index", "3"},
                                                   {"secure_mode", "1"}});
    ASSERT_FALSE(typed.problem) << typed.problem->reason;
    ASSERT_TRUE(typed.plan.ok()) << typed.plan.failure().message;
    ap_info_stu expected = record;
    expected.secure_mode = kSecureWep;
    expected.wep_key_index = 3;
    expected.wep_key_type2 = 1;
    WriteTextField(expected.wep_key_value2, expected.wep_key_len2, "a1b2c3d4e5");
    // For model 1 the wireless payload is the radio slice alone, with no bytes after it.
    EXPECT_EQ(typed.plan.output().steps.at(0).request.payload,
              BytesOfObject(SliceOf<radio_block>(expected)));
}

TEST(ConfigureFields, TheRulesOfTheTabsStillDecide) {
    const ap_info_stu record = Device(1, false);
    struct Case {
        Values values;
        std::string message;
    };
    const Case cases[] = {
        {{{"ssid", ""}}, "The ssid can not be empty!"},
        {{{"tx_power", "30"}}, "Power value range:1-27"},
        {{{"restart_en", "1"}, {"restart_time", "24:00"}, {"restart_type", "2"}},
         "The time is error!"},
        {{{"vlan_en", "1"}, {"vlan_id", "4095"}}, "VLAN range:1-4094"},
        {{{"ip", "192.168.77.3"}}, "The ip address is already in use, please respecify!"},
    };
    for (const Case& c : cases) {
        const Typed typed = TypeAndSave(record, c.values, {"192.168.77.2", "192.168.77.3"});
        ASSERT_FALSE(typed.problem) << typed.problem->reason;
        ASSERT_FALSE(typed.plan.ok()) << c.message;
        EXPECT_EQ(typed.plan.failure().message, c.message);
    }
}

TEST(ConfigureFields, AScheduleAndAVlanAndANewAddressGoOutInTheDialogsOrder) {
    const ap_info_stu record = Device(1, false);
    // The values are typed with the address first, yet the requests still go out as timed reboot,
    // VLAN, then address.
    const Typed typed = TypeAndSave(record, Values{{"ip", "192.168.77.40"},
                                                   {"restart_type", "34"},
                                                   {"restart_time", "210"},
                                                   {"restart_en", "1"},
                                                   {"vlan_id", "20"},
                                                   {"vlan_en", "1"}});
    ASSERT_FALSE(typed.problem) << typed.problem->reason;
    ASSERT_TRUE(typed.plan.ok()) << typed.plan.failure().message;
    const SavePlan& plan = typed.plan.output();
    // In the schedule payload the day value 34 shows as 0x22 and 210 minutes (03:30) as 0xD2 with
    // a zero high byte; in the VLAN payload, ID 20 shows as 14 00, low byte first.
    ASSERT_EQ(Messages(plan), (std::vector<uint16_t>{kMsgSetTimedReboot, kMsgSetVlan, kMsgSetIp}));
    // Monday and Friday at 03:30.
    EXPECT_EQ(plan.steps[0].request.payload, Hex("01 22 d2 00"));
    // On, management VLAN 20, WLAN 1, LAN 0, and the go-ahead for the new address.
    EXPECT_EQ(plan.steps[1].request.payload, Hex("01 00 1400 0100 0000 0100"));
    EXPECT_EQ(plan.steps[2].request.payload,
              Hex("01 c0a84d28 ffffff00 c0a84d01 00000000 00000000 00"));
    EXPECT_EQ(plan.steps[2].note_new_ip, "192.168.77.40");
    EXPECT_EQ(plan.wait, (WaitPopupSettings{60, false, 3}));

    // All seven days are "Everyday", and the time may be given as hours and minutes.
    const Typed every_day = TypeAndSave(
        record, Values{{"restart_en", "1"}, {"restart_time", "23:59"}, {"restart_type", "254"}});
    ASSERT_TRUE(every_day.plan.ok()) << every_day.plan.failure().message;
    // 23:59 becomes 23*60+59 = 1439 minutes, 0x059F, written low byte first as 9f 05; 254 (0xFE)
    // is the day value for every day.
    EXPECT_EQ(every_day.plan.output().steps.at(0).request.payload, Hex("01 fe 9f 05"));
}

}  // namespace
}  // namespace brelvo::core
