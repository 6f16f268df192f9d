#include "core/operations/file_server_control.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/platform/process.h"
#include "core/support/ini_file.h"
#include "core/support/system_info.h"

namespace brelvo::core {

namespace {

constexpr std::string_view kSection = "SERVER";
constexpr std::string_view kErrorMarker = "FileServer: error: ";

bool IsFolder(const std::filesystem::path& folder) {
    std::error_code error;
    return !folder.empty() && std::filesystem::is_directory(folder, error);
}

// The service folder, unless it is there but not this user's to write: then the user's own
// runtime folder, never a shared one such as /tmp, where another user could plant the file that
// names what is served.
std::filesystem::path SettingsFolderFor(const std::filesystem::path& service_folder) {
    if (!IsFolder(service_folder) || ::access(service_folder.c_str(), W_OK | X_OK) == 0)
        return service_folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && IsFolder(runtime) && ::access(runtime, W_OK | X_OK) == 0)
        return runtime;
    return service_folder;
}

uint64_t FileSize(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? 0 : size;
}

}  // namespace

std::string LastErrorIn(std::string_view log) {
    const auto marker = log.rfind(kErrorMarker);
    if (marker == std::string_view::npos)
        return {};
    std::string_view reason = log.substr(marker + kErrorMarker.size());
    reason = reason.substr(0, reason.find('\n'));
    if (!reason.empty() && reason.back() == '\r')
        reason.remove_suffix(1);
    return std::string(reason);
}

ServiceFileServer::ServiceFileServer() : ServiceFileServer(GetProgramFolder() / "service") {}

ServiceFileServer::ServiceFileServer(std::filesystem::path service_folder)
    : ServiceFileServer(service_folder, SettingsFolderFor(service_folder)) {}

ServiceFileServer::ServiceFileServer(std::filesystem::path service_folder,
                                     std::filesystem::path settings_folder)
    : folder_(std::move(service_folder)), settings_folder_(std::move(settings_folder)) {}

std::optional<FileServerProblem> ServiceFileServer::Start(const std::filesystem::path& folder) {
    Stop();
    const std::filesystem::path settings = settings_file();
    const std::string directory = folder.string();
    const bool written = WriteProfileString(settings, kSection, "Directory", directory) &&
                         WriteProfileString(settings, kSection, "LogFile", log_file().string());
    // A server reading an older folder from the file would hand out another image of the same
    // name: it is not started unless the file now names this folder.
    if (!written || IniFile::Load(settings).Get(kSection, "Directory", "") != directory)
        return FileServerProblem{FileServerProblem::Kind::kSettingsNotWritten, {}};
    log_offset_ = FileSize(log_file());
    // Never elevated: the program binds port 69 through its capability, and one started as
    // this user is always this user's to stop.
    const std::string parameters =
        settings_folder_ == folder_ ? std::string() : "--config \"" + settings.string() + "\"";
    if (!RunProgram(folder_ / kFileServerProgram, parameters, false, std::nullopt))
        return FileServerProblem{FileServerProblem::Kind::kNotStarted, {}};
    return std::nullopt;
}

void ServiceFileServer::Stop() {
    KillProcessByName(kFileServerProgram);
}

bool ServiceFileServer::IsRunning() {
    return FindProcessByName(kFileServerProgram).has_value();
}

std::string ServiceFileServer::LastError() {
    std::ifstream in(log_file(), std::ios::binary);
    if (!in)
        return {};
    in.seekg(static_cast<std::streamoff>(log_offset_));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LastErrorIn(text);
}

}  // namespace brelvo::core
