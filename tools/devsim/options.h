// The simulator's command line.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelvo::devsim {

// A device's wireless security, as its report carries it: `secure_mode` and the WPA-PSK cipher
// (`wpapsk_auth_type`: 0 AES, 1 TKIP, 2 TKIP and AES).
struct Security {
    uint8_t mode = 3;    // WPA2-PSK
    uint8_t cipher = 1;  // TKIP

    bool operator==(const Security&) const = default;
};

struct Options {
    int count = 1;
    std::string first_ip = "192.168.77.2";
    // Where a factory reset puts the first device, the others following; empty: each device
    // goes back to the address it started at.
    std::string factory_ip;
    int prefix = 24;
    std::string gateway;  // empty: the first address of the subnet
    std::vector<uint16_t> models{1, 14, 272, 3};
    std::vector<std::string> names;  // per device; the rest are "Sim-0001" and so on
    std::string mac_base = "00:90:4c:77:00:00";
    double loss = 0.0;  // share of datagrams dropped, in and out
    int delay_ms = 0;   // before every answer
    int heartbeat_ms = 3000;
    int reboot_silence_ms = 5000;
    int silent_after_ms = -1;  // every device stops talking this long after start (-1: never)
    int survey_entries_per_packet = 32;
    std::vector<Security> security;         // per device in turn; empty: WPA2-PSK with TKIP
    std::set<uint16_t> mute;                // requests never answered
    std::map<uint16_t, uint8_t> result;     // result byte per answer (default 0)
    std::optional<uint8_t> upgrade_notice;  // sent as message 12 after answering 11
    int no_report = 0;                      // the first N devices never send their report
    bool duplicate_ip = false;              // the second device claims the first one's address
    bool malformed = false;                 // broken datagrams before every answer
    std::string log_path;                   // one line per datagram received
    std::string capture_path;               // ARP frames seen on `interface`
    std::string interface;
    std::string ready_path;  // written once the sockets are open
    uint32_t seed = 1;

    // Firmware upgrade: on request 11 a device fetches the image by TFTP from the requester.
    uint16_t tftp_port = 69;
    uint16_t tftp_window = 16;   // blocks per acknowledgement; 1 is lockstep
    int install_ms = 20000;      // from the go-ahead (16) to the reboot into the new version
    std::set<int> upgrade_fail;  // devices (0-based) that refuse every image they fetch
    std::string fetch;           // HOST[:PORT]/FILE: fetch it once, print the figures, exit
    // Faults on the wire besides loss, both ways.
    double duplicate = 0.0;  // share of datagrams that arrive twice
    double reorder = 0.0;    // share held back 10 to 100 ms, so later ones overtake them
    bool flood = false;      // malformed datagrams to 9785, 9787 and 9788, as fast as it can
};

// Nothing (after printing why) when the command line is wrong.
std::optional<Options> ParseOptions(int argc, char** argv);

}  // namespace brelvo::devsim
