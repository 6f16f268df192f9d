// Starting and stopping the TFTP file server the devices fetch the image from: the program
// "FileServer" in the "service" folder beside the executables, configured through
// "FileServer.ini" there. It is started as the user the program runs as, never through an
// elevation: the install step gives it the capability to bind port 69, and a server started
// that way can always be stopped by the same user.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brelvo::core {

constexpr std::string_view kFileServerProgram = "FileServer";
constexpr std::string_view kFileServerSettings = "FileServer.ini";
constexpr std::string_view kFileServerLog = "FileServer.log";

// Why the devices cannot fetch the image: the file server is not running.
struct FileServerProblem {
    enum class Kind {
        kSettingsNotWritten,  // FileServer.ini could not be written (or would not hold the folder)
        kNotStarted,          // the program is missing or could not be started
        kNotRunning,          // it was started but is not running (it said why, or ended)
    };
    Kind kind = Kind::kNotRunning;
    // The program's own words, from its log, where it left any.
    std::string reason;

    bool operator==(const FileServerProblem&) const = default;
};

class FileServerControl {
public:
    virtual ~FileServerControl() = default;

    // Ends every running file server, writes `folder` as the one to serve and starts the
    // program without waiting for it. A problem when it could not even be started.
    virtual std::optional<FileServerProblem> Start(const std::filesystem::path& folder) = 0;
    // Ends every running file server; returns once none is left.
    virtual void Stop() = 0;
    virtual bool IsRunning() = 0;
    // What the program last logged as the reason it cannot run, since the last Start.
    virtual std::string LastError() = 0;
};

// The real one, in `service_folder` (the program folder's "service" by default). Its settings
// and log lie beside it, unless that folder is not this user's to write (an installed program
// folder belongs to root): then they go to `settings_folder`, the user's $XDG_RUNTIME_DIR, and
// the program is told where with --config.
class ServiceFileServer final : public FileServerControl {
public:
    ServiceFileServer();
    explicit ServiceFileServer(std::filesystem::path service_folder);
    ServiceFileServer(std::filesystem::path service_folder, std::filesystem::path settings_folder);

    std::optional<FileServerProblem> Start(const std::filesystem::path& folder) override;
    void Stop() override;
    bool IsRunning() override;
    std::string LastError() override;

    std::filesystem::path settings_file() const { return settings_folder_ / kFileServerSettings; }
    std::filesystem::path log_file() const { return settings_folder_ / kFileServerLog; }

private:
    std::filesystem::path folder_;
    std::filesystem::path settings_folder_;
    uint64_t log_offset_ = 0;  // the log's size when the server was last started
};

// The reason in a log text: what follows "error: " on its last line that holds one.
std::string LastErrorIn(std::string_view log);

}  // namespace brelvo::core
