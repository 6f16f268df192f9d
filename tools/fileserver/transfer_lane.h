// A lane of the server: one thread with its own epoll set that carries the transfers handed to
// it, each a socket of its own and a small record around its ReadTransfer. Time-outs come from
// the earliest deadline among them, so nothing waits or sleeps per client. The server runs one
// lane per processor, so that ten devices fetching at once are not held to one core.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <netinet/in.h>

#include "core/platform/udp_socket.h"
#include "read_transfer.h"
#include "transfer_log.h"

namespace brelvo::fileserver {

struct Transfer {
    core::UdpSocket socket;
    core::Endpoint client;
    sockaddr_in client_address{};
    std::string client_text;
    std::string file;
    std::vector<TftpOption> options;
    std::chrono::steady_clock::time_point started;
    std::unique_ptr<ReadTransfer> machine;
    bool watching_writable = false;
};

// Sends `bytes` once. True when the datagram left or was dropped for good; false when the socket
// buffer is full and the same packet is to be sent again once it has room.
bool SendDatagram(int fd, const sockaddr_in& to, std::span<const uint8_t> bytes);

class TransferLane {
public:
    // `ended` is told the client of every transfer that ends here, on the lane's thread.
    using EndedCallback = std::function<void(const core::Endpoint& client)>;

    TransferLane(ServerLog& log, int retries, std::size_t max_window, EndedCallback ended);
    ~TransferLane();
    TransferLane(const TransferLane&) = delete;
    TransferLane& operator=(const TransferLane&) = delete;

    // False when the system refuses the lane's epoll set or its wake-up.
    bool ok() const { return epoll_ >= 0 && wake_ >= 0; }
    void Start();
    // Ends the lane's thread; transfers still running are logged as stopped.
    void Stop();

    // From any thread: the lane takes the transfer over and sends its first packets.
    void Hand(std::unique_ptr<Transfer> transfer);
    std::size_t load() const { return load_.load(std::memory_order_relaxed); }

private:
    using Clock = ReadTransfer::Clock;

    void Run();
    void TakeHanded();
    void TakeAnswer(Transfer& transfer);
    void Pump(Transfer& transfer);
    void ExpireDue(Clock::time_point now);
    void Finish(int fd);
    void LogEnd(const Transfer& transfer, const std::string& outcome);
    int NextTimeoutMs(Clock::time_point now) const;
    void WatchWritable(Transfer& transfer, bool on);

    ServerLog& log_;
    const int retries_;
    EndedCallback ended_;
    int epoll_ = -1;
    int wake_ = -1;  // an eventfd: a transfer handed over, or the stop
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> load_{0};
    std::mutex handed_mutex_;
    std::vector<std::unique_ptr<Transfer>> handed_;
    std::unordered_map<int, std::unique_ptr<Transfer>> transfers_;
    // The packets of the burst being sent, reused; at most kMaxBurst at once.
    static constexpr std::size_t kMaxBurst = 64;
    std::vector<std::vector<uint8_t>> burst_;
    std::vector<uint8_t> receive_;  // the datagram being read, reused
    std::jthread thread_;
};

}  // namespace brelvo::fileserver
