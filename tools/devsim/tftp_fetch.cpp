/*
 * Runs one TFTP read as a client over a nonblocking UDP socket. Start binds the socket and sends
 * the read request. After that, the owner calls OnReadable whenever the socket is readable and
 * OnTime once Deadline() has passed. OnReadable reads datagrams in batches and passes each to
 * OnDatagram, which filters by server address and port and sends option acknowledgements to
 * OnOptionAck and data to OnData. Every outgoing packet goes through Send, which keeps a copy in
 * last_sent_ and moves the deadline forward, so OnTime can send it again. Ended() turns true when
 * the file is in or the fetch failed, and Finished() follows once the wait for a repeated last
 * block is over.
 */
#include "tftp_fetch.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>

#include "core/protocol/address_text.h"

namespace brelvo::devsim {

namespace {

// Opcodes, carried big-endian in the first two bytes of every packet.
constexpr uint16_t kOpRead = 1;
constexpr uint16_t kOpData = 3;
constexpr uint16_t kOpAck = 4;
constexpr uint16_t kOpError = 5;
constexpr uint16_t kOpOptionAck = 6;
// Opcode plus block number, or opcode plus error code: two bytes each.
constexpr std::size_t kHeader = 4;
// 2 << 20 is 2097152 bytes, many times a 16-block window of 1468-byte blocks.
constexpr int kReceiveBuffer = 2 << 20;
// Datagrams taken per recvmmsg call; each has its own slot of room_ bytes in buffer_.
constexpr std::size_t kBatch = 32;

// Big-endian; the caller makes sure offset + 1 lies inside bytes.
uint16_t Read16(std::span<const uint8_t> bytes, std::size_t offset) {
    return static_cast<uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

void Put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// Every string field of a TFTP request ends in a NUL.
void PutText(std::vector<uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// With file "fw.bin" and the default settings this gives opcode 1, then "fw.bin", "octet",
// "blksize" "1468", "tsize" "0" and "windowsize" "16", each NUL-terminated. The tsize of 0 asks
// the server to announce the file size.
std::vector<uint8_t> ReadRequest(const FetchSettings& settings) {
    std::vector<uint8_t> request;
    Put16(request, kOpRead);
    PutText(request, settings.file);
    PutText(request, "octet");
    PutText(request, "blksize");
    PutText(request, std::to_string(settings.block_size));
    PutText(request, "tsize");
    PutText(request, "0");
    if (settings.window_size > 1) {
        PutText(request, "windowsize");
        PutText(request, std::to_string(settings.window_size));
    }
    return request;
}

// Option names in the server's answer are matched regardless of case.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Only text that is wholly decimal digits counts. "", "16x" or a value beyond uint64_t give
// nothing, and the option is skipped.
std::optional<uint64_t> Number(const std::string& text) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

// Port 0 lets the system pick the ephemeral port that identifies this transfer to the server.
std::unique_ptr<TftpFetch> TftpFetch::Start(const std::string& local_ip, FetchSettings settings,
                                            Sink sink, FetchClock::time_point now) {
    core::UdpSocket socket = core::UdpSocket::Open();
    if (!socket.valid() || !socket.Bind(local_ip, 0))
        return nullptr;
    // Nonblocking, so OnReadable can keep calling recvmmsg until the queue is empty.
    const int flags = ::fcntl(socket.fd(), F_GETFL);
    ::fcntl(socket.fd(), F_SETFL, flags | O_NONBLOCK);
    // A whole window arrives in one burst.
    socket.SetReceiveBuffer(kReceiveBuffer);
    auto fetch =
        std::make_unique<TftpFetch>(std::move(socket), std::move(settings), std::move(sink));
    // Send records the request in last_sent_ and sets the first deadline, so OnTime can repeat it
    // if no reply comes.
    fetch->Send(ReadRequest(fetch->settings_), now);
    return fetch;
}

TftpFetch::TftpFetch(core::UdpSocket socket, FetchSettings settings, Sink sink)
    : socket_(std::move(socket)),
      settings_(std::move(settings)),
      sink_(std::move(sink)),
      // Room for a header and the largest block the fetch asks for; a larger datagram is cut
      // and left aside.
      room_(kHeader + std::max<std::size_t>(settings_.block_size, 512) + 1),
      buffer_(room_ * kBatch) {}

// Until the server's first packet sets server_port_, packets go to the configured port (69 by
// default); after that, to the port the server answered from.
void TftpFetch::Send(std::span<const uint8_t> bytes, FetchClock::time_point now) {
    last_sent_.assign(bytes.begin(), bytes.end());
    socket_.SendTo(settings_.server_ip, server_port_.value_or(settings_.server_port), bytes);
    deadline_ = now + settings_.timeout;
}

// Resetting in_window_ starts the count for the next window.
void TftpFetch::Acknowledge(uint16_t block, FetchClock::time_point now) {
    std::vector<uint8_t> ack;
    Put16(ack, kOpAck);
    Put16(ack, block);
    Send(ack, now);
    in_window_ = 0;
}

void TftpFetch::OnReadable(FetchClock::time_point now) {
    // A window's blocks arrive together: they are taken in one call (recvmmsg).
    std::array<iovec, kBatch> parts{};
    std::array<sockaddr_in, kBatch> senders{};
    std::array<mmsghdr, kBatch> messages{};
    for (std::size_t k = 0; k < kBatch; ++k) {
        parts[k] = {buffer_.data() + k * room_, room_};
        messages[k].msg_hdr.msg_name = &senders[k];
        messages[k].msg_hdr.msg_namelen = sizeof senders[k];
        messages[k].msg_hdr.msg_iov = &parts[k];
        messages[k].msg_hdr.msg_iovlen = 1;
    }
    for (;;) {
        // On the nonblocking socket an empty queue returns -1, which ends the call.
        const int count = ::recvmmsg(socket_.fd(), messages.data(), kBatch, 0, nullptr);
        if (count <= 0)
            return;
        for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
            // The spare byte in room_ makes any datagram longer than a header plus block set
            // MSG_TRUNC, so it is skipped instead of being taken as a short last block.
            if ((messages[k].msg_hdr.msg_flags & MSG_TRUNC) != 0)
                continue;
            core::Endpoint from;
            std::memcpy(from.address.data(), &senders[k].sin_addr, 4);
            from.port = ntohs(senders[k].sin_port);
            OnDatagram(std::span(buffer_).subspan(k * room_, messages[k].msg_len), from, now);
            // Once the fetch is finished, the rest of the batch is ignored.
            if (finished_)
                return;
        }
        // A full batch may mean more datagrams are waiting, so another recvmmsg follows.
        if (static_cast<std::size_t>(count) < kBatch)
            return;
    }
}

void TftpFetch::OnDatagram(std::span<const uint8_t> bytes, const core::Endpoint& from,
                           FetchClock::time_point now) {
    // Packets from any other address, or shorter than a header, are dropped without a reply.
    if (core::IpBytesToText(from.address) != settings_.server_ip || bytes.size() < kHeader)
        return;
    if (!server_port_)
        server_port_ = from.port;
    else if (from.port != *server_port_)
        return;  // a transfer that is not this one
    const uint16_t opcode = Read16(bytes, 0);
    // The error code is in bytes 2–3, then the message up to its NUL or the end of the datagram.
    // Setting finished_ skips the lingering wait.
    if (opcode == kOpError) {
        const auto text = bytes.subspan(kHeader);
        Fail("server error " + std::to_string(Read16(bytes, 2)) + ": " +
             std::string(text.begin(), std::find(text.begin(), text.end(), uint8_t{0})));
        finished_ = true;
        return;
    }
    if (ended_) {
        // The last acknowledgement may have been lost: the last block comes again.
        if (opcode == kOpData)
            Send(last_sent_, now);
        return;
    }
    // An option acknowledgement counts only before the first data block; after that it is ignored.
    if (opcode == kOpOptionAck && expected_ == 1) {
        OnOptionAck(bytes, now);
    } else if (opcode == kOpData) {
        OnData(Read16(bytes, 2), bytes.subspan(kHeader), now);
    }
}

// The strings start after the two opcode bytes. Text after the last NUL is dropped, and a final
// name without a value is skipped. A value outside the range asked for keeps the defaults of
// 512-byte blocks and a window of 1.
void TftpFetch::OnOptionAck(std::span<const uint8_t> bytes, FetchClock::time_point now) {
    std::vector<std::string> texts;
    std::size_t start = 2;
    for (std::size_t k = 2; k < bytes.size(); ++k) {
        if (bytes[k] == 0) {
            texts.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                               bytes.begin() + static_cast<std::ptrdiff_t>(k));
            start = k + 1;
        }
    }
    for (std::size_t k = 0; k + 1 < texts.size(); k += 2) {
        const std::string name = Lower(texts[k]);
        const auto value = Number(texts[k + 1]);
        if (!value)
            continue;
        // Example: asking for 1468 and getting "1024" gives 1024-byte blocks; an answer of "2000"
        // or "4" is ignored.
        if (name == "blksize" && *value >= 8 && *value <= settings_.block_size)
            result_.block_size = static_cast<uint16_t>(*value);
        else if (name == "windowsize" && *value >= 1 && *value <= settings_.window_size)
            result_.window_size = static_cast<uint16_t>(*value);
        else if (name == "tsize")
            result_.announced_size = *value;
    }
    // Acknowledging block 0 confirms the options and makes the server send block 1.
    retries_ = 0;
    Acknowledge(0, now);
}

void TftpFetch::OnData(uint16_t block, std::span<const uint8_t> payload,
                       FetchClock::time_point now) {
    // expected_ never wraps, but block numbers are 16-bit: expected_ 65536 matches block 0, and
    // 65537 matches block 1.
    if (block != static_cast<uint16_t>(expected_ & 0xFFFF)) {
        // A gap: acknowledge what came in order, once, so the server resends from there.
        if (!gap_acknowledged_ && expected_ > 1) {
            Acknowledge(static_cast<uint16_t>((expected_ - 1) & 0xFFFF), now);
            gap_acknowledged_ = true;
        }
        return;
    }
    if (payload.size() > result_.block_size) {
        Fail("a block larger than agreed");
        finished_ = true;
        return;
    }
    // An in-order block closes the gap, so a later gap is acknowledged once again.
    gap_acknowledged_ = false;
    retries_ = 0;
    ++expected_;
    ++in_window_;
    result_.bytes += payload.size();
    if (sink_)
        sink_(payload);
    // A block shorter than agreed ends the file. A 1024-byte file with 512-byte blocks ends with
    // an empty block 3.
    if (payload.size() < result_.block_size) {
        Acknowledge(block, now);
        result_.complete = true;
        ended_ = true;
        // Lingers one time-out for a repeat of the last block.
        deadline_ = now + settings_.timeout;
        return;
    }
    // With a window of 16, every 16th in-order block is acknowledged. Between those, only the
    // deadline moves, so a stalled window is asked for again after one time-out.
    if (in_window_ >= result_.window_size)
        Acknowledge(block, now);
    else
        deadline_ = now + settings_.timeout;
}

void TftpFetch::OnTime(FetchClock::time_point now) {
    if (finished_ || now < deadline_)
        return;
    // The wait for a repeated last block has run out.
    if (ended_) {
        finished_ = true;
        return;
    }
    // With 5 retries, the sixth expiry without progress fails. retries_ returns to 0 on every
    // accepted block or option acknowledgement.
    if (retries_ >= settings_.retries) {
        Fail("no answer from the server");
        finished_ = true;
        return;
    }
    ++retries_;
    // Before anything was received this repeats the request; afterwards the acknowledgement of
    // the last block in order, which makes the server resend what follows it.
    if (expected_ > 1 || server_port_) {
        // After an option acknowledgement expected_ is still 1, so block 0 is acknowledged again,
        // which confirms the options once more.
        Acknowledge(static_cast<uint16_t>((expected_ - 1) & 0xFFFF), now);
    } else {
        Send(last_sent_, now);
    }
}

// Sets ended_ but not finished_; every caller here sets finished_ itself, so no lingering wait
// follows a failure.
void TftpFetch::Fail(std::string why) {
    result_.complete = false;
    result_.error = std::move(why);
    ended_ = true;
}

}  // namespace brelvo::devsim
