#include "file_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>

#include "option_negotiation.h"
#include "request_path.h"

namespace brelvo::fileserver {

namespace {

constexpr int kSendBuffer = 1 << 20;
constexpr std::size_t kReceiveSize = 65536;
constexpr int kMaxEvents = 64;

std::string EndpointText(const core::Endpoint& endpoint) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, endpoint.address.data(), text, sizeof text);
    return std::string(text) + ":" + std::to_string(endpoint.port);
}

sockaddr_in SocketAddressOf(const core::Endpoint& endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(endpoint.port);
    std::memcpy(&address.sin_addr, endpoint.address.data(), 4);
    return address;
}

bool SameEndpoint(const core::Endpoint& a, const core::Endpoint& b) {
    return a.address == b.address && a.port == b.port;
}

bool SetNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// True when the datagram left or was dropped for good; false when the socket buffer is full
// and the same packet is to be sent again once it has room.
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

std::string BindProblem(uint16_t port, int error) {
    const std::string udp_port = "UDP port " + std::to_string(port);
    if (error == EACCES || error == EPERM)
        return udp_port + " needs root or the CAP_NET_BIND_SERVICE capability";
    if (error == EADDRINUSE)
        return udp_port + " is in use by another program";
    return "cannot listen on " + udp_port + ": " + std::strerror(error);
}

std::string ModeProblem(std::string_view mode) {
    return "mode \"" + Printable(mode) + "\" is not served (octet and netascii are)";
}

// A socket with an ephemeral port on the local address the request came to, so the client
// hears the transfer from the address it asked.
core::UdpSocket TransferSocket(const std::array<uint8_t, 4>& local) {
    core::UdpSocket socket = core::UdpSocket::Open();
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, local.data(), text, sizeof text);
    // A request sent to a broadcast address cannot be answered from it: any address then.
    if (!socket.Bind(text, 0) && !socket.Bind("", 0))
        return {};
    SetNonBlocking(socket.fd());
    socket.SetSendBuffer(kSendBuffer);
    return socket;
}

}  // namespace

struct FileServer::Transfer {
    core::UdpSocket socket;
    core::Endpoint client;
    sockaddr_in client_address{};
    std::string client_text;
    std::string file;
    std::vector<TftpOption> options;
    Clock::time_point started;
    std::unique_ptr<ReadTransfer> machine;
    bool watching_writable = false;
};

std::unique_ptr<FileServer> FileServer::Start(ServerConfig config, ServerLog& log, int& exit_code) {
    std::string why;
    auto folder = ServedFolder::Open(config.directory, why);
    if (!folder) {
        log.Error(why);
        exit_code = kExitConfig;
        return nullptr;
    }
    auto server =
        std::make_unique<FileServer>(StartedToken{}, std::move(config), log, std::move(*folder));
    // No SO_REUSEADDR: a port that another server holds must be reported, not shared.
    server->requests_ = core::UdpSocket::Open();
    if (!server->requests_.valid() || !server->requests_.SetPacketInfo()) {
        log.Error(std::string("cannot open a UDP socket: ") + std::strerror(errno));
        exit_code = kExitFailure;
        return nullptr;
    }
    if (!server->requests_.Bind("", server->config_.port)) {
        log.Error(BindProblem(server->config_.port, errno));
        exit_code = kExitNoPort;
        return nullptr;
    }
    SetNonBlocking(server->requests_.fd());

    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    sigprocmask(SIG_BLOCK, &stop_signals, nullptr);
    server->signals_ = ::signalfd(-1, &stop_signals, SFD_CLOEXEC | SFD_NONBLOCK);
    server->epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (server->signals_ < 0 || server->epoll_ < 0) {
        log.Error(std::string("cannot set up the event loop: ") + std::strerror(errno));
        exit_code = kExitFailure;
        return nullptr;
    }
    for (const int fd : {server->requests_.fd(), server->signals_}) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        ::epoll_ctl(server->epoll_, EPOLL_CTL_ADD, fd, &event);
    }
    log.Line("serving " + server->config_.directory.string() + " on UDP port " +
             std::to_string(server->config_.port));
    return server;
}

FileServer::FileServer(StartedToken, ServerConfig config, ServerLog& log, ServedFolder folder)
    : config_(std::move(config)),
      log_(log),
      folder_(std::move(folder)),
      burst_(std::min<std::size_t>(config_.limits.max_window_size, kMaxBurst)),
      receive_(kReceiveSize) {}

FileServer::~FileServer() {
    transfers_.clear();
    if (epoll_ >= 0)
        ::close(epoll_);
    if (signals_ >= 0)
        ::close(signals_);
}

int FileServer::Run() {
    std::array<epoll_event, kMaxEvents> events{};
    for (;;) {
        const int count =
            ::epoll_wait(epoll_, events.data(), kMaxEvents, NextTimeoutMs(Clock::now()));
        if (count < 0 && errno != EINTR) {
            log_.Error(std::string("the event loop failed: ") + std::strerror(errno));
            return kExitFailure;
        }
        for (int k = 0; k < count; ++k) {
            const int fd = events[k].data.fd;
            if (fd == signals_) {
                for (const auto& [transfer_fd, transfer] : transfers_) {
                    (void)transfer_fd;
                    LogEnd(*transfer, "stopped");
                }
                log_.Line("stopped");
                return kExitStopped;
            }
            if (fd == requests_.fd()) {
                TakeRequests();
                continue;
            }
            const auto found = transfers_.find(fd);
            if (found == transfers_.end())
                continue;
            Transfer& transfer = *found->second;
            if (events[k].events & EPOLLOUT)
                WatchWritable(transfer, false);
            if (events[k].events & EPOLLIN)
                TakeAnswer(transfer);
            if (transfer.machine->ended())
                Finish(fd);
            else
                Pump(transfer);
        }
        ExpireDue(Clock::now());
    }
}

int FileServer::NextTimeoutMs(Clock::time_point now) const {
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
    return static_cast<int>(std::min<int64_t>(wait, std::numeric_limits<int>::max()));
}

void FileServer::TakeRequests() {
    while (const auto received = requests_.Receive(receive_)) {
        if (received->truncated)
            continue;
        HandleRequest(std::span(receive_).first(received->size), *received);
    }
}

void FileServer::HandleRequest(std::span<const uint8_t> datagram, const core::ReceivedFrom& from) {
    const Clock::time_point now = Clock::now();
    const ParsedRequest parsed = ParseRequest(datagram);
    if (!parsed.request) {
        Refuse(from, "", parsed.problem, now);
        return;
    }
    const TftpRequest& request = *parsed.request;
    // A client that repeats its request because the first answer was lost already has its
    // transfer, which repeats that answer by itself.
    for (const auto& [fd, transfer] : transfers_) {
        (void)fd;
        if (SameEndpoint(transfer->client, from.sender))
            return;
    }
    if (request.opcode == Opcode::kWriteRequest) {
        Refuse(from, request.file_name,
               {ErrorCode::kAccessViolation, "the server only hands files out"}, now);
        return;
    }
    const bool netascii = request.mode == "netascii";
    if (!netascii && request.mode != "octet") {
        Refuse(from, request.file_name, {ErrorCode::kIllegalOperation, ModeProblem(request.mode)},
               now);
        return;
    }
    if (transfers_.size() >= config_.max_transfers) {
        Refuse(from, request.file_name,
               {ErrorCode::kNotDefined, "too many transfers at once, try again later"}, now);
        return;
    }
    const PathCheck path = CheckRequestedName(request.file_name);
    if (!path.relative) {
        Refuse(from, request.file_name, path.problem, now);
        return;
    }
    OpenResult opened = folder_.OpenForReading(*path.relative);
    if (!opened.file) {
        Refuse(from, request.file_name, opened.problem, now);
        return;
    }
    const uint64_t size = opened.file->size();
    const Negotiated negotiated = NegotiateOptions(
        request.options, netascii ? std::nullopt : std::optional<uint64_t>(size), config_.limits);

    auto transfer = std::make_unique<Transfer>();
    transfer->socket = TransferSocket(from.destination);
    if (!transfer->socket.valid()) {
        Refuse(from, request.file_name, {ErrorCode::kNotDefined, "no socket for the transfer"},
               now);
        return;
    }
    transfer->client = from.sender;
    transfer->client_address = SocketAddressOf(from.sender);
    transfer->client_text = EndpointText(from.sender);
    transfer->file = request.file_name;
    transfer->options = negotiated.acknowledged;
    transfer->started = now;
    TransferSettings settings;
    settings.block_size = negotiated.block_size;
    settings.window_size = negotiated.window_size;
    settings.timeout =
        negotiated.timeout
            ? std::chrono::duration_cast<std::chrono::milliseconds>(*negotiated.timeout)
            : config_.timeout;
    settings.max_retries = config_.retries;
    if (!negotiated.acknowledged.empty())
        settings.option_ack = MakeOptionAck(negotiated.acknowledged);
    auto source = netascii ? MakeNetasciiSource(std::move(opened.file))
                           : MakeOctetSource(std::move(opened.file));
    transfer->machine = std::make_unique<ReadTransfer>(std::move(source), settings, now);

    const int fd = transfer->socket.fd();
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
    Transfer& added = *transfers_.emplace(fd, std::move(transfer)).first->second;
    Pump(added);
    if (added.machine->ended())
        Finish(fd);
}

void FileServer::Refuse(const core::ReceivedFrom& from, std::string_view file,
                        const RequestProblem& why, Clock::time_point started) {
    // Answered from a socket of its own, as a transfer would be.
    const core::UdpSocket socket = TransferSocket(from.destination);
    const std::vector<uint8_t> error = MakeError(why.code, why.message);
    if (socket.valid())
        SendDatagram(socket.fd(), SocketAddressOf(from.sender), error);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    log_.Line(TransferLine({EndpointText(from.sender),
                            std::string(file),
                            0,
                            {},
                            elapsed,
                            0,
                            "refused (" + Printable(why.message) + ")"}));
}

// One datagram per readiness: a client has at most one acknowledgement in flight, and the
// level-triggered set reports the socket again if another one waits.
void FileServer::TakeAnswer(Transfer& transfer) {
    if (const auto received = transfer.socket.Receive(receive_)) {
        const auto datagram =
            std::span<const uint8_t>(receive_).first(std::min(received->size, receive_.size()));
        if (!SameEndpoint(received->sender, transfer.client)) {
            // Another transfer identifier: told so, and the transfer goes on undisturbed.
            SendDatagram(transfer.socket.fd(), SocketAddressOf(received->sender),
                         MakeError(ErrorCode::kUnknownTransferId, "unknown transfer ID"));
            return;
        }
        if (const auto reply = transfer.machine->Receive(datagram, Clock::now()))
            SendDatagram(transfer.socket.fd(), transfer.client_address, *reply);
    }
}

// Sends what is due, a window in one call (sendmmsg). A socket buffer that fills up part way
// keeps the rest for when it has room again.
void FileServer::Pump(Transfer& transfer) {
    if (transfer.watching_writable)
        return;
    for (;;) {
        std::size_t due = 0;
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
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS)) {
            WatchWritable(transfer, true);
            return;
        }
        // Any other failure loses the datagrams, which the time-out sends again.
        const std::size_t gone = sent < 0 ? due : static_cast<std::size_t>(sent);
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

void FileServer::WatchWritable(Transfer& transfer, bool on) {
    if (transfer.watching_writable == on)
        return;
    transfer.watching_writable = on;
    epoll_event event{};
    event.events = on ? EPOLLIN | EPOLLOUT : EPOLLIN;
    event.data.fd = transfer.socket.fd();
    ::epoll_ctl(epoll_, EPOLL_CTL_MOD, transfer.socket.fd(), &event);
}

void FileServer::ExpireDue(Clock::time_point now) {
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

void FileServer::Finish(int fd) {
    const auto found = transfers_.find(fd);
    if (found == transfers_.end())
        return;
    LogEnd(*found->second, OutcomeOf(*found->second->machine, config_.retries));
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    transfers_.erase(found);
}

void FileServer::LogEnd(const Transfer& transfer, const std::string& outcome) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - transfer.started);
    log_.Line(
        TransferLine({transfer.client_text, transfer.file, transfer.machine->bytes_acknowledged(),
                      transfer.options, elapsed, transfer.machine->resends(), outcome}));
}

}  // namespace brelvo::fileserver
