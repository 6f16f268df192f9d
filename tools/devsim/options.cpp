/*
 * Turns the command line into an Options value for the simulator. ParseOptions walks argv once.
 * Flags without a value set a switch; every other option takes the next argument, which is parsed
 * by ParseNumber, ParseNumbers, ParseShare, ParseSecurity or Split and checked against its range.
 * The first bad or unknown argument prints the reason and the usage to stderr and yields nothing.
 * An option left out keeps its default from Options.
 */
#include "options.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace brelvo::devsim {

namespace {

// Printed to stdout for --help and to stderr after the reason for a bad command line; the values
// in parentheses are the defaults.
constexpr const char* kUsage = R"(usage: brelvo-devsim [options]
Plays a fleet of devices from the device side, on the ports the system talks to.
  --count N                 devices (1)
  --first-ip A.B.C.D        address of the first device; the others follow (192.168.77.2)
  --factory-ip A.B.C.D      address of the first device after a factory reset; the others
                            follow (each device's starting address)
  --prefix N                subnet prefix length the devices report (24)
  --gateway A.B.C.D         gateway the devices report (first address of the subnet)
  --models 1,14,272         model codes, used in turn
  --names a,b,...           names of the first devices (others: Sim-0001, ...)
  --mac-base MAC            MAC of the first device; the others count up
  --loss R                  drop this share (0..1) of what is sent and received
  --duplicate R             deliver this share (0..1) of what is sent and received twice
  --reorder R               hold this share (0..1) of what is sent and received back for 10
                            to 100 ms, so that later datagrams overtake it
  --flood                   once searched, send malformed datagrams to the searching system's
                            ports 9785, 9787 and 9788 as fast as it can, between answers
  --delay-ms N              wait before every answer
  --heartbeat-ms N          heartbeat period, 0 for none (3000)
  --reboot-silence-ms N     silent time after a reboot or factory reset (5000)
  --silent-after-ms N       every device falls silent this long after start
  --survey-per-packet N     survey entries per answer packet, 1..32 (32)
  --security none,wep,...   security of the devices in turn: none, wep, or wpa-psk, wpa2-psk,
                            wpa-wpa2-psk with /aes, /tkip or /tkip-aes (wpa2-psk/tkip)
  --mute 2,9                never answer these requests
  --result 7=1,9=2          result byte of these answers (0 otherwise)
  --upgrade-notice N        after answering 11, send message 12 with this result at once
                            instead of fetching the image
  --tftp-port N             port of the system's TFTP server the image is fetched from (69)
  --tftp-window N           blocks per acknowledgement when fetching (16)
  --tftp-lockstep           fetch a block per acknowledgement (the same as --tftp-window 1)
  --install-ms N            time from the go-ahead to the reboot into the new image (20000)
  --upgrade-fail 0,2        these devices (0-based) refuse every image they fetch
  --fetch HOST[:PORT]/FILE  fetch one file by TFTP as a device would, print the figures, exit
  --no-report N             the first N devices never send their report
  --duplicate-ip            the second device claims the first device's address
  --malformed               send broken datagrams before every answer
  --log FILE                log every datagram received (one line each)
  --interface IF --capture-arp FILE   log every ARP frame seen on IF
  --ready-file FILE         created once the simulator listens
  --seed N                  seed of the loss draw
)";

// Accepts the whole text as one decimal number of type T and nothing else. A plus sign, a minus
// sign for an unsigned type, leading spaces, trailing characters or a value outside T's range all
// fail; for uint8_t, "255" passes while "256" and "12x" do not.
template <typename T>
bool ParseNumber(std::string_view text, T& out) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Drops empty pieces, so "a,,b," gives two parts and an empty text gives none. start may run one
// past the end: find returns npos after the last separator, min turns that into the text's size,
// so the last piece is taken and the loop then stops.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// A comma list of 16-bit numbers, as for --models, --mute and --upgrade-fail. One bad piece fails
// the whole list, and so does a list with no numbers, such as "" or ",".
bool ParseNumbers(std::string_view text, std::vector<uint16_t>& out) {
    out.clear();
    for (const auto& part : Split(text, ',')) {
        uint16_t value = 0;
        if (!ParseNumber(part, value))
            return false;
        out.push_back(value);
    }
    return !out.empty();
}

// "wpa2-psk/tkip" and the like; nothing for a text that names no security.
std::optional<Security> ParseSecurity(std::string_view text) {
    // The part before the first slash names the mode and the part after it the cipher. Without a
    // slash the cipher is AES, so "wpa2-psk" gives mode 3 with cipher 0, unlike the TKIP that
    // Security uses when --security is not given.
    const std::size_t slash = text.find('/');
    const std::string_view mode = text.substr(0, slash);
    const std::string_view cipher =
        slash == std::string_view::npos ? std::string_view("aes") : text.substr(slash + 1);
    Security security;
    if (mode == "none" || mode == "wep") {
        // none and wep take no cipher, so "wep/aes" is refused; their cipher byte is 0.
        if (slash != std::string_view::npos)
            return std::nullopt;
        return Security{static_cast<uint8_t>(mode == "none" ? 0 : 1), 0};
    }
    // Mode codes as secure_mode: 2 WPA-PSK, 3 WPA2-PSK, 4 both. Any other word, including the
    // empty one in "/aes", names no security.
    if (mode == "wpa-psk")
        security.mode = 2;
    else if (mode == "wpa2-psk")
        security.mode = 3;
    else if (mode == "wpa-wpa2-psk")
        security.mode = 4;
    else
        return std::nullopt;
    // Cipher codes as wpapsk_auth_type, so "wpa-psk/tkip-aes" gives mode 2 with cipher 2; a
    // misspelt cipher fails the whole text.
    if (cipher == "aes")
        security.cipher = 0;
    else if (cipher == "tkip")
        security.cipher = 1;
    else if (cipher == "tkip-aes")
        security.cipher = 2;
    else
        return std::nullopt;
    return security;
}

// A share from 0 to 1.
bool ParseShare(std::string_view text, double& out) {
    // strtod needs a terminated string, which a string_view does not promise, hence the copy. end
    // past the start means a number was read, and *end being the terminator means nothing follows
    // it. So "0.25" and "1e-1" pass, while "", "0.5x" and "1.5" fail; NaN fails both range tests.
    char* end = nullptr;
    const std::string copy(text);
    out = std::strtod(copy.c_str(), &end);
    return end != copy.c_str() && *end == '\0' && out >= 0 && out <= 1;
}

}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    auto fail = [](const std::string& why) {
        std::fprintf(stderr, "brelvo-devsim: %s\n%s", why.c_str(), kUsage);
        return std::nullopt;
    };
    // k starts at 1 to skip the program name; an option that takes a value also moves k past that
    // value, so "--count 3" uses two entries.
    for (int k = 1; k < argc; ++k) {
        const std::string_view flag = argv[k];
        if (flag == "--help" || flag == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (flag == "--duplicate-ip") {
            options.duplicate_ip = true;
            continue;
        }
        if (flag == "--malformed") {
            options.malformed = true;
            continue;
        }
        // Options are applied in order, so with both --tftp-lockstep and --tftp-window, the one
        // given last sets the window.
        if (flag == "--tftp-lockstep") {
            options.tftp_window = 1;
            continue;
        }
        if (flag == "--flood") {
            options.flood = true;
            continue;
        }
        // Beyond this point every option needs a value, so a stray word fails here and an option
        // given last with no value fails on the next test.
        if (flag.rfind("--", 0) != 0)
            return fail("unknown argument " + std::string(flag));
        if (k + 1 >= argc)
            return fail("missing value after " + std::string(flag));
        const std::string_view value = argv[++k];
        // Each branch sets ok; a value that fails its parse or its range ends the whole parse
        // below, naming the option and the value.
        bool ok = true;
        if (flag == "--count") {
            ok = ParseNumber(value, options.count) && options.count >= 1;
        } else if (flag == "--first-ip") {
            options.first_ip = value;
        } else if (flag == "--factory-ip") {
            options.factory_ip = value;
        } else if (flag == "--prefix") {
            // Prefix lengths from 1 to 30; 0, 31 and 32 are refused.
            ok = ParseNumber(value, options.prefix) && options.prefix >= 1 && options.prefix <= 30;
        } else if (flag == "--gateway") {
            options.gateway = value;
        } else if (flag == "--models") {
            ok = ParseNumbers(value, options.models);
        } else if (flag == "--names") {
            // Split drops empty names, so "a,,b" names the first two devices a and b.
            options.names = Split(value, ',');
        } else if (flag == "--mac-base") {
            options.mac_base = value;
        } else if (flag == "--loss") {
            char* end = nullptr;
            const std::string copy(value);
            options.loss = std::strtod(copy.c_str(), &end);
            ok = end != copy.c_str() && *end == '\0' && options.loss >= 0 && options.loss <= 1;
        } else if (flag == "--duplicate") {
            ok = ParseShare(value, options.duplicate);
        } else if (flag == "--reorder") {
            ok = ParseShare(value, options.reorder);
        } else if (flag == "--delay-ms") {
            ok = ParseNumber(value, options.delay_ms);
        } else if (flag == "--heartbeat-ms") {
            ok = ParseNumber(value, options.heartbeat_ms);
        } else if (flag == "--reboot-silence-ms") {
            ok = ParseNumber(value, options.reboot_silence_ms);
        } else if (flag == "--silent-after-ms") {
            ok = ParseNumber(value, options.silent_after_ms);
        } else if (flag == "--survey-per-packet") {
            ok = ParseNumber(value, options.survey_entries_per_packet) &&
                 options.survey_entries_per_packet >= 1 && options.survey_entries_per_packet <= 32;
        } else if (flag == "--security") {
            // A later --security replaces an earlier list. Every piece is parsed, but one bad
            // piece or an empty list fails the option.
            options.security.clear();
            for (const auto& part : Split(value, ',')) {
                const auto security = ParseSecurity(part);
                ok = ok && security.has_value();
                if (security)
                    options.security.push_back(*security);
            }
            ok = ok && !options.security.empty();
        } else if (flag == "--mute") {
            // Unlike --security, repeated --mute options add to one set, and duplicate numbers
            // collapse.
            std::vector<uint16_t> muted;
            ok = ParseNumbers(value, muted);
            options.mute.insert(muted.begin(), muted.end());
        } else if (flag == "--result") {
            // Each piece must be exactly message=result, with a 16-bit message and an 8-bit
            // result, so "7=1,9=2" sets two answers; a message named twice keeps its last result.
            for (const auto& pair : Split(value, ',')) {
                const auto parts = Split(pair, '=');
                uint16_t message = 0;
                uint8_t result = 0;
                ok = ok && parts.size() == 2 && ParseNumber(parts[0], message) &&
                     ParseNumber(parts[1], result);
                options.result[message] = result;
            }
        } else if (flag == "--upgrade-notice") {
            uint8_t notice = 0;
            ok = ParseNumber(value, notice);
            options.upgrade_notice = notice;
        } else if (flag == "--tftp-port") {
            // Port 0 is refused, and so is window 0 below; window 1 is the same as
            // --tftp-lockstep.
            ok = ParseNumber(value, options.tftp_port) && options.tftp_port != 0;
        } else if (flag == "--tftp-window") {
            ok = ParseNumber(value, options.tftp_window) && options.tftp_window != 0;
        } else if (flag == "--install-ms") {
            ok = ParseNumber(value, options.install_ms) && options.install_ms >= 0;
        } else if (flag == "--upgrade-fail") {
            std::vector<uint16_t> failing;
            ok = ParseNumbers(value, failing);
            options.upgrade_fail.insert(failing.begin(), failing.end());
        } else if (flag == "--fetch") {
            options.fetch = value;
            // Only the slash between host and file is checked here.
            ok = value.find('/') != std::string_view::npos;
        } else if (flag == "--no-report") {
            ok = ParseNumber(value, options.no_report);
        } else if (flag == "--log") {
            options.log_path = value;
        } else if (flag == "--capture-arp") {
            options.capture_path = value;
        } else if (flag == "--interface") {
            options.interface = value;
        } else if (flag == "--ready-file") {
            options.ready_path = value;
        } else if (flag == "--seed") {
            ok = ParseNumber(value, options.seed);
        } else {
            return fail("unknown option " + std::string(flag));
        }
        if (!ok)
            return fail("bad value for " + std::string(flag) + ": " + std::string(value));
    }
    // This check runs after the loop, so --interface may come before or after --capture-arp;
    // --interface alone is accepted.
    if (!options.capture_path.empty() && options.interface.empty())
        return fail("--capture-arp needs --interface");
    return options;
}

}  // namespace brelvo::devsim
