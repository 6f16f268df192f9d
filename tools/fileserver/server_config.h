// FileServer.ini: section "SERVER" with the folder to serve ("Directory", required) and the
// optional settings below. The upgrade writes the folder just before it starts the server.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/support/ini_file.h"
#include "option_negotiation.h"

namespace brelvo::fileserver {

constexpr const char* kConfigFileName = "FileServer.ini";
constexpr const char* kConfigSection = "SERVER";

struct ServerConfig {
    std::filesystem::path directory;
    uint16_t port = 69;                       // "Port"
    std::filesystem::path log_file;           // "LogFile": lines go there besides stderr
    std::chrono::milliseconds timeout{1000};  // "TimeoutMs": resend time without a timeout option
    int retries = 5;                          // "Retries": resends of one window before giving up
    std::size_t max_transfers = 256;          // "MaxTransfers": more at once are told to retry
    ServerLimits limits;                      // "MaxBlockSize", "MaxWindowSize"
};

struct ConfigResult {
    std::optional<ServerConfig> config;
    std::string problem;  // when `config` is empty: one line saying what is wrong
};

ConfigResult ReadServerConfig(const core::IniFile& file, const std::filesystem::path& shown_path);

}  // namespace brelvo::fileserver
