// The server's event loop: one thread, one epoll set holding the request socket (port 69 by
// default), a signalfd for SIGTERM and SIGINT, and one socket per transfer (its own transfer
// identifier, as RFC 1350 asks). Each transfer is a small record around its ReadTransfer; time-
// outs come from the earliest deadline among them, so nothing waits or sleeps per client.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/platform/udp_socket.h"
#include "read_transfer.h"
#include "served_folder.h"
#include "server_config.h"
#include "transfer_log.h"

namespace brelvo::fileserver {

// Exit statuses of the program.
enum ServerExit : int {
    kExitStopped = 0,  // ended by SIGTERM or SIGINT
    kExitConfig = 1,   // no usable FileServer.ini, or the folder cannot be opened
    kExitUsage = 2,    // a wrong command line
    kExitNoPort = 3,   // the UDP port cannot be bound
    kExitFailure = 4,  // the system refused something else (epoll, signalfd)
};

class FileServer {
public:
    // Binds the port, opens the folder and blocks the stop signals; nothing, after logging the
    // reason in one line, when it cannot, with `exit_code` set.
    static std::unique_ptr<FileServer> Start(ServerConfig config, ServerLog& log, int& exit_code);

    // Only Start makes one.
    struct StartedToken {
    private:
        friend class FileServer;
        StartedToken() = default;
    };
    FileServer(StartedToken, ServerConfig config, ServerLog& log, ServedFolder folder);
    ~FileServer();
    FileServer(const FileServer&) = delete;
    FileServer& operator=(const FileServer&) = delete;

    // Serves until a stop signal arrives; the exit status.
    int Run();

private:
    using Clock = ReadTransfer::Clock;

    struct Transfer;

    void TakeRequests();
    void HandleRequest(std::span<const uint8_t> datagram, const core::ReceivedFrom& from);
    void Refuse(const core::ReceivedFrom& from, std::string_view file, const RequestProblem& why,
                Clock::time_point started);
    void TakeAnswer(Transfer& transfer);
    void Pump(Transfer& transfer);
    void ExpireDue(Clock::time_point now);
    void Finish(int fd);
    void LogEnd(const Transfer& transfer, const std::string& outcome);
    int NextTimeoutMs(Clock::time_point now) const;
    void WatchWritable(Transfer& transfer, bool on);

    ServerConfig config_;
    ServerLog& log_;
    ServedFolder folder_;
    core::UdpSocket requests_;
    int epoll_ = -1;
    int signals_ = -1;
    std::unordered_map<int, std::unique_ptr<Transfer>> transfers_;
    // The packets of the burst being sent, reused; at most kMaxBurst at once.
    static constexpr std::size_t kMaxBurst = 64;
    std::vector<std::vector<uint8_t>> burst_;
    std::vector<uint8_t> receive_;  // the datagram being read, reused
};

}  // namespace brelvo::fileserver
