/*
 * Maps the store's column names onto the configuration dialog's tab controls and types a device's
 * listed values into them. A static table ties each setting name to a rank, a reader of the value
 * the device reported, and a typer from form_typing. TypeIntoForms checks the names, drops values
 * equal to the report, sorts the rest by rank and types them in that order through one Typing over
 * the forms. The forms must first come from OpenConfigurationForms for the same record.
 * CollectorsOf then builds the save steps, which hold record and forms by reference.
 */
#include "core/rules/configure_fields.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "core/protocol/address_text.h"
#include "core/protocol/model_features.h"
#include "core/rules/form_typing.h"
#include "core/rules/wireless/channel_tables.h"
#include "core/support/text_codec.h"

namespace brelvo::core {

namespace {

using namespace form_typing;
using Record = const ap_info_stu&;
using Typer = std::function<Refusal(Typing&, std::string_view)>;

// Values are typed in by rank, lowest first, because the lists of the later ones follow them;
// within a rank in the order given.
enum Rank {
    // Values no other control depends on take the lowest rank and go in first.
    kRankText = 10,
    // The unnumbered members count on from 20: network mode 21, bandwidth 22, DFS 23, channel 24,
    // extension channel 25. Each is typed only after the lists it depends on have been rebuilt.
    kRankCountry = 20,
    kRankNetworkMode,
    kRankBandwidth,
    kRankDfs,
    kRankChannel,
    kRankExtensionChannel,
    // Security mode is 30 and its fields 31, so the mode's page is shown before they are typed.
    // Likewise the switches (40) come before the fields they unlock (41).
    kRankSecurityMode = 30,
    kRankSecurityFields,
    kRankSwitches = 40,
    kRankSwitchedFields,
};

// One row of the setting table. Exactly one of number and text is set, and SameAsReported compares
// by text whenever text is set.
struct FieldEntry {
    std::string_view name;
    int rank;
    // What the device reported: a number, or else a text.
    long long (*number)(Record);
    // Set for fields the device reports as text, such as names, keys and dotted addresses.
    std::string (*text)(Record);
    // Writes the value into the forms through a Typing, or returns the refusal text.
    Typer type;
};

// Widens any reported integer member to long long, so every numeric comparison uses one type.
template <typename T>
long long Number(T value) {
    return static_cast<long long>(value);
}

// Reads a fixed-size char array using the record's separate length byte, rather than relying on a
// terminator.
template <std::size_t N>
std::string Text(const char (&field)[N], uint8_t length) {
    return ReadTextField(field, length);
}

// Leaves text null, so the field is compared as a number.
FieldEntry NumberField(std::string_view name, int rank, long long (*reported)(Record), Typer type) {
    return {name, rank, reported, nullptr, std::move(type)};
}

FieldEntry TextField(std::string_view name, int rank, std::string (*reported)(Record), Typer type) {
    return {name, rank, nullptr, reported, std::move(type)};
}

// All five IP-tab addresses share the text rank. The lambda binds which IpTabFields member
// receives the value.
FieldEntry AddressField(std::string_view name, std::string (*reported)(Record),
                        std::u16string IpTabFields::*field) {
    return TextField(name, kRankText, reported, [field](Typing& t, std::string_view value) {
        return TypeAddress(t, field, value);
    });
}

// The key number (0 to 3) is bound into the typer, which indexes the WEP key arrays with it.
FieldEntry WepKeyField(std::string_view name, std::size_t key, std::string (*reported)(Record)) {
    return TextField(name, kRankSecurityFields, reported, [key](Typing& t, std::string_view value) {
        return TypeWepKey(t, key, value);
    });
}

FieldEntry WepFormatField(std::string_view name, std::size_t key, long long (*reported)(Record)) {
    return NumberField(
        name, kRankSecurityFields, reported,
        [key](Typing& t, std::string_view value) { return TypeWepFormat(t, key, value); });
}

// The shown predicate runs at typing time against the record's model. A model without that VLAN
// row therefore refuses the field rather than the table omitting it.
FieldEntry VlanIdField(std::string_view name, long long (*reported)(Record),
                       bool (*shown)(const VlanRows&), std::u16string VlanTabInput::*field) {
    return NumberField(name, kRankSwitchedFields, reported,
                       [shown, field](Typing& t, std::string_view value) {
                           // VlanRowsOf is taken from the record's ap_type, not from the forms.
                           return TypeVlanId(t, shown(VlanRowsOf(t.record.ap_type)), field, value);
                       });
}

// The management and wireless identifiers are offered on every model that has the VLAN tab at all.
bool EveryModel(const VlanRows&) {
    return true;
}

// A function-local static, built on first use and shared afterwards. FindField returns the first
// entry with a name, so the names must stay unique.
const std::vector<FieldEntry>& SettingFields() {
    static const std::vector<FieldEntry> fields{
        AddressField(
            "ip", [](Record r) { return IpBytesToText(r.ip); }, &IpTabFields::address),
        AddressField(
            "ip_mask", [](Record r) { return IpBytesToText(r.ip_mask); }, &IpTabFields::mask),
        AddressField(
            "ip_gateway", [](Record r) { return IpBytesToText(r.ip_gateway); },
            &IpTabFields::gateway),
        AddressField(
            "ip_dns1", [](Record r) { return IpBytesToText(r.ip_dns1); },
            &IpTabFields::primary_dns),
        AddressField(
            "ip_dns2", [](Record r) { return IpBytesToText(r.ip_dns2); },
            &IpTabFields::secondary_dns),
        TextField(
            "ap_name", kRankText, [](Record r) { return Text(r.ap_name, r.ap_name_len); },
            TypeName),

        TextField(
            "ssid", kRankText, [](Record r) { return Text(r.ssid, r.ssid_len); }, TypeSsid),
        NumberField(
            "ssid_hide", kRankText, [](Record r) { return Number(r.ssid_hide); }, TypeHideSsid),
        NumberField(
            "tx_power", kRankText, [](Record r) { return Number(r.tx_power); }, TypeTxPower),
        NumberField(
            "country_code", kRankCountry, [](Record r) { return Number(r.country_code); },
            TypeCountry),
        NumberField(
            "network_mode", kRankNetworkMode, [](Record r) { return Number(r.network_mode); },
            TypeNetworkMode),
        NumberField(
            "bandwidth", kRankBandwidth, [](Record r) { return Number(r.bandwidth); },
            TypeBandwidth),
        NumberField(
            "wl_dfs", kRankDfs, [](Record r) { return Number(r.wl_dfs); }, TypeDfs),
        NumberField(
            "channel", kRankChannel, [](Record r) { return Number(r.channel); }, TypeChannel),
        NumberField(
            "expand_channel", kRankExtensionChannel,
            [](Record r) { return Number(r.expand_channel); }, TypeExtensionChannel),

        NumberField(
            "secure_mode", kRankSecurityMode, [](Record r) { return Number(r.secure_mode); },
            TypeSecurityMode),
        NumberField(
            "wpapsk_auth_type", kRankSecurityFields,
            [](Record r) { return Number(r.wpapsk_auth_type); }, TypePskCipher),
        TextField(
            "wpapsk_key_value", kRankSecurityFields,
            [](Record r) { return Text(r.wpapsk_key_value, r.wpapsk_key_len); }, TypePskKey),
        NumberField(
            "wpapsk_key_time", kRankSecurityFields,
            [](Record r) { return Number(r.wpapsk_key_time); }, TypePskInterval),
        NumberField(
            "wep_auth_type", kRankSecurityFields, [](Record r) { return Number(r.wep_auth_type); },
            TypeWepAuthType),
        NumberField(
            "wep_key_index", kRankSecurityFields, [](Record r) { return Number(r.wep_key_index); },
            TypeWepDefaultKey),
        WepKeyField("wep_key_value0", 0,
                    [](Record r) { return Text(r.wep_key_value0, r.wep_key_len0); }),
        WepFormatField("wep_key_type0", 0, [](Record r) { return Number(r.wep_key_type0); }),
        WepKeyField("wep_key_value1", 1,
                    [](Record r) { return Text(r.wep_key_value1, r.wep_key_len1); }),
        WepFormatField("wep_key_type1", 1, [](Record r) { return Number(r.wep_key_type1); }),
        WepKeyField("wep_key_value2", 2,
                    [](Record r) { return Text(r.wep_key_value2, r.wep_key_len2); }),
        WepFormatField("wep_key_type2", 2, [](Record r) { return Number(r.wep_key_type2); }),
        WepKeyField("wep_key_value3", 3,
                    [](Record r) { return Text(r.wep_key_value3, r.wep_key_len3); }),
        WepFormatField("wep_key_type3", 3, [](Record r) { return Number(r.wep_key_type3); }),
        NumberField(
            "wpa_auth_type", kRankSecurityFields, [](Record r) { return Number(r.wpa_auth_type); },
            TypeWpaCipher),
        TextField(
            "wpa_radius_ip", kRankSecurityFields,
            [](Record r) { return IpBytesToText(r.wpa_radius_ip); }, TypeWpaServer),
        NumberField(
            "wpa_radius_port", kRankSecurityFields,
            [](Record r) { return Number(r.wpa_radius_port); }, TypeWpaPort),
        TextField(
            "wpa_key", kRankSecurityFields, [](Record r) { return Text(r.wpa_key, r.wpa_key_len); },
            TypeWpaSecret),
        NumberField(
            "wpa_key_time", kRankSecurityFields, [](Record r) { return Number(r.wpa_key_time); },
            TypeWpaInterval),

        NumberField(
            "vlan_en", kRankSwitches, [](Record r) { return Number(r.vlan_en); }, TypeVlanSwitch),
        VlanIdField(
            "vlan_id", [](Record r) { return Number(r.vlan_id); }, EveryModel,
            &VlanTabInput::manage),
        VlanIdField(
            "vlan_id_wlan", [](Record r) { return Number(r.vlan_id_wlan); }, EveryModel,
            &VlanTabInput::wlan),
        VlanIdField(
            "vlan_id_lan", [](Record r) { return Number(r.vlan_id_lan); },
            [](const VlanRows& rows) { return rows.lan2; }, &VlanTabInput::lan2),
        VlanIdField(
            "vlan_pvid", [](Record r) { return Number(r.vlan_pvid); },
            [](const VlanRows& rows) { return rows.pvid; }, &VlanTabInput::pvid),
        VlanIdField(
            "vlan_id_lan3", [](Record r) { return Number(r.vlan_id_lan3); },
            [](const VlanRows& rows) { return rows.lan3_lan4; }, &VlanTabInput::lan3),
        VlanIdField(
            "vlan_id_lan4", [](Record r) { return Number(r.vlan_id_lan4); },
            [](const VlanRows& rows) { return rows.lan3_lan4; }, &VlanTabInput::lan4),

        NumberField(
            "restart_en", kRankSwitches, [](Record r) { return Number(r.restart_en); },
            TypeScheduleSwitch),
        NumberField(
            "restart_type", kRankSwitchedFields, [](Record r) { return Number(r.restart_type); },
            TypeRebootDays),
        NumberField(
            "restart_time", kRankSwitchedFields, [](Record r) { return Number(r.restart_time); },
            TypeRebootTime),
    };
    return fields;
}

// The other keys of a device's listing: told by the device or set by other actions.
constexpr std::array<std::string_view, 27> kReportOnlyFields{
    "mac",
    "ap_type",
    "ap_type_str",
    "ap_status",
    "ap_status_str",
    "work_mode",
    "work_mode_str",
    "mode_btn_status",
    "up_time",
    "up_time_str",
    "ip_mode",
    "ip_num",
    "version",
    "rf_count",
    "rf_en",
    "rf_type",
    "tx_power_min",
    "tx_power_max",
    "ssid_count",
    "ssid_rf_type",
    "ssid_id",
    "ssid_mac",
    "secure_mode_str",
    "bridge_transparent",
    "bridge_transparent_str",
    "tdmaEn",
    "tdmaEn_str",
};

// A linear search over the table; returns nullptr for an unknown name. The pointer is into the
// static vector and stays valid for the whole run.
const FieldEntry* FindField(std::string_view name) {
    const auto& fields = SettingFields();
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [name](const FieldEntry& entry) { return entry.name == name; });
    return found == fields.end() ? nullptr : &*found;
}

// Decides whether a typed value is no edit. Text fields must match the reported text exactly.
// Numeric fields compare after WholeNumber, so "06" matches a reported 6, while a value that is
// not a number never matches.
bool SameAsReported(const FieldEntry& entry, const ap_info_stu& record, std::string_view value) {
    if (entry.text)
        return value == entry.text(record);
    std::optional<long long> number = WholeNumber(value);
    // Only the country field accepts a non-numeric value for a numeric column.
    if (!number && entry.name == "country_code") {
        // A code text is the same country when the device's code index shows that text.
        return value == CountryCodeText(record.country_code);
    }
    // An empty optional fails the first test, so an unparsable value counts as an edit and reaches
    // the typer, which reports it.
    return number && number == entry.number(record);
}

}  // namespace

// Settings are looked up first; a name in neither list is unknown.
FieldKind KindOfField(std::string_view name) {
    if (FindField(name) != nullptr)
        return FieldKind::kSetting;
    if (std::find(kReportOnlyFields.begin(), kReportOnlyFields.end(), name) !=
        kReportOnlyFields.end())
        return FieldKind::kReportOnly;
    return FieldKind::kUnknown;
}

// These names must stay in step with the five AddressField entries of the table.
bool IsAddressField(std::string_view name) {
    return name == "ip" || name == "ip_mask" || name == "ip_gateway" || name == "ip_dns1" ||
           name == "ip_dns2";
}

// Checks the values in the order given and stops at the first problem. A field named twice is not
// refused here.
std::optional<FieldProblem> CheckFieldNames(std::span<const FieldAssignment> values,
                                            bool several_devices) {
    for (const FieldAssignment& value : values) {
        switch (KindOfField(value.field)) {
            case FieldKind::kUnknown:
                return FieldProblem{value.field, "unknown field"};
            case FieldKind::kReportOnly:
                return FieldProblem{value.field, "not a setting of the configuration dialog"};
            case FieldKind::kSetting:
                break;
        }
        // The address check only runs once the name is known to be a setting.
        if (several_devices && IsAddressField(value.field))
            return FieldProblem{value.field, "an address of one device, not for several"};
    }
    return std::nullopt;
}

// The wireless input is read from the view's current selections, so it must be taken after
// OpenWirelessTab has filled the lists.
ConfigurationForms OpenConfigurationForms(const ap_info_stu& record) {
    ConfigurationForms forms;
    forms.wireless_view = OpenWirelessTab(record);
    forms.wireless = SelectedInput(forms.wireless_view);
    forms.ip = FillIpTab(record);
    forms.vlan_view = OpenVlanTab(record);
    forms.reboot_view = OpenRebootScheduleTab(record);
    return forms;
}

// Values are typed in rank order, skipping any that equal the device's report.
std::optional<FieldProblem> TypeIntoForms(const ap_info_stu& record,
                                          std::span<const FieldAssignment> values,
                                          ConfigurationForms& forms) {
    struct Pending {
        const FieldEntry* entry;
        const FieldAssignment* value;
    };
    // Checked with several_devices false, so addresses are allowed for a single device. Passing
    // this check guarantees FindField below never returns null.
    if (auto problem = CheckFieldNames(values, false))
        return problem;
    std::vector<Pending> pending;
    for (const FieldAssignment& value : values) {
        const FieldEntry* entry = FindField(value.field);
        // The comparison is against the record, not the current forms. If an earlier-ranked value
        // rebuilds a list, such as a new country, a later value equal to the report is still
        // skipped. That control then keeps whatever the rebuild selected.
        if (!SameAsReported(*entry, record, value.value))
            pending.push_back({entry, &value});
    }
    // The sort is stable, so values of one rank are typed in the order given. A field given twice
    // is typed twice, and the later value stands.
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
        return a.entry->rank < b.entry->rank;
    });
    // The typers reach the record and the forms only through this Typing, so every reaction
    // changes the caller's forms.
    Typing typing{record, forms};
    for (const Pending& next : pending) {
        // The first refusal ends typing. Values typed before it stay in the forms.
        if (auto refusal = next.entry->type(typing, next.value->value))
            return FieldProblem{next.value->field, *refusal};
    }
    return std::nullopt;
}

// The record and forms are captured by reference. The span of stored addresses is copied, but it
// still refers to the caller's strings.
SaveCollectors CollectorsOf(const ap_info_stu& record, const ConfigurationForms& forms,
                            std::span<const std::string> stored_ips) {
    return SaveCollectors{
        [&record, &forms] { return CollectWirelessSettings(record, forms.wireless); },
        [&record, &forms, stored_ips] { return CollectIpSettings(record, forms.ip, stored_ips); },
        [&record, &forms] { return CollectVlanSettings(record, forms.vlan_view.fields); },
        [&record, &forms] { return CollectRebootSchedule(record, forms.reboot_view.fields); },
    };
}

}  // namespace brelvo::core
