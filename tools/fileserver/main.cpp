// FileServer: the TFTP server the firmware upgrade starts beside the program. It hands out the
// files of one folder, read-only, to any number of devices at once, until SIGTERM or SIGINT.
// The folder comes from FileServer.ini in the program's own folder (section SERVER, key
// Directory), or from the file named with --config.
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "core/support/ini_file.h"
#include "core/support/system_info.h"
#include "file_server.h"
#include "server_config.h"
#include "transfer_log.h"

namespace {

constexpr const char* kUsage =
    "usage: FileServer [--config FILE]\n"
    "Serves the folder named in FileServer.ini (section SERVER, key Directory) by TFTP,\n"
    "read-only, until SIGTERM or SIGINT. Without --config, FileServer.ini beside the program.\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace brelvo::fileserver;
    std::filesystem::path config_path = brelvo::core::GetProgramFolder() / kConfigFileName;
    for (int k = 1; k < argc; ++k) {
        const std::string_view argument = argv[k];
        if (argument == "--config" && k + 1 < argc) {
            config_path = argv[++k];
        } else if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return kExitStopped;
        } else {
            std::fputs(kUsage, stderr);
            return kExitUsage;
        }
    }

    const brelvo::core::IniFile file = brelvo::core::IniFile::Load(config_path);
    const ConfigResult config = ReadServerConfig(file, config_path);
    // The log file is known only from a readable configuration; until then, stderr only.
    ServerLog log(config.config ? config.config->log_file : std::filesystem::path());
    if (!config.config) {
        log.Error(config.problem);
        return kExitConfig;
    }
    if (!log.ok())
        log.Line("cannot append to the log file " + config.config->log_file.string());
    int exit_code = kExitStopped;
    const auto server = FileServer::Start(*config.config, log, exit_code);
    if (!server)
        return exit_code;
    return server->Run();
}
