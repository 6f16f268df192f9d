/*
 * Builds the wireless tab of one device from its record, rebuilds the lists that depend on each
 * operator choice, and turns the finished form into the wireless settings request. OpenWirelessTab
 * fills each dependent list from the selection of the list before it, in the order network mode,
 * bandwidth, channel, extension channel. Each On...Changed handler takes the record and the form
 * as it now stands. It returns only the lists that change reshapes, and leaves the others unset so
 * the tab keeps them. SelectedInput reads a view back as an unchanged form.
 * CollectWirelessSettings checks a form, lays its choices over a copy of the record's radio block,
 * and reports whether anything differs from the device.
 */
#include "core/rules/wireless/wireless_tab.h"

#include <cstring>

#include "core/rules/outgoing_names.h"
#include "core/rules/validation.h"
#include "core/rules/wireless/channel_tables.h"
#include "core/support/text_codec.h"

namespace brelvo::core {

namespace {

// Both modes turn off every input of the tab and stop a bandwidth change from rebuilding the
// channel lists.
bool IsStationOrRepeater(uint32_t work_mode) {
    return work_mode == kModeStation || work_mode == kModeUniversalRepeater;
}

// Only the stored value 1 counts as on; any other value reads as off.
bool DfsOn(const ap_info_stu& record) {
    return record.wl_dfs == 1;
}

// The bandwidth that shapes the channel list: the chosen one, else the device's own (the
// bandwidth list is empty for a 2.4 GHz mode it has no entry for).
int ChosenBandwidth(const ap_info_stu& record, const WirelessTabInput& input) {
    return input.bandwidth.value_or(record.bandwidth);
}

// The channel list uses the form's channel as its current one (0 when none is selected) and the
// form's DFS box rather than the record's.
ListFill ChannelsFor(const ap_info_stu& record, const WirelessTabInput& input, int bandwidth) {
    return FillChannels(input.country_row, record.ap_type, record.rf_type, bandwidth,
                        input.channel.value_or(0), input.dfs);
}

ExtensionChannelFill ExtensionFor(const ap_info_stu& record, int network_mode, int bandwidth,
                                  const ListFill& channels) {
    // The extension list centres on the channel list's selected channel, or 0 when it has none. It
    // is given kExtensionNone as its current value, so a rebuild does not carry over the
    // operator's earlier extension choice.
    return FillExtensionChannels(channels.SelectedData().value_or(0), record.rf_type, network_mode,
                                 bandwidth, kExtensionNone, channels.items.size());
}

// Channels and extension channels again, after a choice that shapes them.
void RebuildChannels(WirelessTabUpdate& update, const ap_info_stu& record,
                     const WirelessTabInput& input, int bandwidth) {
    update.channels = ChannelsFor(record, input, bandwidth);
    // This must follow the channel rebuild, because it reads the new list's selection and item
    // count; the form's network mode wins over the record's.
    update.extension_channels = ExtensionFor(
        record, input.network_mode.value_or(record.network_mode), bandwidth, *update.channels);
}

}  // namespace

std::u16string SavedIntervalText(std::u16string_view text) {
    // Example: an empty field is saved as "0"; "300" stays "300".
    return text.empty() ? std::u16string(u"0") : std::u16string(text);
}

WirelessTabView OpenWirelessTab(const ap_info_stu& record) {
    WirelessTabView view;
    // Models that are not DFS capable hide and disable the box and show it unchecked, whatever the
    // record's wl_dfs holds.
    const bool dfs_capable = IsDfsCapable(record.ap_type);
    view.dfs_shown = dfs_capable;
    view.dfs_checked = dfs_capable && DfsOn(record);
    view.dfs_enabled = dfs_capable;
    view.ssid = Utf8ToUtf16(ReadTextField(record.ssid, record.ssid_len));
    view.hide_ssid = record.ssid_hide != 0;

    view.countries = FillCountries(record.country_code);
    view.network_modes = FillNetworkModes(record.ap_type, record.rf_type, record.network_mode);
    view.security_modes = FillSecurityModes(record.ap_type, record.secure_mode);
    view.psk = FillPskFields(record);
    view.wep = FillWepPage(record);
    view.wpa = FillWpaPage(record);
    // The power and its "(min-max)" range come straight from the record's numbers, for example
    // "(1-27)" for min 1 and max 27.
    view.tx_power = Utf8ToUtf16(std::to_string(record.tx_power));
    view.tx_power_range =
        "(" + std::to_string(record.tx_power_min) + "-" + std::to_string(record.tx_power_max) + ")";

    // Each list is built for what the list before it shows, so the lists agree with each other
    // even where the record holds a value a list does not offer.
    const int mode = view.network_modes.SelectedData().value_or(record.network_mode);
    // Uses the mode the network mode list actually selected, falling back to the record's mode
    // only when that list has no selection.
    view.bandwidths = FillBandwidths(record.ap_type, record.rf_type, mode, record.bandwidth);
    const int bandwidth = view.bandwidths.SelectedData().value_or(record.bandwidth);
    // The country is the row the country list selected, which may be none; the DFS state here is
    // the record's, since no form exists yet.
    view.channels = FillChannels(view.countries.SelectedData(), record.ap_type, record.rf_type,
                                 bandwidth, record.channel, DfsOn(record));
    // Unlike a rebuild, the opening list is given the record's expand_channel as its current
    // value.
    view.extension_channels =
        FillExtensionChannels(view.channels.SelectedData().value_or(0), record.rf_type, mode,
                              bandwidth, record.expand_channel, view.channels.items.size());
    view.security_fields = ShowSecurityFields(view.security_modes.SelectedData(), view.psk.cipher);
    // The PSK cipher is overwritten with the one the security fields settled on, so the PSK page
    // and the fields shown agree.
    view.psk.cipher = view.security_fields.cipher;

    // Example: a station gets both flags false; WISP keeps inputs on but turns off country and
    // channels, and also clears the extension list's own enabled flag.
    view.inputs_enabled = !IsStationOrRepeater(record.work_mode);
    view.country_and_channels_enabled = view.inputs_enabled && record.work_mode != kModeWisp;
    if (!view.country_and_channels_enabled)
        view.extension_channels.enabled = false;
    return view;
}

WirelessTabUpdate OnCountryChanged(const ap_info_stu& record, const WirelessTabInput& input) {
    WirelessTabUpdate update;
    // A country change leaves the bandwidth list alone and rebuilds channels and extension
    // channels for the chosen bandwidth.
    RebuildChannels(update, record, input, ChosenBandwidth(record, input));
    return update;
}

WirelessTabUpdate OnChannelChanged(const ap_info_stu& record, const WirelessTabInput& input,
                                   std::size_t channel_item_count) {
    WirelessTabUpdate update;
    // Only the extension list depends on the channel, so the channel list is not rebuilt. Its item
    // count therefore comes from the caller, and the channel is the form's (0 when none is
    // selected).
    update.extension_channels = FillExtensionChannels(
        input.channel.value_or(0), record.rf_type, input.network_mode.value_or(record.network_mode),
        ChosenBandwidth(record, input), kExtensionNone, channel_item_count);
    return update;
}

WirelessTabUpdate OnNetworkModeChanged(const ap_info_stu& record, const WirelessTabInput& input) {
    WirelessTabUpdate update;
    const int mode = input.network_mode.value_or(record.network_mode);
    // The bandwidth list is rebuilt for the new mode, with the form's bandwidth (else the
    // record's) as its current value.
    update.bandwidths =
        FillBandwidths(record.ap_type, record.rf_type, mode, ChosenBandwidth(record, input));
    // In WISP mode the channel lists are disabled, so they are not rebuilt.
    if (record.work_mode != kModeWisp) {
        // The channels follow the new bandwidth list's selection rather than the form's old
        // bandwidth, which the new mode may not offer.
        const int bandwidth = update.bandwidths->SelectedData().value_or(record.bandwidth);
        RebuildChannels(update, record, input, bandwidth);
    }
    return update;
}

WirelessTabUpdate OnBandwidthChanged(const ap_info_stu& record, const WirelessTabInput& input) {
    WirelessTabUpdate update;
    // This returns an empty update for station, repeater and WISP modes, the modes in which the
    // channel lists are disabled.
    if (!IsStationOrRepeater(record.work_mode) && record.work_mode != kModeWisp)
        RebuildChannels(update, record, input, ChosenBandwidth(record, input));
    return update;
}

WirelessTabUpdate OnDfsChanged(const ap_info_stu& record, const WirelessTabInput& input) {
    WirelessTabUpdate update;
    // A DFS change rebuilds only the channel list; the extension list is left as it was.
    update.channels = ChannelsFor(record, input, ChosenBandwidth(record, input));
    return update;
}

WirelessTabUpdate OnSecurityModeChanged(const WirelessTabInput& input) {
    WirelessTabUpdate update;
    update.security_fields = ShowSecurityFields(input.security.mode, input.security.psk.cipher);
    return update;
}

Collected<WirelessTabOutput> CollectWirelessSettings(const ap_info_stu& record,
                                                     const WirelessTabInput& input) {
    // The checks run in this order; the first failure is returned and nothing is built.
    if (auto failure = CheckSsid(input.ssid, record.ap_type))
        return *failure;
    if (auto failure = CheckTxPower(input.tx_power, record.tx_power_min, record.tx_power_max))
        return *failure;
    if (auto failure = CheckSecurity(input.security))
        return *failure;

    WirelessTabOutput settings;
    SecurityInput security = input.security;
    // Empty intervals are written as "0", matching what the tab shows after a save.
    security.psk.interval = SavedIntervalText(security.psk.interval);
    security.wpa.interval = SavedIntervalText(security.wpa.interval);

    // The device reports how many radios and SSIDs it has; the request always sets the one.
    ap_info_stu copy = record;
    // The counts are set to 1 before the baseline is sliced, so a device that reports several
    // radios or SSIDs does not compare as changed merely because the request always sets one.
    copy.rf_count = 1;
    copy.ssid_count = 1;
    const radio_block stored = SliceOf<radio_block>(copy);
    radio_block& radio = settings.radio;
    radio = stored;

    // rf_en is not set in the baseline, so a radio stored as disabled always counts as changed.
    radio.rf_count = 1;
    radio.rf_en = 1;
    // A device whose code names no country row keeps its code: no choice of the operator's
    // may move it to another country's rules.
    if (input.country_row) {
        if (const auto code = CountryCodeOfRow(*input.country_row))
            radio.country_code = *code;
    }
    // A list left without a selection keeps the device's own value for that field.
    if (input.network_mode)
        radio.network_mode = static_cast<uint8_t>(*input.network_mode);
    if (input.bandwidth)
        radio.bandwidth = static_cast<uint8_t>(*input.bandwidth);
    if (input.channel)
        radio.channel = static_cast<uint8_t>(*input.channel);
    // The text already passed CheckTxPower against the record's min and max before it is narrowed
    // to a byte here.
    radio.tx_power = static_cast<uint8_t>(DecimalValue(input.tx_power));
    // On 2.4 GHz the extension is kept only for 11bgn at 40 MHz on a non-zero channel; every other
    // case writes kExtensionNone. Example: 11bgn, 40 MHz, channel 6 keeps the choice, while
    // channel 0 drops it. On 5 GHz the record's expand_channel stays.
    if (!Is5GHzRadio(record.rf_type)) {
        const bool paired = radio.network_mode == kMode11bgn && radio.bandwidth == kBandwidth40 &&
                            radio.channel != 0;
        radio.expand_channel = static_cast<uint8_t>(
            paired ? input.extension_channel.value_or(kExtensionNone) : kExtensionNone);
    }

    WriteOperatorText(radio.ssid, radio.ssid_len, input.ssid);
    radio.ssid_rf_type = record.rf_type;
    // The request describes exactly one SSID, numbered 0, on this radio.
    radio.ssid_id = 0;
    radio.ssid_hide = input.hide_ssid ? 1 : 0;
    radio.ssid_count = 1;
    WriteSecurity(radio, security);

    // The feature block starts zeroed; only the DFS switch is filled, and only for DFS-capable
    // models.
    settings.feature = ZeroBlock<feature_block>();
    const bool dfs_capable = IsDfsCapable(record.ap_type);
    if (dfs_capable)
        settings.feature.wl_dfs = input.dfs ? 1 : 0;

    // The radio block is compared byte for byte against the baseline, and the DFS switch against
    // the record, only where the model has one.
    settings.changed = std::memcmp(&radio, &stored, sizeof radio) != 0 ||
                       (dfs_capable && settings.feature.wl_dfs != record.wl_dfs);
    return settings;
}

WirelessTabInput SelectedInput(const WirelessTabView& view) {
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
    // The four WEP keys each carry their own format list.
    for (std::size_t key = 0; key < 4; ++key)
        input.security.wep.formats[key] = view.wep.formats[key].SelectedData();
    input.security.wpa.cipher = view.wpa.ciphers.SelectedData();
    input.security.wpa.server = view.wpa.server;
    input.security.wpa.port = view.wpa.port;
    input.security.wpa.secret = view.wpa.secret;
    input.security.wpa.interval = view.wpa.interval;
    return input;
}

}  // namespace brelvo::core
