/*
 * Builds and changes the state of one simulated device. MakeDevice fills an ap_info_stu record
 * from a seed and keeps a copy as the factory state. The Apply functions overwrite one slice of
 * the record with a request's bytes, and Summary and Report turn the record into answers carrying
 * a running uptime. The survey and bridge functions let a station join an access point. device.ip
 * is the text form of record.ip; ApplyAddressing and RestoreFactory rewrite both together.
 */
#include "simulated_device.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/protocol/address_text.h"
#include "core/protocol/request_blocks.h"

namespace brelvo::devsim {

using namespace brelvo::core;

namespace {

// Stored up_time plus the whole seconds since started; a start in the future counts as 0. A device
// seeded with up_time 1001 that started 65.9 s ago reports 1066.
uint32_t UptimeSeconds(const SimulatedDevice& device, Clock::time_point now) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(now - device.started).count();
    return device.record.up_time + static_cast<uint32_t>(std::max<int64_t>(seconds, 0));
}

// Copies as much of a payload as the block holds; missing bytes stay as they were.
template <typename Block>
Block ReadBlock(const SimulatedDevice& device, std::span<const uint8_t> payload,
                std::size_t offset = 0) {
    // Starts from the record's own bytes for this slice. A payload shorter than the block, or one
    // that ends before offset, changes only what it covers: 10 bytes replace the block's first 10
    // bytes and leave the rest.
    Block block = SliceOf<Block>(device.record);
    if (payload.size() > offset) {
        const std::size_t length = std::min(sizeof block, payload.size() - offset);
        std::memcpy(&block, payload.data() + offset, length);
    }
    return block;
}

void PutIp(uint8_t (&field)[4], const std::string& text) {
    const Ipv4Bytes bytes = IpTextToBytes(text);
    std::copy(bytes.begin(), bytes.end(), field);
}

// The first WEP key of a device that uses WEP: 13 ASCII characters.
std::string WepKeyOf(int index) {
    // "wepkey-" is 7 characters and the index is padded to 6 digits, 13 in all; index 42 gives
    // "wepkey-000042". The modulo keeps a larger index at six digits, so the text fits key with
    // its terminator.
    char key[16];
    std::snprintf(key, sizeof key, "wepkey-%06d", index % 1000000);
    return key;
}

// The survey's code for a security mode and cipher (the texts of the survey list): 0 none,
// 1 WEP, then per WPA family AES, TKIP, TKIP with AES; WPA-PSK with both ciphers has no code of
// its own and takes the catch-all 10.
uint8_t SurveySecurityCode(const ap_info_stu& record) {
    // Ciphers above 2 count as 2. WPA2-PSK with TKIP (cipher 1) gives 5; WPA/WPA2-PSK with TKIP
    // and AES gives 9.
    const int cipher = std::min<int>(record.wpapsk_auth_type, 2);
    switch (record.secure_mode) {
        case kSecureNone:
            return 0;
        case kSecureWep:
            return 1;
        case kSecureWpaPsk:
        case kSecureWpa:
            return cipher == 2 ? 10 : static_cast<uint8_t>(2 + cipher);
        case kSecureWpa2Psk:
        case kSecureWpa2:
            return static_cast<uint8_t>(4 + cipher);
        case kSecureWpaWpa2Psk:
            return static_cast<uint8_t>(7 + cipher);
        default:
            return 0;
    }
}

// Any index outside 1 to 3 selects key 0, and each stored length is capped at 26 characters.
std::string_view WepKeyText(const ap_info_stu& record, int index) {
    switch (index) {
        case 1:
            return {record.wep_key_value1, std::min<std::size_t>(record.wep_key_len1, 26)};
        case 2:
            return {record.wep_key_value2, std::min<std::size_t>(record.wep_key_len2, 26)};
        case 3:
            return {record.wep_key_value3, std::min<std::size_t>(record.wep_key_len3, 26)};
        default:
            return {record.wep_key_value0, std::min<std::size_t>(record.wep_key_len0, 26)};
    }
}

}  // namespace

// A fixed 112-byte answer. It holds the version text at 0 with its length at 32, the work mode and
// button at 33 and 34, and byte 35 at zero. The uptime sits at 36 in host byte order, the name at
// 40 with its length at 72, and the SSID at 73 with its length at 105. Channel, transparent bridge
// and TDMA follow at 106 to 108, and 109 to 111 stay zero.
std::vector<uint8_t> SimulatedDevice::Summary(Clock::time_point now) const {
    std::vector<uint8_t> bytes(112, 0);
    std::memcpy(&bytes[0], record.version, 32);
    bytes[32] = record.version_len;
    bytes[33] = record.work_mode;
    bytes[34] = record.mode_btn_status;
    const uint32_t up_time = UptimeSeconds(*this, now);
    std::memcpy(&bytes[36], &up_time, 4);
    std::memcpy(&bytes[40], record.ap_name, 32);
    bytes[72] = record.ap_name_len;
    std::memcpy(&bytes[73], record.ssid, 32);
    bytes[105] = record.ssid_len;
    bytes[106] = record.channel;
    bytes[107] = record.bridge_transparent;
    bytes[108] = record.tdmaEn;
    return bytes;
}

// Works on a copy, so the answer carries the live uptime while record keeps the seeded up_time
// that UptimeSeconds adds to.
std::vector<uint8_t> SimulatedDevice::Report(Clock::time_point now) const {
    ap_info_stu copy = record;
    copy.up_time = UptimeSeconds(*this, now);
    const auto block = InfoBlock(copy);
    return std::vector<uint8_t>(block.begin(), block.end());
}

// Even seed indices become access points with the mode button at 1, odd ones stations. Devices 2k
// and 2k+1 share the SSID sim-link-k, which pairs each station with an access point. factory is
// copied only once every field is set, and factory_ip then changes only that copy's address, so
// the running device keeps seed.ip.
SimulatedDevice MakeDevice(const DeviceSeed& seed) {
    SimulatedDevice device;
    device.mac = seed.mac;
    device.ip = seed.ip;
    ap_info_stu& r = device.record;
    r = ZeroRecord();
    SetRecordMac(r, seed.mac);
    r.ap_type = seed.model;
    const bool access_point = seed.index % 2 == 0;
    r.work_mode = access_point ? kModeAccessPoint : kModeStation;
    r.mode_btn_status = access_point ? 1 : 0;
    // 1000 plus the index, so each device's first report already shows its own nonzero uptime.
    r.up_time = 1000 + static_cast<uint32_t>(seed.index);
    r.ip_mode = 1;
    PutIp(r.ip, seed.ip);
    PutIp(r.ip_mask, seed.mask);
    PutIp(r.ip_gateway, seed.gateway);
    PutIp(r.ip_dns1, seed.gateway);
    WriteTextField(r.ap_name, r.ap_name_len, seed.name);
    // Model 14 gives "V2.1.14 build 7".
    WriteTextField(r.version, r.version_len, "V2.1." + std::to_string(seed.model) + " build 7");
    // Radio settings every model's lists offer in the United States, so that a configuration
    // dialog opened on a simulated device and saved unchanged finds nothing to send.
    r.rf_count = 1;
    r.rf_en = 1;
    // Models from 257 up count as 5 GHz: 272 does, while 1, 3 and 14 do not.
    const bool five_ghz = seed.model >= 257;
    r.rf_type = five_ghz ? 1 : 0;
    r.country_code = 1;                   // "US"
    r.network_mode = five_ghz ? 1 : 2;    // 11a/n, 11g
    r.bandwidth = five_ghz ? 1 : 0;       // 40 MHz, 20 MHz
    r.expand_channel = five_ghz ? 0 : 2;  // none on 2.4 GHz outside 11b/g/n
    constexpr uint8_t kChannels5[] = {36, 40, 44, 48, 149, 153, 157, 161};
    // On 5 GHz a device cycles through eight channels, on 2.4 GHz through 1 to 11: index 9 gets 40
    // on 5 GHz and 10 on 2.4 GHz.
    r.channel = five_ghz ? kChannels5[seed.index % 8] : static_cast<uint8_t>(1 + seed.index % 11);
    r.tx_power = 20;
    r.tx_power_min = 1;
    r.tx_power_max = 27;
    r.ssid_count = 1;
    r.ssid_rf_type = r.rf_type;
    const MacBytes mac = MacTextToBytes(seed.mac);
    std::copy(mac.begin(), mac.end(), r.ssid_mac);
    r.ssid_mac[0] |= 0x02;  // the wireless side: a locally administered twin of the MAC
    WriteTextField(r.ssid, r.ssid_len, "sim-link-" + std::to_string(seed.index / 2));
    r.secure_mode = seed.security.mode;
    r.wpapsk_auth_type = seed.security.cipher;
    // Only a WEP device gets a WEP key, in slot 0; every device gets the WPA passphrase
    // "secret-<index>" whatever its mode.
    if (r.secure_mode == kSecureWep) {
        r.wep_key_type0 = 0;  // ASCII
        WriteTextField(r.wep_key_value0, r.wep_key_len0, WepKeyOf(seed.index));
    }
    WriteTextField(r.wpapsk_key_value, r.wpapsk_key_len, "secret-" + std::to_string(seed.index));
    r.wpapsk_key_time = 3600;
    r.vlan_id = 1;
    r.vlan_id_wlan = 1;
    r.vlan_id_lan = 1;
    r.vlan_pvid = 1;
    device.factory = r;
    if (!seed.factory_ip.empty())
        PutIp(device.factory.ip, seed.factory_ip);
    return device;
}

// The apply byte is read from the payload but stored as 0; OnSettingsRequest reads that byte
// itself first to decide on a restart.
void ApplyAddressing(SimulatedDevice& device, std::span<const uint8_t> payload) {
    ip_block block = ReadBlock<ip_block>(device, payload);
    block.apply = 0;  // a report always carries 0 here
    StoreSlice(device.record, block);
    // Taken from the stored bytes, so device.ip follows the new address.
    device.ip = IpBytesToText(device.record.ip);
}

void ApplyWireless(SimulatedDevice& device, std::span<const uint8_t> payload) {
    StoreSlice(device.record, ReadBlock<radio_block>(device, payload));
    // The tail of the longer form carries the DFS switch; its other bytes are no settings of
    // this request.
    if (payload.size() > sizeof(radio_block)) {
        const auto tail = ReadBlock<feature_block>(device, payload, sizeof(radio_block));
        device.record.wl_dfs = tail.wl_dfs;
    }
}

void ApplySchedule(SimulatedDevice& device, std::span<const uint8_t> payload) {
    StoreSlice(device.record, ReadBlock<restart_block>(device, payload));
}

void ApplyName(SimulatedDevice& device, std::span<const uint8_t> payload) {
    StoreSlice(device.record, ReadBlock<name_block>(device, payload));
}

// Returns the request's apply value before zeroing it in the record. On 0, OnSettingsRequest
// restarts the device soon. On any other value it waits for the addressing request of the same
// save, or restarts when that wait runs out.
uint16_t ApplyVlan(SimulatedDevice& device, std::span<const uint8_t> payload) {
    vlan_block block = ReadBlock<vlan_block>(device, payload);
    const uint16_t apply = block.apply;
    block.apply = 0;
    StoreSlice(device.record, block);
    // The tail of the longer form carries the port VLANs; the switches and the DFS byte in it
    // belong to other requests.
    if (payload.size() > sizeof(vlan_block)) {
        const auto tail = ReadBlock<feature_block>(device, payload, sizeof(vlan_block));
        device.record.vlan_pvid = tail.vlan_pvid;
        device.record.vlan_id_lan3 = tail.vlan_id_lan3;
        device.record.vlan_id_lan4 = tail.vlan_id_lan4;
    }
    return apply;
}

// Both the transparent bridge request and the TDMA request land here, and each overwrites the
// whole feature slice from its payload.
void ApplyFeatures(SimulatedDevice& device, std::span<const uint8_t> payload) {
    StoreSlice(device.record, ReadBlock<feature_block>(device, payload));
}

// Puts back the record MakeDevice built, with the factory address if one was seeded and any
// version InstallVersion wrote.
void RestoreFactory(SimulatedDevice& device) {
    device.record = device.factory;
    device.ip = IpBytesToText(device.record.ip);
}

// The version also goes into factory, so a factory reset after an upgrade keeps the new version.
void InstallVersion(SimulatedDevice& device, const std::string& version) {
    WriteTextField(device.record.version, device.record.version_len, version);
    WriteTextField(device.factory.version, device.factory.version_len, version);
}

// The entry shows the device's wireless MAC, the locally administered twin, not its wired one;
// fields not set here stay zero.
config_otherwl_basic AsSurveyEntry(const SimulatedDevice& device, int signal) {
    config_otherwl_basic entry{};
    std::memcpy(entry.mac, device.record.ssid_mac, 6);
    entry.signal = static_cast<int8_t>(signal);
    entry.channel = device.record.channel;
    entry.secure_mode = SurveySecurityCode(device.record);
    std::memcpy(entry.ssid, device.record.ssid, sizeof entry.ssid);
    entry.ssid_len = device.record.ssid_len;
    entry.exchannel = device.record.expand_channel;
    entry.bandwidth = device.record.bandwidth;
    return entry;
}

// Unlike ReadBlock, this starts from zeros, so a short payload leaves the missing fields at 0
// rather than at a device's values.
bridge_request ReadBridgeRequest(std::span<const uint8_t> payload) {
    bridge_request request = ZeroBlock<bridge_request>();
    std::memcpy(&request, payload.data(), std::min(sizeof request, payload.size()));
    return request;
}

// The station must ask for the same security mode. For WEP, its chosen default key (above 3 taken
// as 3) must equal the access point's active key, both capped at 26 characters. For every other
// mode the passphrases must match; the cipher is not compared.
bool AdmitsStation(const SimulatedDevice& access_point, const bridge_request& request) {
    const ap_info_stu& ap = access_point.record;
    const wireless_block& link = request.wireless;
    if (link.secure_mode != ap.secure_mode)
        return false;
    switch (ap.secure_mode) {
        case kSecureNone:
            return true;
        case kSecureWep: {
            const int chosen = std::min<int>(link.wep_default_key, 3);
            const wep_key_field& key = link.wep_keys[chosen];
            return std::string_view(key.value, std::min<std::size_t>(key.len, 26)) ==
                   WepKeyText(ap, ap.wep_key_index);
        }
        default:
            return ReadTextField(link.key, link.key_len) ==
                   ReadTextField(ap.wpapsk_key_value, ap.wpapsk_key_len);
    }
}

// The station takes the access point's SSID, channel and security, but only WEP key 0 of its four.
// Its bridge fields name the access point by its wireless MAC. The request's addressing block is
// applied only when its ip_mode is 1.
void JoinAccessPoint(SimulatedDevice& station, const SimulatedDevice& access_point,
                     const bridge_request& request) {
    ap_info_stu& r = station.record;
    const ap_info_stu& ap = access_point.record;
    r.work_mode = kModeStation;
    std::memcpy(r.ssid, ap.ssid, sizeof r.ssid);
    r.ssid_len = ap.ssid_len;
    r.channel = ap.channel;
    r.secure_mode = ap.secure_mode;
    r.wpapsk_auth_type = ap.wpapsk_auth_type;
    std::memcpy(r.wpapsk_key_value, ap.wpapsk_key_value, sizeof r.wpapsk_key_value);
    r.wpapsk_key_len = ap.wpapsk_key_len;
    r.wep_auth_type = ap.wep_auth_type;
    r.wep_key_index = ap.wep_key_index;
    r.wep_key_type0 = ap.wep_key_type0;
    std::memcpy(r.wep_key_value0, ap.wep_key_value0, sizeof r.wep_key_value0);
    r.wep_key_len0 = ap.wep_key_len0;
    r.bridge_work_mode = ap.work_mode;
    std::memcpy(r.bridge_mac, ap.ssid_mac, 6);
    r.bridge_channel = ap.channel;
    std::memcpy(r.bridge_ssid, ap.ssid, sizeof r.bridge_ssid);
    r.bridge_ssid_len = ap.ssid_len;
    if (request.ip.ip_mode == 1)
        ApplyAddressing(station, BytesOf(request.ip));
}

// The access point records the station as its peer by the station's wireless MAC; the bridge
// channel and SSID are the access point's own, the same ones JoinAccessPoint copies into the
// station.
void AcceptStation(SimulatedDevice& access_point, const SimulatedDevice& station) {
    ap_info_stu& r = access_point.record;
    r.bridge_work_mode = station.record.work_mode;
    std::memcpy(r.bridge_mac, station.record.ssid_mac, 6);
    r.bridge_channel = r.channel;
    std::memcpy(r.bridge_ssid, r.ssid, sizeof r.bridge_ssid);
    r.bridge_ssid_len = r.ssid_len;
}

}  // namespace brelvo::devsim
