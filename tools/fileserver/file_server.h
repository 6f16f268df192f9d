// The server: one thread with an epoll set holding the request socket (port 69 by default) and
// a signalfd for SIGTERM and SIGINT, which checks each request and opens its file, and a few
// transfer lanes (one per processor) that carry the transfers, each on a socket of its own (its
// own transfer identifier, as RFC 1350 asks). A new transfer goes to the least busy lane.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/platform/udp_socket.h"
#include "read_transfer.h"
#include "served_folder.h"
#include "server_config.h"
#include "transfer_lane.h"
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

    void TakeRequests();
    void HandleRequest(std::span<const uint8_t> datagram, const core::ReceivedFrom& from);
    void Refuse(const core::ReceivedFrom& from, std::string_view file, const RequestProblem& why,
                Clock::time_point started);
    // Registers the client's transfer; false when it has one already (its request repeated)
    // or the server carries as many as it may.
    enum class Admission { kAdmitted, kRepeated, kFull };
    Admission Admit(const core::Endpoint& client);
    void Release(const core::Endpoint& client);
    TransferLane& LeastBusyLane();
    void StopLanes();

    ServerConfig config_;
    ServerLog& log_;
    ServedFolder folder_;
    core::UdpSocket requests_;
    int epoll_ = -1;
    int signals_ = -1;
    std::vector<std::unique_ptr<TransferLane>> lanes_;
    // The clients with a transfer under way, whichever lane carries it.
    std::mutex clients_mutex_;
    std::set<std::pair<std::array<uint8_t, 4>, uint16_t>> clients_;
    std::vector<uint8_t> receive_;  // the request being read, reused
};

}  // namespace brelvo::fileserver
