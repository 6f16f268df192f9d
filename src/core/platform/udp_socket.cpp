/*
 * Owns a single socket descriptor in a move-only object that closes it on destruction. Every
 * option setter goes through one setsockopt helper that fails on an invalid descriptor. Addresses
 * are built from dotted text via ParseIpv4, with empty text meaning any address where allowed. The
 * single and batched receives share PrepareReceive and ResultOf, so both report size, truncation,
 * sender and the packet-info destination the same way. SendFrom attaches a packet-info control
 * message to choose the source address of each datagram.
 */
#include "core/platform/udp_socket.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

namespace brelvo::core {

namespace {

template <typename T>
bool SetOption(int fd, int level, int name, const T& value) {
    return fd >= 0 && ::setsockopt(fd, level, name, &value, sizeof value) == 0;
}

// Empty text means any address; the port is stored in network byte order.
std::optional<sockaddr_in> MakeAddress(std::string_view ip, uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (ip.empty()) {
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        return address;
    }
    const auto parsed = ParseIpv4(ip);
    if (!parsed)
        return std::nullopt;
    address.sin_addr = *parsed;
    return address;
}

// Room for exactly one aligned in_pktinfo control message, the only one these receives ask for.
constexpr std::size_t kControlSpace = CMSG_SPACE(sizeof(in_pktinfo));

// Name and control lengths must be reset before each receive, because the kernel overwrites them
// with what it filled in.
void PrepareReceive(msghdr& message, sockaddr_in& sender, iovec& part, char* control) {
    message.msg_name = &sender;
    message.msg_namelen = sizeof sender;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = kControlSpace;
}

// MSG_TRUNC in the returned flags means the datagram did not fit the buffer. The destination stays
// all zero when no packet-info message came back.
ReceivedFrom ResultOf(msghdr& message, const sockaddr_in& sender, std::size_t size) {
    ReceivedFrom result;
    result.size = size;
    result.truncated = (message.msg_flags & MSG_TRUNC) != 0;
    std::memcpy(result.sender.address.data(), &sender.sin_addr, 4);
    result.sender.port = ntohs(sender.sin_port);
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
            in_pktinfo info{};
            std::memcpy(&info, CMSG_DATA(header), sizeof info);
            std::memcpy(result.destination.data(), &info.ipi_addr, 4);
        }
    }
    return result;
}

}  // namespace

std::optional<in_addr> ParseIpv4(std::string_view text) {
    // Fifteen characters is the longest dotted quad; the copy supplies the terminating NUL that
    // inet_pton needs. For AF_INET, inet_pton accepts only four decimal parts, so shorter forms
    // fail.
    if (text.empty() || text.size() > 15)
        return std::nullopt;
    const std::string copy(text);
    in_addr address{};
    if (::inet_pton(AF_INET, copy.c_str(), &address) != 1)
        return std::nullopt;
    return address;
}

UdpSocket::~UdpSocket() {
    Close();
}

// The source is left at -1, so its destructor closes nothing.
UdpSocket::UdpSocket(UdpSocket&& other) noexcept : fd_(other.fd_) {
    other.fd_ = -1;
}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    // The self-check keeps self-assignment from closing the socket's own descriptor.
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

UdpSocket UdpSocket::Open() {
    // SOCK_CLOEXEC keeps the descriptor out of any executed child; a failed socket call stores -1,
    // which makes an invalid object.
    return UdpSocket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP));
}

void UdpSocket::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        // Resetting to -1 makes a second Close, and the destructor after it, a no-op.
        fd_ = -1;
    }
}

bool UdpSocket::SetReuseAddress() {
    return SetOption(fd_, SOL_SOCKET, SO_REUSEADDR, 1);
}

bool UdpSocket::SetBroadcast() {
    return SetOption(fd_, SOL_SOCKET, SO_BROADCAST, 1);
}

// The kernel caps a plain buffer request at net.core.[rw]mem_max (about 200 KiB by default),
// far below what a burst of answers from a large fleet needs; a process allowed to (root, or
// CAP_NET_ADMIN) gets the size asked for, any other gets the capped size.
bool UdpSocket::SetSendBuffer(int bytes) {
    // The forced option is tried first; without the privilege it fails and the plain, capped
    // request follows.
    return SetOption(fd_, SOL_SOCKET, SO_SNDBUFFORCE, bytes) ||
           SetOption(fd_, SOL_SOCKET, SO_SNDBUF, bytes);
}

bool UdpSocket::SetReceiveBuffer(int bytes) {
    return SetOption(fd_, SOL_SOCKET, SO_RCVBUFFORCE, bytes) ||
           SetOption(fd_, SOL_SOCKET, SO_RCVBUF, bytes);
}

bool UdpSocket::SetPacketInfo() {
    return SetOption(fd_, IPPROTO_IP, IP_PKTINFO, 1);
}

bool UdpSocket::SetTransparent() {
    return SetOption(fd_, IPPROTO_IP, IP_TRANSPARENT, 1);
}

bool UdpSocket::Bind(std::string_view local_ip, uint16_t port) {
    const auto address = MakeAddress(local_ip, port);
    // An invalid descriptor or unparsable address fails before bind is tried.
    return fd_ >= 0 && address &&
           ::bind(fd_, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0;
}

bool UdpSocket::JoinGroup(std::string_view group, std::string_view local_ip) {
    const auto group_address = ParseIpv4(group);
    if (!group_address)
        return false;
    ip_mreq request{};
    request.imr_multiaddr = *group_address;
    // With no local address given, the kernel picks the interface for the group.
    if (local_ip.empty()) {
        request.imr_interface.s_addr = htonl(INADDR_ANY);
    } else {
        const auto local = ParseIpv4(local_ip);
        if (!local)
            return false;
        request.imr_interface = *local;
    }
    return SetOption(fd_, IPPROTO_IP, IP_ADD_MEMBERSHIP, request);
}

bool UdpSocket::SetMulticastLoop(bool on) {
    // IP_MULTICAST_LOOP takes a single byte, not an int.
    const unsigned char value = on ? 1 : 0;
    return SetOption(fd_, IPPROTO_IP, IP_MULTICAST_LOOP, value);
}

bool UdpSocket::SetMulticastInterface(std::string_view local_ip) {
    const auto local = ParseIpv4(local_ip);
    // Unlike Bind, empty text is rejected here.
    return local && SetOption(fd_, IPPROTO_IP, IP_MULTICAST_IF, *local);
}

bool UdpSocket::SendTo(std::string_view ip, uint16_t port, std::span<const uint8_t> bytes) const {
    const auto address = MakeAddress(ip, port);
    if (fd_ < 0 || !address)
        return false;
    const ssize_t sent = ::sendto(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
    // A zero-byte datagram reports false even when the call succeeds.
    return sent > 0;
}

bool UdpSocket::SendFrom(std::string_view source_ip, std::string_view ip, uint16_t port,
                         std::span<const uint8_t> bytes) const {
    const auto address = MakeAddress(ip, port);
    const auto source = ParseIpv4(source_ip);
    if (fd_ < 0 || !address || !source)
        return false;
    // The const_cast only satisfies iovec's non-const pointer; sendmsg reads these bytes.
    iovec part{const_cast<uint8_t*>(bytes.data()), bytes.size()};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(in_pktinfo))> control{};
    msghdr message{};
    message.msg_name = const_cast<sockaddr_in*>(&*address);
    message.msg_namelen = sizeof *address;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    // The control buffer is sized for one header, so the first header is always present here.
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    // Only the source address is set; an interface index of zero leaves the choice of interface to
    // routing.
    info.ipi_spec_dst = *source;
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
    return ::sendmsg(fd_, &message, MSG_NOSIGNAL) > 0;
}

std::optional<ReceivedFrom> UdpSocket::Receive(std::span<uint8_t> buffer) const {
    if (fd_ < 0)
        return std::nullopt;
    sockaddr_in sender{};
    iovec part{buffer.data(), buffer.size()};
    alignas(cmsghdr) std::array<char, kControlSpace> control{};
    msghdr message{};
    PrepareReceive(message, sender, part, control.data());
    ssize_t received = 0;
    // Interrupted receives are retried rather than reported as failures.
    do {
        received = ::recvmsg(fd_, &message, 0);
    } while (received < 0 && errno == EINTR);
    if (received < 0)
        return std::nullopt;
    return ResultOf(message, sender, static_cast<std::size_t>(received));
}

std::size_t UdpSocket::ReceiveWaiting(std::span<ReceiveSlot> slots) const {
    if (fd_ < 0)
        return 0;
    std::size_t taken = 0;
    while (taken < slots.size()) {
        // Example: 150 slots are taken in batches of 64, 64 and 22, stopping early when a batch
        // comes back short.
        const std::size_t count = std::min(kReceiveBatch, slots.size() - taken);
        // The arrays hold a full batch, but only the first count entries are used.
        std::array<mmsghdr, kReceiveBatch> messages{};
        std::array<iovec, kReceiveBatch> parts{};
        std::array<sockaddr_in, kReceiveBatch> senders{};
        alignas(cmsghdr) std::array<std::array<char, kControlSpace>, kReceiveBatch> controls{};
        for (std::size_t k = 0; k < count; ++k) {
            const std::span<uint8_t> buffer = slots[taken + k].buffer;
            parts[k] = iovec{buffer.data(), buffer.size()};
            PrepareReceive(messages[k].msg_hdr, senders[k], parts[k], controls[k].data());
        }
        int received = 0;
        do {
            // MSG_DONTWAIT keeps this call non-blocking even on a blocking socket.
            received = ::recvmmsg(fd_, messages.data(), static_cast<unsigned>(count), MSG_DONTWAIT,
                                  nullptr);
        } while (received < 0 && errno == EINTR);
        // An error, or nothing waiting, ends the loop; datagrams already taken are still counted.
        if (received <= 0)
            break;
        for (std::size_t k = 0; k < static_cast<std::size_t>(received); ++k) {
            slots[taken + k].from = ResultOf(messages[k].msg_hdr, senders[k], messages[k].msg_len);
        }
        taken += static_cast<std::size_t>(received);
        // A short batch means the queue was drained, so no further call is made.
        if (static_cast<std::size_t>(received) < count)
            break;  // nothing more waits
    }
    return taken;
}

}  // namespace brelvo::core
