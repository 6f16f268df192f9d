// One read transfer from the server's side, as a state machine without sockets or clocks of
// its own: the server asks it for the packets that are due, hands it what the client sends and
// tells it when its deadline has passed. Lockstep (RFC 1350) is a window of one block; larger
// windows follow RFC 7440: a window goes out in one burst, the client acknowledges its last
// block (or the last one it got in order), and the next window starts after that block. On a
// time-out the whole window (or the option acknowledgement) goes out again, a bounded number
// of times. Block numbers on the wire wrap from 65535 to 0, so files of any size go through.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "block_source.h"
#include "tftp_packet.h"

namespace brelvo::fileserver {

struct TransferSettings {
    uint16_t block_size = kDefaultBlockSize;
    uint16_t window_size = 1;
    std::chrono::milliseconds timeout{1000};
    int max_retries = 5;  // resends of one window before the client is given up
    // Sent first and acknowledged with ACK 0 before any data; empty when no option was taken.
    std::vector<uint8_t> option_ack;
};

enum class TransferState {
    kRunning,
    kComplete,           // the last block was acknowledged
    kGivenUp,            // the client stopped answering
    kCancelledByClient,  // it sent an ERROR packet
    kIllegalPacket,      // it sent something a reading client never sends
    kReadFailed,         // the file could not be read
};

class ReadTransfer {
public:
    using Clock = std::chrono::steady_clock;

    ReadTransfer(std::unique_ptr<BlockSource> source, TransferSettings settings,
                 Clock::time_point now);

    // The next packet that is due, written into `packet`; false when none is (the window is
    // out and not yet acknowledged, or the transfer has ended). Once the packet went out, the
    // server calls Sent; until then the same packet is given again.
    bool NextPacket(std::vector<uint8_t>& packet) { return PacketAhead(0, packet); }
    void Sent(Clock::time_point now) { Sent(1, now); }
    // The same for a burst: the packet `ahead` places after the next one that is due, and the
    // first `count` of them sent. A window goes out in one call this way.
    bool PacketAhead(std::size_t ahead, std::vector<uint8_t>& packet);
    void Sent(std::size_t count, Clock::time_point now);

    // A datagram from the client. Returns an ERROR packet to answer with when the datagram
    // ends the transfer as illegal.
    std::optional<std::vector<uint8_t>> Receive(std::span<const uint8_t> datagram,
                                                Clock::time_point now);

    // At or after Deadline(): the window goes out again, or the client is given up.
    void Expire(Clock::time_point now);
    Clock::time_point Deadline() const { return deadline_; }

    bool ended() const { return state_ != TransferState::kRunning; }
    TransferState state() const { return state_; }
    // Bytes of the file's stream the client has acknowledged.
    uint64_t bytes_acknowledged() const;
    uint32_t resends() const { return resends_; }
    // The message of the client's ERROR packet.
    const std::string& client_message() const { return client_message_; }

private:
    void OnAck(uint16_t number);
    uint64_t WindowEnd() const { return window_start_ + settings_.window_size - 1; }

    std::unique_ptr<BlockSource> source_;
    TransferSettings settings_;
    TransferState state_ = TransferState::kRunning;
    Clock::time_point deadline_;

    bool awaiting_option_ack_ = false;  // the acknowledgement is out or due, ACK 0 not yet in
    bool option_ack_out_ = false;
    uint64_t window_start_ = 1;  // the oldest unacknowledged block
    uint64_t next_ = 1;          // the block NextPacket gives
    uint64_t highest_sent_ = 0;
    std::optional<uint64_t> last_block_;  // known once read
    std::size_t last_block_size_ = 0;
    int retries_ = 0;
    uint32_t resends_ = 0;
    std::string client_message_;
};

}  // namespace brelvo::fileserver
