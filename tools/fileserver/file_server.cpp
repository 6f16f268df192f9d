/*
 * Runs the server's front end. Start opens the served folder, binds the request socket on the
 * configured port, sends SIGTERM and SIGINT into a signalfd and creates the transfer lanes. Run
 * then waits in epoll on the request socket and the signalfd. HandleRequest checks each request
 * and either refuses it with an error packet or builds a Transfer, with its own socket and read
 * machine, and hands it to the least loaded lane. clients_ holds one place per client address and
 * port; Admit takes it, and Release gives it back, which lanes call from their own threads.
 */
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

// Send buffer size for each transfer socket: 1 MiB.
constexpr int kSendBuffer = 1 << 20;
// Room for any UDP datagram; a request that still comes in truncated is dropped.
constexpr std::size_t kReceiveSize = 65536;
constexpr int kMaxEvents = 8;

// Gives the form "address:port" used in log lines.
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

bool SetNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// One lane per processor, within reason: the lanes only move packets.
std::size_t LaneCount() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

// error is the errno of the failed bind.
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
    // Returns an invalid socket when neither bind succeeds; every caller checks valid().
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

// Any failure logs the reason, sets exit_code and returns nothing. The exit codes set apart a bad
// folder, an unavailable port and other failures.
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

    // Blocking these signals keeps them from ending the process directly; they arrive as readable
    // events on the signalfd instead.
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
    // The epoll data holds the descriptor, so Run can tell the two apart.
    for (const int fd : {server->requests_.fd(), server->signals_}) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        ::epoll_ctl(server->epoll_, EPOLL_CTL_ADD, fd, &event);
    }
    // Each lane's callback holds a reference to the server. The destructor therefore stops and
    // destroys the lanes before anything else.
    for (std::size_t k = 0; k < LaneCount(); ++k) {
        FileServer& owner = *server;
        auto lane = std::make_unique<TransferLane>(
            log, owner.config_.retries, owner.config_.limits.max_window_size,
            [&owner](const core::Endpoint& client) { owner.Release(client); });
        if (!lane->ok()) {
            log.Error(std::string("cannot set up a transfer lane: ") + std::strerror(errno));
            exit_code = kExitFailure;
            return nullptr;
        }
        server->lanes_.push_back(std::move(lane));
    }
    log.Line("serving " + server->config_.directory.string() + " on UDP port " +
             std::to_string(server->config_.port));
    return server;
}

FileServer::FileServer(StartedToken, ServerConfig config, ServerLog& log, ServedFolder folder)
    : config_(std::move(config)), log_(log), folder_(std::move(folder)), receive_(kReceiveSize) {}

// Lanes go first because they call back into Release, which uses clients_mutex_ and clients_.
FileServer::~FileServer() {
    StopLanes();
    lanes_.clear();
    if (epoll_ >= 0)
        ::close(epoll_);
    if (signals_ >= 0)
        ::close(signals_);
}

int FileServer::Run() {
    for (const auto& lane : lanes_)
        lane->Start();
    std::array<epoll_event, kMaxEvents> events{};
    for (;;) {
        // Waits with no time-out. Transfers run on the lanes, so this thread wakes only for
        // requests or a stop signal.
        const int count = ::epoll_wait(epoll_, events.data(), kMaxEvents, -1);
        // On EINTR count is -1, so the loop below does nothing and the wait starts again.
        if (count < 0 && errno != EINTR) {
            log_.Error(std::string("the event loop failed: ") + std::strerror(errno));
            StopLanes();
            return kExitFailure;
        }
        for (int k = 0; k < count; ++k) {
            if (events[k].data.fd == signals_) {
                // Each lane logs the transfers it still carries as stopped.
                StopLanes();
                log_.Line("stopped");
                return kExitStopped;
            }
            if (events[k].data.fd == requests_.fd())
                TakeRequests();
        }
    }
}

void FileServer::StopLanes() {
    for (const auto& lane : lanes_)
        lane->Stop();
}

// Keyed by address and port, so two requests from one host on different ports count separately.
// Locked because lanes give places back from their own threads.
FileServer::Admission FileServer::Admit(const core::Endpoint& client) {
    const std::lock_guard lock(clients_mutex_);
    if (clients_.contains({client.address, client.port}))
        return Admission::kRepeated;
    if (clients_.size() >= config_.max_transfers)
        return Admission::kFull;
    clients_.insert({client.address, client.port});
    return Admission::kAdmitted;
}

void FileServer::Release(const core::Endpoint& client) {
    const std::lock_guard lock(clients_mutex_);
    clients_.erase({client.address, client.port});
}

// lanes_ is never empty after Start, since LaneCount is at least 1.
TransferLane& FileServer::LeastBusyLane() {
    return **std::min_element(lanes_.begin(), lanes_.end(),
                              [](const auto& a, const auto& b) { return a->load() < b->load(); });
}

void FileServer::TakeRequests() {
    // Drains the nonblocking socket until Receive has nothing. A truncated request gets no reply
    // at all.
    while (const auto received = requests_.Receive(receive_)) {
        if (received->truncated)
            continue;
        HandleRequest(std::span(receive_).first(received->size), *received);
    }
}

void FileServer::HandleRequest(std::span<const uint8_t> datagram, const core::ReceivedFrom& from) {
    const Clock::time_point now = Clock::now();
    const ParsedRequest parsed = ParseRequest(datagram);
    // An unreadable request is refused before Admit, so it takes no place.
    if (!parsed.request) {
        Refuse(from, "", parsed.problem, now);
        return;
    }
    const TftpRequest& request = *parsed.request;
    // A client that repeats its request because the first answer was lost already has its
    // transfer, which repeats that answer by itself.
    const Admission admission = Admit(from.sender);
    if (admission == Admission::kRepeated)
        return;
    // Every refusal below gives the client's place back; only a transfer handed to a lane
    // keeps it, until the lane ends it.
    struct Place {
        // server is null for kFull, which holds no place, so such a refusal gives nothing back.
        FileServer* server;
        const core::Endpoint* client;
        ~Place() {
            if (server != nullptr)
                server->Release(*client);
        }
    } place{admission == Admission::kAdmitted ? this : nullptr, &from.sender};
    // The write and mode refusals come before the kFull check, so a full server still reports
    // these specific problems.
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
    if (admission == Admission::kFull) {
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
    // Netascii gets no size to announce, because conversion makes it differ from the file size:
    // each LF or CR adds a byte.
    const Negotiated negotiated = NegotiateOptions(
        request.options, netascii ? std::nullopt : std::optional<uint64_t>(size), config_.limits);

    auto transfer = std::make_unique<Transfer>();
    // Bound to the address the request came to, so the client hears the transfer from the address
    // it asked.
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
    // A negotiated time-out takes precedence over the configured one.
    settings.timeout =
        negotiated.timeout
            ? std::chrono::duration_cast<std::chrono::milliseconds>(*negotiated.timeout)
            : config_.timeout;
    settings.max_retries = config_.retries;
    // option_ack is set only when at least one option was acknowledged.
    if (!negotiated.acknowledged.empty())
        settings.option_ack = MakeOptionAck(negotiated.acknowledged);
    auto source = netascii ? MakeNetasciiSource(std::move(opened.file))
                           : MakeOctetSource(std::move(opened.file));
    transfer->machine = std::make_unique<ReadTransfer>(std::move(source), settings, now);

    place.server = nullptr;  // the lane gives the place back when the transfer ends
    LeastBusyLane().Hand(std::move(transfer));
}

// The error is sent once. Without a socket it is only logged. The log line is marked refused with
// the message, and its time runs from the request's arrival.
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

}  // namespace brelvo::fileserver
