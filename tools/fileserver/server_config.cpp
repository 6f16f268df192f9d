/*
 * Turns the SERVER section of an already loaded INI file into a ServerConfig, or into a one-line
 * problem that names the key and the file given as `shown_path`. Directory is required and is
 * checked first, and LogFile is taken as it stands. Each numeric key replaces its default only
 * when it is present and not empty, and it must be a whole decimal number within its range. The
 * first bad value ends the reading and returns no config.
 */
#include "server_config.h"

#include <charconv>
#include <string_view>

namespace brelvo::fileserver {

namespace {

// A whole decimal number within [low, high]; nothing otherwise.
std::optional<int64_t> NumberIn(std::string_view text, int64_t low, int64_t high) {
    int64_t value = 0;
    // from_chars accepts no leading space or plus sign, and the end check rejects any text after
    // the digits, so "69 " and "0x45" both fail; "70000" for Port parses but fails the range test
    // against 65535.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

}  // namespace

ConfigResult ReadServerConfig(const core::IniFile& file, const std::filesystem::path& shown_path) {
    ConfigResult result;
    ServerConfig config;
    const std::string directory = file.Get(kConfigSection, "Directory", "");
    if (directory.empty()) {
        result.problem = "no folder to serve: key Directory of section SERVER is missing in " +
                         shown_path.string();
        return result;
    }
    config.directory = directory;
    config.log_file = file.Get(kConfigSection, "LogFile", "");

    struct Number {
        const char* key;
        int64_t low;
        int64_t high;
        int64_t* target;
    };
    // The defaults are copied into int64_t first, so a key that is left out or empty keeps its
    // default, and every range test runs before the narrowing casts below.
    int64_t port = config.port;
    int64_t timeout = config.timeout.count();
    int64_t retries = config.retries;
    int64_t transfers = static_cast<int64_t>(config.max_transfers);
    int64_t block = config.limits.max_block_size;
    int64_t window = config.limits.max_window_size;
    const Number numbers[] = {
        {"Port", 1, 65535, &port},
        {"TimeoutMs", 10, 255'000, &timeout},
        {"Retries", 0, 100, &retries},
        {"MaxTransfers", 1, 4096, &transfers},
        {"MaxBlockSize", kMinBlockSize, kMaxBlockSize, &block},
        {"MaxWindowSize", 1, 1024, &window},
    };
    for (const Number& number : numbers) {
        const auto text = file.Find(kConfigSection, number.key);
        if (!text || text->empty())
            continue;
        const auto value = NumberIn(*text, number.low, number.high);
        // Example: Port=abc gives "bad value of Port in <shown_path>: abc" and leaves `config`
        // empty.
        if (!value) {
            result.problem = std::string("bad value of ") + number.key + " in " +
                             shown_path.string() + ": " + *text;
            return result;
        }
        *number.target = *value;
    }
    config.port = static_cast<uint16_t>(port);
    config.timeout = std::chrono::milliseconds(timeout);
    config.retries = static_cast<int>(retries);
    config.max_transfers = static_cast<std::size_t>(transfers);
    config.limits.max_block_size = static_cast<uint16_t>(block);
    config.limits.max_window_size = static_cast<uint16_t>(window);
    result.config = std::move(config);
    return result;
}

}  // namespace brelvo::fileserver
