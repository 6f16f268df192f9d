/*
 * Types single values into the configuration dialog's tab models the way an operator would,
 * returning a Refusal text when the control would not take the value. Each typer first checks that
 * its control is usable: wireless inputs enabled, channels unlocked, the right security page
 * shown, or VLAN available. It then fills a text field, picks a list item by its data, or sets a
 * switch. Changes that make the dialog react pass the record and inputs to the On...Changed
 * handlers and fold the rebuilt lists back through TakeUpdate. All state lives in the Typing's
 * forms, so the order of calls decides what is usable next.
 */
#include "core/rules/form_typing.h"

#include <algorithm>
#include <charconv>

#include "core/protocol/model_features.h"
#include "core/rules/wireless/channel_tables.h"
#include "core/support/text_codec.h"

namespace brelvo::core::form_typing {

namespace {

// An empty text counts as all digits, so TypeDigits lets an empty value clear its field.
bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A text field with the most characters the window's field takes (0: no limit).
Refusal TypeText(std::u16string& field, std::string_view value, std::size_t max_length = 0) {
    // The limit is counted in UTF-16 code units, so a character outside the basic plane counts
    // twice.
    std::u16string text = Utf8ToUtf16(value);
    // On refusal the field keeps its previous text.
    if (max_length != 0 && text.size() > max_length)
        return "at most " + std::to_string(max_length) + " characters";
    field = std::move(text);
    return std::nullopt;
}

// Digits are checked on the UTF-8 text, before conversion, and the length is checked after it.
Refusal TypeDigits(std::u16string& field, std::string_view value, std::size_t max_length = 0) {
    if (!AllDigits(value))
        return std::string("digits only");
    return TypeText(field, value, max_length);
}

// An empty value passes IsAddressControlText, so it blanks the address control.
Refusal TypeAddressText(std::u16string& field, std::string_view value) {
    if (!IsAddressControlText(value))
        return std::string("not an IPv4 address");
    field = Utf8ToUtf16(value);
    return std::nullopt;
}

// Only the exact texts "0" and "1" are accepted; "01" or "true" are refused.
std::optional<bool> SwitchValue(std::string_view value) {
    if (value == "0")
        return false;
    if (value == "1")
        return true;
    return std::nullopt;
}

// Lists the data of each item for the refusal message, e.g. items 1, 6 and 11 give "1, 6, 11", and
// an empty list gives "none".
std::string OfferedText(const ListFill& list) {
    std::string offered;
    for (const ListItem& item : list.items)
        offered += (offered.empty() ? "" : ", ") + std::to_string(item.data);
    return offered.empty() ? std::string("none") : offered;
}

// Picks the item carrying the value's number, as an operator picks it from the list.
Refusal Pick(ListFill& list, std::string_view value, std::optional<int>& chosen) {
    // WholeNumber allows at most 9 characters, so the cast to int below cannot overflow.
    const auto number = WholeNumber(value);
    if (!number)
        return std::string("not a number");
    const auto position = FindItemData(list.items, static_cast<int>(*number));
    if (!position)
        return std::to_string(*number) + " is not offered here (offered: " + OfferedText(list) +
               ")";
    // The list stores the position of the item, while the input keeps its data value.
    list.selected = position;
    chosen = static_cast<int>(*number);
    return std::nullopt;
}

// Takes the lists a reaction rebuilt, and the choices they now show.
void TakeUpdate(Typing& t, const WirelessTabUpdate& update) {
    // Each list is replaced only when the reaction rebuilt it. The matching input is then re-read
    // from the new list's selection, so it never holds a value that is no longer offered.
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
        // A rebuilt extension list stays disabled while country and channels are locked, whatever
        // the reaction produced.
        if (!view.country_and_channels_enabled)
            view.extension_channels.enabled = false;
        input.extension_channel = view.extension_channels.list.SelectedData();
    }
    if (update.security_fields) {
        // A new security page brings its own default cipher, which replaces the PSK cipher typed
        // before.
        view.security_fields = *update.security_fields;
        input.security.psk.cipher = view.security_fields.cipher;
    }
}

// Every wireless typer goes through this check, except DFS, which has its own shown and enabled
// flags.
Refusal WirelessUsable(const Typing& t) {
    if (!t.forms.wireless_view.inputs_enabled)
        return std::string(
            "the wireless settings are locked while the device is a station or a "
            "repeater");
    return std::nullopt;
}

// Country, channel and extension channel need both the general wireless lock and this
// operation-mode lock to be open.
Refusal ChannelsUsable(const Typing& t) {
    if (auto refusal = WirelessUsable(t))
        return refusal;
    if (!t.forms.wireless_view.country_and_channels_enabled)
        return std::string("country and channel are locked in the device's operation mode");
    return std::nullopt;
}

// The PSK, WEP and WPA checks each require their own page to be shown, which depends on the
// security mode typed earlier.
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

// The model check comes first, so a model without the tab never reports the operation-mode lock.
Refusal VlanUsable(const Typing& t) {
    if (LacksVlanTab(t.record.ap_type))
        return std::string("the model has no VLAN settings");
    if (!t.forms.vlan_view.check_box_enabled)
        return std::string("the VLAN settings are locked in the device's operation mode");
    return std::nullopt;
}

}  // namespace

bool IsAddressControlText(std::string_view text) {
    if (text.empty())
        return true;
    int parts = 0;
    std::size_t start = 0;
    // Runs while start is at or before the end, so a trailing dot yields one more, empty part.
    // That part fails WholeNumber, which makes "10.0.0." invalid.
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

// Refuses empty texts and texts longer than 9 characters. The whole text must be consumed, so
// "12a" fails. from_chars skips no spaces and does not accept a leading '+'.
std::optional<long long> WholeNumber(std::string_view text) {
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    long long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

// --- the IP tab ---

Refusal TypeAddress(Typing& t, std::u16string IpTabFields::*field, std::string_view value) {
    // Writes into whichever of the five IpTabFields members the table bound.
    return TypeAddressText(t.forms.ip.*field, value);
}

// The IP tab's name field has no usability check, only the length limit.
Refusal TypeName(Typing& t, std::string_view value) {
    return TypeText(t.forms.ip.name, value, kNameFieldMaxLength);
}

// --- the wireless tab ---

Refusal TypeSsid(Typing& t, std::string_view value) {
    if (auto refusal = WirelessUsable(t))
        return refusal;
    // At most 32 characters.
    return TypeText(t.forms.wireless.ssid, value, 32);
}

// No reaction follows, since hiding the SSID rebuilds no list.
Refusal TypeHideSsid(Typing& t, std::string_view value) {
    if (auto refusal = WirelessUsable(t))
        return refusal;
    const auto hide = SwitchValue(value);
    if (!hide)
        return std::string("0 or 1");
    t.forms.wireless.hide_ssid = *hide;
    return std::nullopt;
}

Refusal TypeTxPower(Typing& t, std::string_view value) {
    if (auto refusal = WirelessUsable(t))
        return refusal;
    // Only the digits are checked here, without a length limit.
    return TypeDigits(t.forms.wireless.tx_power, value);
}

// The country may be given as a code index or as a code text. Both end as an index into the
// country table, whose row is then selected.
Refusal TypeCountry(Typing& t, std::string_view value) {
    if (auto refusal = ChannelsUsable(t))
        return refusal;
    std::optional<long long> code = WholeNumber(value);
    if (!code) {
        const auto codes = CountryCodes();
        const auto found = std::find(codes.begin(), codes.end(), value);
        if (found == codes.end())
            return std::string("not a country code");
        // The position of the text in CountryCodes is its index, so the text at position 3 and the
        // value "3" give the same code.
        code = found - codes.begin();
    }
    // The index is bounded before the cast, and a code without a row in the list is refused as
    // well.
    const auto row = *code < static_cast<long long>(kCountryCodeCount)
                         ? CountryRowOfCode(static_cast<uint32_t>(*code))
                         : std::nullopt;
    if (!row)
        return std::to_string(*code) + " names no country of the list";
    WirelessTabView& view = t.forms.wireless_view;
    // The list is selected by the row, not by the code, before the reaction rebuilds the lists
    // that depend on the country.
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
    // A new network mode can rebuild the bandwidth, channel and extension lists, which is why
    // those fields have higher ranks.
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

// Unlike the other wireless typers, this one is gated only by the DFS control's own flags.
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
    // The reaction also receives how many channels the list now holds.
    TakeUpdate(t, OnChannelChanged(t.record, t.forms.wireless, view.channels.items.size()));
    return std::nullopt;
}

// No reaction follows, since nothing depends on the extension channel.
Refusal TypeExtensionChannel(Typing& t, std::string_view value) {
    if (auto refusal = ChannelsUsable(t))
        return refusal;
    ExtensionChannelFill& extension = t.forms.wireless_view.extension_channels;
    if (!extension.enabled)
        return std::string("no extension channel with this network mode, bandwidth and channel");
    // The extension list is only open for some combinations of network mode, bandwidth and
    // channel, all of which are typed before this.
    return Pick(extension.list, value, t.forms.wireless.extension_channel);
}

Refusal TypeSecurityMode(Typing& t, std::string_view value) {
    if (auto refusal = WirelessUsable(t))
        return refusal;
    if (auto refusal =
            Pick(t.forms.wireless_view.security_modes, value, t.forms.wireless.security.mode))
        return refusal;
    // This reaction needs only the inputs, not the record; it decides which security pages and PSK
    // ciphers are shown.
    TakeUpdate(t, OnSecurityModeChanged(t.forms.wireless));
    return std::nullopt;
}

Refusal TypePskCipher(Typing& t, std::string_view value) {
    if (auto refusal = PskFieldsUsable(t))
        return refusal;
    const SecurityFieldsView& fields = t.forms.wireless_view.security_fields;
    const auto cipher = WholeNumber(value);
    // A cipher must both match one of the three constants and be enabled on the current page.
    const bool offered = cipher && ((*cipher == kCipherAes && fields.aes_enabled) ||
                                    (*cipher == kCipherTkip && fields.tkip_enabled) ||
                                    (*cipher == kCipherTkipAes && fields.tkip_aes_enabled));
    // The message depends on whether the page offers the combined TKIP and AES cipher.
    if (!offered)
        return std::string(fields.tkip_aes_enabled ? "0, 1 or 2" : "0 or 1 with this secure_mode");
    t.forms.wireless.security.psk.cipher = static_cast<int>(*cipher);
    return std::nullopt;
}

Refusal TypeWepKey(Typing& t, std::size_t key, std::string_view value) {
    if (auto refusal = WepPageUsable(t))
        return refusal;
    // The key number comes from the table (0 to 3), and each key takes at most 26 characters.
    return TypeText(t.forms.wireless.security.wep.keys[key], value, 26);
}

Refusal TypeWepFormat(Typing& t, std::size_t key, std::string_view value) {
    if (auto refusal = WepPageUsable(t))
        return refusal;
    // Each WEP key has its own format list and its own chosen format.
    return Pick(t.forms.wireless_view.wep.formats[key], value,
                t.forms.wireless.security.wep.formats[key]);
}

Refusal TypePskKey(Typing& t, std::string_view value) {
    if (auto refusal = PskFieldsUsable(t))
        return refusal;
    return TypeText(t.forms.wireless.security.psk.key, value, 64);
}

Refusal TypePskInterval(Typing& t, std::string_view value) {
    if (auto refusal = PskFieldsUsable(t))
        return refusal;
    // The key interval allows at most 5 digits.
    return TypeDigits(t.forms.wireless.security.psk.interval, value, 5);
}

Refusal TypeWepAuthType(Typing& t, std::string_view value) {
    if (auto refusal = WepPageUsable(t))
        return refusal;
    return Pick(t.forms.wireless_view.wep.auth_types, value,
                t.forms.wireless.security.wep.auth_type);
}

Refusal TypeWepDefaultKey(Typing& t, std::string_view value) {
    if (auto refusal = WepPageUsable(t))
        return refusal;
    return Pick(t.forms.wireless_view.wep.default_keys, value,
                t.forms.wireless.security.wep.default_key);
}

Refusal TypeWpaCipher(Typing& t, std::string_view value) {
    if (auto refusal = WpaPageUsable(t))
        return refusal;
    return Pick(t.forms.wireless_view.wpa.ciphers, value, t.forms.wireless.security.wpa.cipher);
}

Refusal TypeWpaServer(Typing& t, std::string_view value) {
    if (auto refusal = WpaPageUsable(t))
        return refusal;
    return TypeAddressText(t.forms.wireless.security.wpa.server, value);
}

Refusal TypeWpaPort(Typing& t, std::string_view value) {
    if (auto refusal = WpaPageUsable(t))
        return refusal;
    // The port is typed as text of at most 5 characters, not checked for digits.
    return TypeText(t.forms.wireless.security.wpa.port, value, 5);
}

Refusal TypeWpaSecret(Typing& t, std::string_view value) {
    if (auto refusal = WpaPageUsable(t))
        return refusal;
    return TypeText(t.forms.wireless.security.wpa.secret, value, 64);
}

Refusal TypeWpaInterval(Typing& t, std::string_view value) {
    if (auto refusal = WpaPageUsable(t))
        return refusal;
    // Digits only, without a length limit.
    return TypeDigits(t.forms.wireless.security.wpa.interval, value);
}

// --- the VLAN tab ---

Refusal TypeVlanSwitch(Typing& t, std::string_view value) {
    // Rank order puts this switch before the identifiers, whose typer checks fields_enabled after
    // the toggle.
    if (auto refusal = VlanUsable(t))
        return refusal;
    const auto on = SwitchValue(value);
    if (!on)
        return std::string("0 or 1");
    OnVlanBoxToggled(t.forms.vlan_view, *on);
    return std::nullopt;
}

// The shown flag is worked out by VlanIdField for the record's model.
Refusal TypeVlanId(Typing& t, bool shown, std::u16string VlanTabInput::*field,
                   std::string_view value) {
    if (auto refusal = VlanUsable(t))
        return refusal;
    if (!shown)
        return std::string("the model has no such VLAN field");
    if (!t.forms.vlan_view.fields_enabled)
        return std::string("only with vlan_en 1");
    // Identifiers are digits only, without a length limit here.
    return TypeDigits(t.forms.vlan_view.fields.*field, value);
}

// --- the timed-reboot tab ---

Refusal TypeScheduleSwitch(Typing& t, std::string_view value) {
    // The schedule switch has no usability check; only its value is tested.
    const auto on = SwitchValue(value);
    if (!on)
        return std::string("0 or 1");
    OnScheduleToggled(t.forms.reboot_view, *on);
    return std::nullopt;
}

// Accepts minutes after midnight or hours:minutes. "90" sets hour "1" and minute "30", while
// "7:05" keeps "7" and "05" as typed.
Refusal TypeRebootTime(Typing& t, std::string_view value) {
    RebootScheduleView& view = t.forms.reboot_view;
    if (!view.time_enabled)
        return std::string("only with restart_en 1");
    // With a colon both sides must be digits. Empty sides pass AllDigits and leave those boxes
    // blank.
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

// Takes a weekday mask from 0 to 255. A mask that covers every bit of kEveryDayMask ticks the
// every-day box and leaves the weekday boxes alone. Any other mask clears every-day first, then
// sets each weekday box from its bit in kWeekdayBits.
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
    // The every-day box is only toggled when it is set, so a mask that does not cover every day
    // always leaves the single weekday boxes in charge.
    if (view.fields.every_day)
        OnEveryDayToggled(view, false);
    for (std::size_t day = 0; day < kWeekdayBits.size(); ++day)
        view.fields.weekdays[day] = (*mask & kWeekdayBits[day]) != 0;
    return std::nullopt;
}

}  // namespace brelvo::core::form_typing
