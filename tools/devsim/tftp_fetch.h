// A simulated device fetching one file by TFTP from the system that asked it to upgrade: a
// read request with the options a current device sends (block size, transfer size and, unless
// lockstep is asked for, a window of blocks, RFC 2347/2348/2349/7440), then the blocks as they
// come, an acknowledgement at the end of each window, and resends of the last acknowledgement
// when the server falls silent. It never blocks: the fleet's poll loop hands it its socket's
// readiness and the time, so one thread fetches for every device at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/platform/udp_socket.h"

namespace brelvo::devsim {

using FetchClock = std::chrono::steady_clock;

struct FetchSettings {
    std::string server_ip;
    uint16_t server_port = 69;
    std::string file;
    uint16_t block_size = 1468;  // asked for; the server may answer with less
    uint16_t window_size = 16;   // 1: lockstep, and no window option is sent
    std::chrono::milliseconds timeout{1000};
    int retries = 5;
};

struct FetchResult {
    bool complete = false;
    uint64_t bytes = 0;
    std::optional<uint64_t> announced_size;  // the server's tsize
    uint16_t block_size = 512;               // as agreed
    uint16_t window_size = 1;
    std::string error;  // why it did not complete
};

class TftpFetch {
public:
    // Every byte of the file, in order, as it arrives.
    using Sink = std::function<void(std::span<const uint8_t>)>;

    // Sends the request from `local_ip` (empty: any local address); nothing when no socket can
    // be made.
    static std::unique_ptr<TftpFetch> Start(const std::string& local_ip, FetchSettings settings,
                                            Sink sink, FetchClock::time_point now);

    int fd() const { return socket_.fd(); }
    // Reads every datagram that is waiting.
    void OnReadable(FetchClock::time_point now);
    // At or after Deadline(): the last request or acknowledgement goes out again, or the
    // fetch fails.
    void OnTime(FetchClock::time_point now);
    FetchClock::time_point Deadline() const { return deadline_; }

    // The file is in (or the fetch failed); the socket may still linger for a repeated last
    // block, until Finished.
    bool Ended() const { return ended_; }
    bool Finished() const { return finished_; }
    const FetchResult& result() const { return result_; }

    // Use Start.
    TftpFetch(core::UdpSocket socket, FetchSettings settings, Sink sink);

private:
    void Send(std::span<const uint8_t> bytes, FetchClock::time_point now);
    void Acknowledge(uint16_t block, FetchClock::time_point now);
    void OnDatagram(std::span<const uint8_t> bytes, const core::Endpoint& from,
                    FetchClock::time_point now);
    void OnOptionAck(std::span<const uint8_t> bytes, FetchClock::time_point now);
    void OnData(uint16_t block, std::span<const uint8_t> payload, FetchClock::time_point now);
    void Fail(std::string why);

    core::UdpSocket socket_;
    FetchSettings settings_;
    Sink sink_;
    FetchResult result_;
    std::vector<uint8_t> last_sent_;
    std::optional<uint16_t> server_port_;  // the server's transfer identifier, once heard
    uint64_t expected_ = 1;                // the next block, counted without wrapping
    uint16_t in_window_ = 0;
    bool gap_acknowledged_ = false;
    int retries_ = 0;
    FetchClock::time_point deadline_;
    bool ended_ = false;
    bool finished_ = false;
    std::size_t room_;  // bytes per received datagram
    std::vector<uint8_t> buffer_;
};

}  // namespace brelvo::devsim
