/*
 * Runs a set of read transfers on one thread, built around an epoll set and an eventfd. Other
 * threads give work through Hand, which queues the transfer under a mutex and signals the eventfd.
 * The lane thread then registers the transfer's socket and sends its first window; from then on it
 * reacts to incoming answers, to writable sockets and to the earliest deadline among its
 * transfers. Each transfer that ends is logged, removed from the epoll set and the map, and
 * reported through the ended callback. The order of use is: construct, check ok(), Start, then
 * Stop or destroy.
 */
#include "transfer_lane.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>

namespace brelvo::fileserver {

namespace {

// Large enough for any UDP payload, so a datagram is never cut short on receive.
constexpr std::size_t kReceiveSize = 65536;
constexpr int kMaxEvents = 64;

bool SameEndpoint(const core::Endpoint& a, const core::Endpoint& b) {
    return a.address == b.address && a.port == b.port;
}

}  // namespace

bool SendDatagram(int fd, const sockaddr_in& to, std::span<const uint8_t> bytes) {
    for (;;) {
        const ssize_t sent = ::sendto(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL,
                                      reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (sent >= 0)
            return true;
        if (errno == EINTR)
            continue;
        // Anything else (an ICMP error reported back, a firewall) is a lost datagram, which the
        // time-out repeats.
        return errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOBUFS;
    }
}

// burst_ is sized from max_window clamped to 1..kMaxBurst: a window of 0 still gives one packet
// buffer, and a window of 200 is capped at 64.
TransferLane::TransferLane(ServerLog& log, int retries, std::size_t max_window, EndedCallback ended)
    : log_(log),
      retries_(retries),
      ended_(std::move(ended)),
      epoll_(::epoll_create1(EPOLL_CLOEXEC)),
      wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      burst_(std::clamp<std::size_t>(max_window, 1, kMaxBurst)),
      receive_(kReceiveSize) {
    // When either descriptor could not be created, the eventfd is not watched and ok() reports
    // false.
    if (epoll_ >= 0 && wake_ >= 0) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = wake_;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
    }
}

TransferLane::~TransferLane() {
    // The thread is joined first, so it no longer touches transfers_ when the map is cleared and
    // the descriptors are closed.
    Stop();
    transfers_.clear();
    if (epoll_ >= 0)
        ::close(epoll_);
    if (wake_ >= 0)
        ::close(wake_);
}

void TransferLane::Start() {
    thread_ = std::jthread([this] { Run(); });
}

void TransferLane::Stop() {
    if (!thread_.joinable())
        return;
    stopping_ = true;
    // The eventfd write wakes epoll_wait, so the thread sees the flag even when no transfer has a
    // deadline.
    const uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
    thread_.join();
}

void TransferLane::Hand(std::unique_ptr<Transfer> transfer) {
    // The count goes up before the lane thread takes the transfer, so load() includes transfers
    // that are still queued.
    load_.fetch_add(1, std::memory_order_relaxed);
    {
        const std::lock_guard lock(handed_mutex_);
        handed_.push_back(std::move(transfer));
    }
    const uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
}

void TransferLane::Run() {
    std::array<epoll_event, kMaxEvents> events{};
    for (;;) {
        // With no transfers the wait time is -1, and the thread sleeps until Hand or Stop writes
        // the eventfd.
        const int count =
            ::epoll_wait(epoll_, events.data(), kMaxEvents, NextTimeoutMs(Clock::now()));
        // On a failure `count` is negative, so the event loop below is skipped and the lane ends
        // at the stopping check.
        if (count < 0 && errno != EINTR) {
            log_.Line(std::string("a transfer lane failed: ") + std::strerror(errno));
            stopping_ = true;
        }
        for (int k = 0; k < count; ++k) {
            const int fd = events[k].data.fd;
            if (fd == wake_) {
                uint64_t ignored = 0;
                (void)!::read(wake_, &ignored, sizeof ignored);
                // The read resets the eventfd counter, so several Hand calls made before one
                // wake-up are all served by a single TakeHanded.
                TakeHanded();
                continue;
            }
            const auto found = transfers_.find(fd);
            if (found == transfers_.end())
                continue;
            Transfer& transfer = *found->second;
            // EPOLLOUT is handled first because it clears the writable watch, which lets Pump
            // below send the rest of the window.
            if (events[k].events & EPOLLOUT)
                WatchWritable(transfer, false);
            if (events[k].events & EPOLLIN)
                TakeAnswer(transfer);
            if (transfer.machine->ended())
                Finish(fd);
            else
                Pump(transfer);
        }
        if (stopping_) {
            // Transfers handed over just before the stop are registered without sending anything,
            // so they also get a stopped line.
            TakeHanded();
            for (const auto& [fd, transfer] : transfers_) {
                (void)fd;
                LogEnd(*transfer, "stopped");
            }
            return;
        }
        ExpireDue(Clock::now());
    }
}

void TransferLane::TakeHanded() {
    std::vector<std::unique_ptr<Transfer>> handed;
    {
        const std::lock_guard lock(handed_mutex_);
        // The swap holds the mutex only while the two vectors are exchanged, so Hand on other
        // threads is not blocked while sockets are registered.
        handed.swap(handed_);
    }
    for (auto& transfer : handed) {
        const int fd = transfer->socket.fd();
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
        Transfer& added = *transfers_.emplace(fd, std::move(transfer)).first->second;
        if (stopping_)
            continue;
        Pump(added);
        // A transfer can end on its very first pump, in which case it is finished at once.
        if (added.machine->ended())
            Finish(fd);
    }
}

int TransferLane::NextTimeoutMs(Clock::time_point now) const {
    if (transfers_.empty())
        return -1;
    Clock::time_point earliest = Clock::time_point::max();
    for (const auto& [fd, transfer] : transfers_) {
        (void)fd;
        earliest = std::min(earliest, transfer->machine->Deadline());
    }
    if (earliest <= now)
        return 0;
    // Rounded up, so the loop does not wake a moment early and spin until the deadline.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(earliest - now).count();
    // Example: a deadline 1.2 ms ahead gives a wait of 2 ms. The result is also capped at the
    // largest int that epoll_wait takes.
    return static_cast<int>(std::min<int64_t>(wait, std::numeric_limits<int>::max()));
}

// One datagram per readiness: a client has at most one acknowledgement in flight, and the
// level-triggered set reports the socket again if another one waits.
void TransferLane::TakeAnswer(Transfer& transfer) {
    if (const auto received = transfer.socket.Receive(receive_)) {
        // The length is limited to the buffer size, so a reported size larger than receive_ never
        // makes the span run past it.
        const auto datagram =
            std::span<const uint8_t>(receive_).first(std::min(received->size, receive_.size()));
        if (!SameEndpoint(received->sender, transfer.client)) {
            // Another transfer identifier: told so, and the transfer goes on undisturbed.
            sockaddr_in stranger{};
            stranger.sin_family = AF_INET;
            stranger.sin_port = htons(received->sender.port);
            std::memcpy(&stranger.sin_addr, received->sender.address.data(), 4);
            SendDatagram(transfer.socket.fd(), stranger,
                         MakeError(ErrorCode::kUnknownTransferId, "unknown transfer ID"));
            return;
        }
        // Only datagrams from the transfer's own client reach the state machine, and its reply, if
        // any, goes back to the client's address.
        if (const auto reply = transfer.machine->Receive(datagram, Clock::now()))
            SendDatagram(transfer.socket.fd(), transfer.client_address, *reply);
    }
}

// Sends what is due, a window in one call (sendmmsg). A socket buffer that fills up part way
// keeps the rest for when it has room again.
void TransferLane::Pump(Transfer& transfer) {
    // While the lane waits for room in the socket buffer nothing is sent; the next EPOLLOUT event
    // lifts this.
    if (transfer.watching_writable)
        return;
    for (;;) {
        std::size_t due = 0;
        // PacketAhead writes the due-th next packet into burst_[due]. Counting stops at the first
        // false or when burst_ is full.
        while (due < burst_.size() && transfer.machine->PacketAhead(due, burst_[due]))
            ++due;
        if (due == 0)
            break;
        std::array<iovec, kMaxBurst> parts{};
        std::array<mmsghdr, kMaxBurst> messages{};
        for (std::size_t k = 0; k < due; ++k) {
            parts[k] = {burst_[k].data(), burst_[k].size()};
            messages[k].msg_hdr.msg_name = &transfer.client_address;
            messages[k].msg_hdr.msg_namelen = sizeof transfer.client_address;
            messages[k].msg_hdr.msg_iov = &parts[k];
            messages[k].msg_hdr.msg_iovlen = 1;
        }
        int sent = 0;
        do {
            sent = ::sendmmsg(transfer.socket.fd(), messages.data(), static_cast<unsigned>(due),
                              MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        // The buffer was full before anything left, so nothing is reported as sent, and the same
        // packets are built again once the socket becomes writable.
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS)) {
            WatchWritable(transfer, true);
            return;
        }
        // Any other failure loses the datagrams, which the time-out sends again.
        const std::size_t gone = sent < 0 ? due : static_cast<std::size_t>(sent);
        // Example: with 8 packets due and 5 sent, the machine is told 5, and the lane waits for
        // room for the other 3.
        transfer.machine->Sent(gone, Clock::now());
        if (gone < due) {
            WatchWritable(transfer, true);
            return;
        }
    }
    if (transfer.machine->state() == TransferState::kReadFailed)
        SendDatagram(transfer.socket.fd(), transfer.client_address,
                     MakeError(ErrorCode::kNotDefined, "the file could not be read"));
}

void TransferLane::WatchWritable(Transfer& transfer, bool on) {
    if (transfer.watching_writable == on)
        return;
    transfer.watching_writable = on;
    epoll_event event{};
    event.events = on ? EPOLLIN | EPOLLOUT : EPOLLIN;
    event.data.fd = transfer.socket.fd();
    ::epoll_ctl(epoll_, EPOLL_CTL_MOD, transfer.socket.fd(), &event);
}

void TransferLane::ExpireDue(Clock::time_point now) {
    // The ended descriptors are gathered first and finished after the loop, because Finish erases
    // from transfers_ and would invalidate the iteration.
    std::vector<int> ended;
    for (auto& [fd, transfer] : transfers_) {
        if (transfer->machine->Deadline() > now)
            continue;
        transfer->machine->Expire(now);
        if (!transfer->machine->ended())
            Pump(*transfer);
        if (transfer->machine->ended())
            ended.push_back(fd);
    }
    for (const int fd : ended)
        Finish(fd);
}

void TransferLane::Finish(int fd) {
    const auto found = transfers_.find(fd);
    // A second call for the same descriptor finds nothing and does nothing.
    if (found == transfers_.end())
        return;
    LogEnd(*found->second, OutcomeOf(*found->second->machine, retries_));
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    // The client is copied because the erase destroys the Transfer that holds it. The callback
    // runs last, on this thread, after load_ has dropped.
    const core::Endpoint client = found->second->client;
    transfers_.erase(found);
    load_.fetch_sub(1, std::memory_order_relaxed);
    ended_(client);
}

void TransferLane::LogEnd(const Transfer& transfer, const std::string& outcome) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - transfer.started);
    log_.Line(
        TransferLine({transfer.client_text, transfer.file, transfer.machine->bytes_acknowledged(),
                      transfer.options, elapsed, transfer.machine->resends(), outcome}));
}

}  // namespace brelvo::fileserver
