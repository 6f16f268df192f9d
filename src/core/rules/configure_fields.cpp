#include "core/rules/configure_fields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <vector>

#include "core/protocol/address_text.h"
#include "core/protocol/model_features.h"
#include "core/rules/wireless/channel_tables.h"
#include "core/support/text_codec.h"

namespace brelvo::core {

namespace {

// Why a value could not be typed in; nothing when it was.
using Refusal = std::optional<std::string>;

struct Typing {
    const ap_info_stu& record;
    ConfigurationForms& forms;
};

// --- reading what was typed ---

// Digits only, as the number fields and the choices of the lists take them.
std::optional<long long> WholeNumber(std::string_view text) {
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    long long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What an address control lets an operator leave: blank, or four numbers of 0 to 255.
bool IsAddressControlText(std::string_view text) {
    if (text.empty())
        return true;
    int parts = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('.', start), text.size());
        const auto number = WholeNumber(text.substr(start, end - start));
        if (!number || *number > 255 || end - start > 3)
            return false;
        ++parts;
        start = end + 1;
    }
    return parts == 4;
}

// A text field with the most characters the window's field takes (0: no limit).
Refusal TypeText(std::u16string& field, std::string_view value, std::size_t max_length = 0) {
    std::u16string text = Utf8ToUtf16(value);
    if (max_length != 0 && text.size() > max_length)
        return "at most " + std::to_string(max_length) + " characters";
    field = std::move(text);
    return std::nullopt;
}

Refusal TypeDigits(std::u16string& field, std::string_view value, std::size_t max_length = 0) {
    if (!AllDigits(value))
        return std::string("digits only");
    return TypeText(field, value, max_length);
}

Refusal TypeAddress(std::u16string& field, std::string_view value) {
    if (!IsAddressControlText(value))
        return std::string("not an IPv4 address");
    field = Utf8ToUtf16(value);
    return std::nullopt;
}

std::optional<bool> SwitchValue(std::string_view value) {
    if (value == "0")
        return false;
    if (value == "1")
        return true;
    return std::nullopt;
}

std::string OfferedText(const ListFill& list) {
    std::string offered;
    for (const ListItem& item : list.items)
        offered += (offered.empty() ? "" : ", ") + std::to_string(item.data);
    return offered.empty() ? std::string("none") : offered;
}

// Picks the item carrying the value's number, as an operator picks it from the list.
Refusal Pick(ListFill& list, std::string_view value, std::optional<int>& chosen) {
    const auto number = WholeNumber(value);
    if (!number)
        return std::string("not a number");
    const auto position = FindItemData(list.items, static_cast<int>(*number));
    if (!position)
        return std::to_string(*number) + " is not offered here (offered: " + OfferedText(list) +
               ")";
    list.selected = position;
    chosen = static_cast<int>(*number);
    return std::nullopt;
}

// --- the wireless tab ---

// Takes the lists a reaction rebuilt, and the choices they now show.
void TakeUpdate(Typing& t, const WirelessTabUpdate& update) {
    WirelessTabView& view = t.forms.wireless_view;
    WirelessTabInput& input = t.forms.wireless;
    if (update.bandwidths) {
        view.bandwidths = *update.bandwidths;
        input.bandwidth = view.bandwidths.SelectedData();
    }
    if (update.channels) {
        view.channels = *update.channels;
        input.channel = view.channels.SelectedData();
    }
    if (update.extension_channels) {
        view.extension_channels = *update.extension_channels;
        if (!view.country_and_channels_enabled)
            view.extension_channels.enabled = false;
        input.extension_channel = view.extension_channels.list.SelectedData();
    }
    if (update.security_fields) {
        view.security_fields = *update.security_fields;
        input.security.psk.cipher = view.security_fields.cipher;
    }
}

Refusal WirelessUsable(const Typing& t) {
    if (!t.forms.wireless_view.inputs_enabled)
        return std::string(
            "the wireless settings are locked while the device is a station or a "
            "repeater");
    return std::nullopt;
}

Refusal ChannelsUsable(const Typing& t) {
    if (auto refusal = WirelessUsable(t))
        return refusal;
    if (!t.forms.wireless_view.country_and_channels_enabled)
        return std::string("country and channel are locked in the device's operation mode");
    return std::nullopt;
}

Refusal TypeCountry(Typing& t, std::string_view value) {
    if (auto refusal = ChannelsUsable(t))
        return refusal;
    // The listing gives the index of the code table; the code itself ("US") is taken too.
    std::optional<long long> code = WholeNumber(value);
    if (!code) {
        const auto codes = CountryCodes();
        const auto found = std::find(codes.begin(), codes.end(), value);
        if (found == codes.end())
            return std::string("not a country code");
        code = found - codes.begin();
    }
    const auto row = *code < static_cast<long long>(kCountryCodeCount)
                         ? CountryRowOfCode(static_cast<uint32_t>(*code))
                         : std::nullopt;
    if (!row)
        return std::to_string(*code) + " names no country of the list";
    WirelessTabView& view = t.forms.wireless_view;
    view.countries.selected = FindItemData(view.countries.items, *row);
    t.forms.wireless.country_row = *row;
    TakeUpdate(t, OnCountryChanged(t.record, t.forms.wireless));
    return std::nullopt;
}

Refusal TypeNetworkMode(Typing& t, std::string_view value) {
    if (auto refusal = WirelessUsable(t))
        return refusal;
    if (auto refusal =
            Pick(t.forms.wireless_view.network_modes, value, t.forms.wireless.network_mode))
        return refusal;
    TakeUpdate(t, OnNetworkModeChanged(t.record, t.forms.wireless));
    return std::nullopt;
}

Refusal TypeBandwidth(Typing& t, std::string_view value) {
    if (auto refusal = WirelessUsable(t))
        return refusal;
    if (auto refusal = Pick(t.forms.wireless_view.bandwidths, value, t.forms.wireless.bandwidth))
        return refusal;
    TakeUpdate(t, OnBandwidthChanged(t.record, t.forms.wireless));
    return std::nullopt;
}

Refusal TypeDfs(Typing& t, std::string_view value) {
    const WirelessTabView& view = t.forms.wireless_view;
    if (!view.dfs_shown)
        return std::string("the model has no DFS switch");
    if (!view.dfs_enabled)
        return std::string("the DFS switch is locked");
    const auto on = SwitchValue(value);
    if (!on)
        return std::string("0 or 1");
    t.forms.wireless.dfs = *on;
    TakeUpdate(t, OnDfsChanged(t.record, t.forms.wireless));
    return std::nullopt;
}

Refusal TypeChannel(Typing& t, std::string_view value) {
    if (auto refusal = ChannelsUsable(t))
        return refusal;
    WirelessTabView& view = t.forms.wireless_view;
    if (auto refusal = Pick(view.channels, value, t.forms.wireless.channel))
        return refusal;
    TakeUpdate(t, OnChannelChanged(t.record, t.forms.wireless, view.channels.items.size()));
    return std::nullopt;
}

Refusal TypeExtensionChannel(Typing& t, std::string_view value) {
    if (auto refusal = ChannelsUsable(t))
        return refusal;
    ExtensionChannelFill& extension = t.forms.wireless_view.extension_channels;
    if (!extension.enabled)
        return std::string("no extension channel with this network mode, bandwidth and channel");
    return Pick(extension.list, value, t.forms.wireless.extension_channel);
}

Refusal TypeSecurityMode(Typing& t, std::string_view value) {
    if (auto refusal = WirelessUsable(t))
        return refusal;
    if (auto refusal =
            Pick(t.forms.wireless_view.security_modes, value, t.forms.wireless.security.mode))
        return refusal;
    TakeUpdate(t, OnSecurityModeChanged(t.forms.wireless));
    return std::nullopt;
}

Refusal PskFieldsUsable(const Typing& t) {
    if (auto refusal = WirelessUsable(t))
        return refusal;
    if (!t.forms.wireless_view.security_fields.psk_fields_shown)
        return std::string("only with secure_mode 2, 3 or 4");
    return std::nullopt;
}

Refusal WepPageUsable(const Typing& t) {
    if (auto refusal = WirelessUsable(t))
        return refusal;
    if (!t.forms.wireless_view.security_fields.wep_page_shown)
        return std::string("only with secure_mode 1");
    return std::nullopt;
}

Refusal WpaPageUsable(const Typing& t) {
    if (auto refusal = WirelessUsable(t))
        return refusal;
    if (!t.forms.wireless_view.security_fields.wpa_page_shown)
        return std::string("only with secure_mode 5 or 6");
    return std::nullopt;
}

Refusal TypePskCipher(Typing& t, std::string_view value) {
    if (auto refusal = PskFieldsUsable(t))
        return refusal;
    const SecurityFieldsView& fields = t.forms.wireless_view.security_fields;
    const auto cipher = WholeNumber(value);
    const bool offered = cipher && ((*cipher == kCipherAes && fields.aes_enabled) ||
                                    (*cipher == kCipherTkip && fields.tkip_enabled) ||
                                    (*cipher == kCipherTkipAes && fields.tkip_aes_enabled));
    if (!offered)
        return std::string(fields.tkip_aes_enabled ? "0, 1 or 2" : "0 or 1 with this secure_mode");
    t.forms.wireless.security.psk.cipher = static_cast<int>(*cipher);
    return std::nullopt;
}

Refusal TypeWepKey(Typing& t, std::size_t key, std::string_view value) {
    if (auto refusal = WepPageUsable(t))
        return refusal;
    return TypeText(t.forms.wireless.security.wep.keys[key], value, 26);
}

Refusal TypeWepFormat(Typing& t, std::size_t key, std::string_view value) {
    if (auto refusal = WepPageUsable(t))
        return refusal;
    return Pick(t.forms.wireless_view.wep.formats[key], value,
                t.forms.wireless.security.wep.formats[key]);
}

// --- the VLAN tab ---

Refusal VlanUsable(const Typing& t) {
    if (LacksVlanTab(t.record.ap_type))
        return std::string("the model has no VLAN settings");
    if (!t.forms.vlan_view.check_box_enabled)
        return std::string("the VLAN settings are locked in the device's operation mode");
    return std::nullopt;
}

Refusal TypeVlanSwitch(Typing& t, std::string_view value) {
    if (auto refusal = VlanUsable(t))
        return refusal;
    const auto on = SwitchValue(value);
    if (!on)
        return std::string("0 or 1");
    OnVlanBoxToggled(t.forms.vlan_view, *on);
    return std::nullopt;
}

// `shown`: the model has the row of this identifier.
Refusal TypeVlanId(Typing& t, bool shown, std::u16string VlanTabInput::*field,
                   std::string_view value) {
    if (auto refusal = VlanUsable(t))
        return refusal;
    if (!shown)
        return std::string("the model has no such VLAN field");
    if (!t.forms.vlan_view.fields_enabled)
        return std::string("only with vlan_en 1");
    return TypeDigits(t.forms.vlan_view.fields.*field, value);
}

// --- the timed-reboot tab ---

Refusal TypeScheduleSwitch(Typing& t, std::string_view value) {
    const auto on = SwitchValue(value);
    if (!on)
        return std::string("0 or 1");
    OnScheduleToggled(t.forms.reboot_view, *on);
    return std::nullopt;
}

// Minutes after midnight, as the listing gives them, or "hours:minutes".
Refusal TypeRebootTime(Typing& t, std::string_view value) {
    RebootScheduleView& view = t.forms.reboot_view;
    if (!view.time_enabled)
        return std::string("only with restart_en 1");
    const std::size_t colon = value.find(':');
    if (colon != std::string_view::npos) {
        const std::string_view hour = value.substr(0, colon);
        const std::string_view minute = value.substr(colon + 1);
        if (!AllDigits(hour) || !AllDigits(minute))
            return std::string("minutes after midnight, or hours:minutes");
        view.fields.hour = Utf8ToUtf16(hour);
        view.fields.minute = Utf8ToUtf16(minute);
        return std::nullopt;
    }
    const auto minutes = WholeNumber(value);
    if (!minutes)
        return std::string("minutes after midnight, or hours:minutes");
    view.fields.hour = Utf8ToUtf16(std::to_string(*minutes / 60));
    view.fields.minute = Utf8ToUtf16(std::to_string(*minutes % 60));
    return std::nullopt;
}

// The weekday mask: Monday 0x02 to Sunday 0x80; all seven is "Everyday".
Refusal TypeRebootDays(Typing& t, std::string_view value) {
    RebootScheduleView& view = t.forms.reboot_view;
    if (!view.every_day_enabled)
        return std::string("only with restart_en 1");
    const auto mask = WholeNumber(value);
    if (!mask || *mask > 255)
        return std::string("a weekday mask of 0 to 255");
    if ((*mask & kEveryDayMask) == kEveryDayMask) {
        OnEveryDayToggled(view, true);
        return std::nullopt;
    }
    if (view.fields.every_day)
        OnEveryDayToggled(view, false);
    for (std::size_t day = 0; day < kWeekdayBits.size(); ++day)
        view.fields.weekdays[day] = (*mask & kWeekdayBits[day]) != 0;
    return std::nullopt;
}

// --- the field table ---

template <typename T>
long long Number(T value) {
    return static_cast<long long>(value);
}

template <std::size_t N>
std::string Text(const char (&field)[N], uint8_t length) {
    return ReadTextField(field, length);
}

struct FieldSpec {
    std::string_view name;
    // Fields of one rank are typed in the order given; a lower rank first, because the lists
    // of the later ones follow it.
    int rank;
    // What the device reported: a number, or else a text.
    std::function<std::optional<long long>(const ap_info_stu&)> number;
    std::function<std::string(const ap_info_stu&)> text;
    std::function<Refusal(Typing&, std::string_view)> type;
};

enum Rank {
    kRankText = 10,
    kRankCountry = 20,
    kRankNetworkMode,
    kRankBandwidth,
    kRankDfs,
    kRankChannel,
    kRankExtensionChannel,
    kRankSecurityMode = 30,
    kRankSecurityFields,
    kRankSwitches = 40,
    kRankSwitchedFields,
};

using Record = const ap_info_stu&;

FieldSpec NumberField(std::string_view name, int rank, long long (*reported)(Record),
                      std::function<Refusal(Typing&, std::string_view)> type) {
    return {name, rank, [reported](Record r) { return std::optional(reported(r)); }, nullptr,
            std::move(type)};
}

FieldSpec TextField(std::string_view name, int rank, std::string (*reported)(Record),
                    std::function<Refusal(Typing&, std::string_view)> type) {
    return {name, rank, nullptr, reported, std::move(type)};
}

std::u16string& IpField(Typing& t, std::u16string IpTabFields::*field) {
    return t.forms.ip.*field;
}

FieldSpec AddressField(std::string_view name, std::string (*reported)(Record),
                       std::u16string IpTabFields::*field) {
    return TextField(name, kRankText, reported, [field](Typing& t, std::string_view value) {
        return TypeAddress(IpField(t, field), value);
    });
}

FieldSpec WepKeyValueField(std::string_view name, std::size_t key,
                           std::string (*reported)(Record)) {
    return TextField(name, kRankSecurityFields, reported, [key](Typing& t, std::string_view value) {
        return TypeWepKey(t, key, value);
    });
}

FieldSpec WepKeyTypeField(std::string_view name, std::size_t key, long long (*reported)(Record)) {
    return NumberField(name, kRankSecurityFields, reported,
                       [key](Typing& t, std::string_view v) { return TypeWepFormat(t, key, v); });
}

FieldSpec VlanIdField(std::string_view name, long long (*reported)(Record),
                      bool (*shown)(const VlanRows&), std::u16string VlanTabInput::*field) {
    return NumberField(name, kRankSwitchedFields, reported,
                       [shown, field](Typing& t, std::string_view value) {
                           return TypeVlanId(t, shown(VlanRowsOf(t.record.ap_type)), field, value);
                       });
}

const std::vector<FieldSpec>& SettingFields() {
    static const std::vector<FieldSpec> fields{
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
            [](Typing& t, std::string_view v) {
                return TypeText(t.forms.ip.name, v, kNameFieldMaxLength);
            }),
        NumberField(
            "restart_en", kRankSwitches, [](Record r) { return Number(r.restart_en); },
            TypeScheduleSwitch),
        NumberField(
            "restart_type", kRankSwitchedFields, [](Record r) { return Number(r.restart_type); },
            TypeRebootDays),
        NumberField(
            "restart_time", kRankSwitchedFields, [](Record r) { return Number(r.restart_time); },
            TypeRebootTime),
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
            "channel", kRankChannel, [](Record r) { return Number(r.channel); }, TypeChannel),
        NumberField(
            "expand_channel", kRankExtensionChannel,
            [](Record r) { return Number(r.expand_channel); }, TypeExtensionChannel),
        NumberField(
            "tx_power", kRankText, [](Record r) { return Number(r.tx_power); },
            [](Typing& t, std::string_view v) -> Refusal {
                if (auto refusal = WirelessUsable(t))
                    return refusal;
                return TypeDigits(t.forms.wireless.tx_power, v);
            }),
        NumberField(
            "ssid_hide", kRankText, [](Record r) { return Number(r.ssid_hide); },
            [](Typing& t, std::string_view v) -> Refusal {
                if (auto refusal = WirelessUsable(t))
                    return refusal;
                const auto hide = SwitchValue(v);
                if (!hide)
                    return std::string("0 or 1");
                t.forms.wireless.hide_ssid = *hide;
                return std::nullopt;
            }),
        TextField(
            "ssid", kRankText, [](Record r) { return Text(r.ssid, r.ssid_len); },
            [](Typing& t, std::string_view v) -> Refusal {
                if (auto refusal = WirelessUsable(t))
                    return refusal;
                return TypeText(t.forms.wireless.ssid, v, 32);
            }),
        NumberField(
            "secure_mode", kRankSecurityMode, [](Record r) { return Number(r.secure_mode); },
            TypeSecurityMode),
        NumberField(
            "wpapsk_auth_type", kRankSecurityFields,
            [](Record r) { return Number(r.wpapsk_auth_type); }, TypePskCipher),
        TextField(
            "wpapsk_key_value", kRankSecurityFields,
            [](Record r) { return Text(r.wpapsk_key_value, r.wpapsk_key_len); },
            [](Typing& t, std::string_view v) -> Refusal {
                if (auto refusal = PskFieldsUsable(t))
                    return refusal;
                return TypeText(t.forms.wireless.security.psk.key, v, 64);
            }),
        NumberField(
            "wpapsk_key_time", kRankSecurityFields,
            [](Record r) { return Number(r.wpapsk_key_time); },
            [](Typing& t, std::string_view v) -> Refusal {
                if (auto refusal = PskFieldsUsable(t))
                    return refusal;
                return TypeDigits(t.forms.wireless.security.psk.interval, v, 5);
            }),
        NumberField(
            "wep_auth_type", kRankSecurityFields, [](Record r) { return Number(r.wep_auth_type); },
            [](Typing& t, std::string_view v) -> Refusal {
                if (auto refusal = WepPageUsable(t))
                    return refusal;
                return Pick(t.forms.wireless_view.wep.auth_types, v,
                            t.forms.wireless.security.wep.auth_type);
            }),
        NumberField(
            "wep_key_index", kRankSecurityFields, [](Record r) { return Number(r.wep_key_index); },
            [](Typing& t, std::string_view v) -> Refusal {
                if (auto refusal = WepPageUsable(t))
                    return refusal;
                return Pick(t.forms.wireless_view.wep.default_keys, v,
                            t.forms.wireless.security.wep.default_key);
            }),
        WepKeyValueField("wep_key_value0", 0,
                         [](Record r) { return Text(r.wep_key_value0, r.wep_key_len0); }),
        WepKeyTypeField("wep_key_type0", 0, [](Record r) { return Number(r.wep_key_type0); }),
        WepKeyValueField("wep_key_value1", 1,
                         [](Record r) { return Text(r.wep_key_value1, r.wep_key_len1); }),
        WepKeyTypeField("wep_key_type1", 1, [](Record r) { return Number(r.wep_key_type1); }),
        WepKeyValueField("wep_key_value2", 2,
                         [](Record r) { return Text(r.wep_key_value2, r.wep_key_len2); }),
        WepKeyTypeField("wep_key_type2", 2, [](Record r) { return Number(r.wep_key_type2); }),
        WepKeyValueField("wep_key_value3", 3,
                         [](Record r) { return Text(r.wep_key_value3, r.wep_key_len3); }),
        WepKeyTypeField("wep_key_type3", 3, [](Record r) { return Number(r.wep_key_type3); }),
        NumberField(
            "wpa_auth_type", kRankSecurityFields, [](Record r) { return Number(r.wpa_auth_type); },
            [](Typing& t, std::string_view v) -> Refusal {
                if (auto refusal = WpaPageUsable(t))
                    return refusal;
                return Pick(t.forms.wireless_view.wpa.ciphers, v,
                            t.forms.wireless.security.wpa.cipher);
            }),
        TextField(
            "wpa_radius_ip", kRankSecurityFields,
            [](Record r) { return IpBytesToText(r.wpa_radius_ip); },
            [](Typing& t, std::string_view v) -> Refusal {
                if (auto refusal = WpaPageUsable(t))
                    return refusal;
                return TypeAddress(t.forms.wireless.security.wpa.server, v);
            }),
        NumberField(
            "wpa_radius_port", kRankSecurityFields,
            [](Record r) { return Number(r.wpa_radius_port); },
            [](Typing& t, std::string_view v) -> Refusal {
                if (auto refusal = WpaPageUsable(t))
                    return refusal;
                return TypeText(t.forms.wireless.security.wpa.port, v, 5);
            }),
        TextField(
            "wpa_key", kRankSecurityFields, [](Record r) { return Text(r.wpa_key, r.wpa_key_len); },
            [](Typing& t, std::string_view v) -> Refusal {
                if (auto refusal = WpaPageUsable(t))
                    return refusal;
                return TypeText(t.forms.wireless.security.wpa.secret, v, 64);
            }),
        NumberField(
            "wpa_key_time", kRankSecurityFields, [](Record r) { return Number(r.wpa_key_time); },
            [](Typing& t, std::string_view v) -> Refusal {
                if (auto refusal = WpaPageUsable(t))
                    return refusal;
                return TypeDigits(t.forms.wireless.security.wpa.interval, v);
            }),
        NumberField(
            "vlan_en", kRankSwitches, [](Record r) { return Number(r.vlan_en); }, TypeVlanSwitch),
        VlanIdField(
            "vlan_id", [](Record r) { return Number(r.vlan_id); },
            [](const VlanRows&) { return true; }, &VlanTabInput::manage),
        VlanIdField(
            "vlan_id_wlan", [](Record r) { return Number(r.vlan_id_wlan); },
            [](const VlanRows&) { return true; }, &VlanTabInput::wlan),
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
            "wl_dfs", kRankDfs, [](Record r) { return Number(r.wl_dfs); }, TypeDfs),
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

const FieldSpec* FindField(std::string_view name) {
    const auto& fields = SettingFields();
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [name](const FieldSpec& spec) { return spec.name == name; });
    return found == fields.end() ? nullptr : &*found;
}

bool SameAsReported(const FieldSpec& spec, const ap_info_stu& record, std::string_view value) {
    if (spec.text)
        return value == spec.text(record);
    std::optional<long long> number = WholeNumber(value);
    if (!number && spec.name == "country_code") {
        // A code text is the same country when the device's code index shows that text.
        return value == CountryCodeText(record.country_code);
    }
    return number && number == spec.number(record);
}

WirelessTabInput InputOf(const WirelessTabView& view) {
    WirelessTabInput input;
    input.ssid = view.ssid;
    input.hide_ssid = view.hide_ssid;
    input.dfs = view.dfs_checked;
    input.network_mode = view.network_modes.SelectedData();
    input.bandwidth = view.bandwidths.SelectedData();
    input.country_row = view.countries.SelectedData();
    input.channel = view.channels.SelectedData();
    input.extension_channel = view.extension_channels.list.SelectedData();
    input.tx_power = view.tx_power;
    input.security.mode = view.security_modes.SelectedData();
    input.security.psk = view.psk;
    input.security.wep.auth_type = view.wep.auth_types.SelectedData();
    input.security.wep.default_key = view.wep.default_keys.SelectedData();
    input.security.wep.keys = view.wep.keys;
    for (std::size_t key = 0; key < 4; ++key)
        input.security.wep.formats[key] = view.wep.formats[key].SelectedData();
    input.security.wpa.cipher = view.wpa.ciphers.SelectedData();
    input.security.wpa.server = view.wpa.server;
    input.security.wpa.port = view.wpa.port;
    input.security.wpa.secret = view.wpa.secret;
    input.security.wpa.interval = view.wpa.interval;
    return input;
}

}  // namespace

FieldKind KindOfField(std::string_view name) {
    if (FindField(name) != nullptr)
        return FieldKind::kSetting;
    if (std::find(kReportOnlyFields.begin(), kReportOnlyFields.end(), name) !=
        kReportOnlyFields.end())
        return FieldKind::kReportOnly;
    return FieldKind::kUnknown;
}

bool IsAddressField(std::string_view name) {
    return name == "ip" || name == "ip_mask" || name == "ip_gateway" || name == "ip_dns1" ||
           name == "ip_dns2";
}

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
        if (several_devices && IsAddressField(value.field))
            return FieldProblem{value.field, "an address of one device, not for several"};
    }
    return std::nullopt;
}

ConfigurationForms OpenConfigurationForms(const ap_info_stu& record) {
    ConfigurationForms forms;
    forms.wireless_view = OpenWirelessTab(record);
    forms.wireless = InputOf(forms.wireless_view);
    forms.ip = FillIpTab(record);
    forms.vlan_view = OpenVlanTab(record);
    forms.reboot_view = OpenRebootScheduleTab(record);
    return forms;
}

std::optional<FieldProblem> TypeIntoForms(const ap_info_stu& record,
                                          std::span<const FieldAssignment> values,
                                          ConfigurationForms& forms) {
    struct Pending {
        const FieldSpec* spec;
        const FieldAssignment* value;
    };
    if (auto problem = CheckFieldNames(values, false))
        return problem;
    std::vector<Pending> pending;
    for (const FieldAssignment& value : values) {
        const FieldSpec* spec = FindField(value.field);
        if (!SameAsReported(*spec, record, value.value))
            pending.push_back({spec, &value});
    }
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
        return a.spec->rank < b.spec->rank;
    });
    Typing typing{record, forms};
    for (const Pending& next : pending) {
        if (auto refusal = next.spec->type(typing, next.value->value))
            return FieldProblem{next.value->field, *refusal};
    }
    return std::nullopt;
}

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
