/*
 * Exercises UdpSocket over loopback: a receive that reports sender, destination and truncation, a
 * batched receive of everything waiting without blocking, a source address chosen per datagram,
 * the rejection of malformed addresses, buffer sizing, and WakeEvent breaking a WaitReadable. Each
 * test binds its own port offset from kPort, so its sockets do not meet those of another test.
 */
#include "core/platform/udp_socket.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <thread>
#include <vector>

#include "core/platform/wake_event.h"

namespace brelvo::core {
namespace {

// Tests run in a namespace of their own (tests/run_isolated), so loopback ports are free.
constexpr uint16_t kPort = 47001;

TEST(UdpSocket, ReceiveTellsSenderDestinationAndTruncation) {
    UdpSocket receiver = UdpSocket::Open();
    ASSERT_TRUE(receiver.SetReuseAddress());
    // Packet info must be on before the receiver can report which local address a datagram was
    // sent to; the receiver is bound with an empty address and still sees 127.0.0.1.
    ASSERT_TRUE(receiver.SetPacketInfo());
    ASSERT_TRUE(receiver.Bind("", kPort));
    UdpSocket sender = UdpSocket::Open();
    ASSERT_TRUE(sender.Bind("127.0.0.1", kPort + 1));

    const std::vector<uint8_t> bytes{1, 2, 3, 4, 5};
    ASSERT_TRUE(sender.SendTo("127.0.0.1", kPort, bytes));
    // Five bytes into a three-byte buffer, so the receive must flag truncation.
    std::array<uint8_t, 3> small{};
    const auto received = receiver.Receive(small);
    ASSERT_TRUE(received);
    EXPECT_TRUE(received->truncated);  // five bytes into three
    EXPECT_EQ(received->sender.port, kPort + 1);
    EXPECT_EQ(received->sender.address, (std::array<uint8_t, 4>{127, 0, 0, 1}));
    EXPECT_EQ(received->destination, (std::array<uint8_t, 4>{127, 0, 0, 1}));
}

TEST(UdpSocket, ReceiveWaitingTakesWhatWaitsInBatchesWithoutBlocking) {
    UdpSocket receiver = UdpSocket::Open();
    ASSERT_TRUE(receiver.Bind("127.0.0.1", kPort + 5));
    UdpSocket sender = UdpSocket::Open();
    ASSERT_TRUE(sender.Bind("127.0.0.1", kPort + 6));

    // More datagrams than one system call takes, one of them longer than its slot.
    constexpr std::size_t kCount = UdpSocket::kReceiveBatch + 6;
    for (std::size_t k = 0; k < kCount; ++k) {
        // Datagram 3 is 40 bytes against 16-byte slots, the rest 1 + k % 7 bytes; every byte is k,
        // so the first byte shows the arrival order.
        const std::vector<uint8_t> bytes(k == 3 ? 40 : 1 + k % 7, static_cast<uint8_t>(k));
        ASSERT_TRUE(sender.SendTo("127.0.0.1", kPort + 5, bytes));
    }
    // Ten spare slots, so the count received is limited by what is waiting, not by the slots.
    std::vector<std::array<uint8_t, 16>> buffers(kCount + 10);
    std::vector<ReceiveSlot> slots(buffers.size());
    for (std::size_t k = 0; k < slots.size(); ++k)
        slots[k].buffer = buffers[k];
    ASSERT_EQ(receiver.ReceiveWaiting(slots), kCount);
    for (std::size_t k = 0; k < kCount; ++k) {
        EXPECT_EQ(slots[k].from.truncated, k == 3) << k;
        // A truncated datagram reports the slot's size, 16, not its 40 bytes.
        EXPECT_EQ(slots[k].from.size, k == 3 ? buffers[k].size() : 1 + k % 7) << k;
        EXPECT_EQ(buffers[k][0], static_cast<uint8_t>(k)) << "in the order sent";
        EXPECT_EQ(slots[k].from.sender.port, kPort + 6);
    }
    // Nothing waits any more: back at once with none.
    EXPECT_EQ(receiver.ReceiveWaiting(slots), 0u);
}

TEST(UdpSocket, SendFromChoosesTheSourceAddressPerDatagram) {
    UdpSocket receiver = UdpSocket::Open();
    ASSERT_TRUE(receiver.SetReuseAddress());
    ASSERT_TRUE(receiver.Bind("127.0.0.1", kPort + 2));
    UdpSocket sender = UdpSocket::Open();
    // Bound to any address with port 0, so the source can differ for each datagram.
    ASSERT_TRUE(sender.Bind("", 0));
    const std::vector<uint8_t> bytes{9};
    for (const char* source : {"127.0.0.5", "127.0.0.9"}) {
        ASSERT_TRUE(sender.SendFrom(source, "127.0.0.1", kPort + 2, bytes)) << source;
        std::array<uint8_t, 16> buffer{};
        const auto received = receiver.Receive(buffer);
        ASSERT_TRUE(received);
        EXPECT_EQ(received->sender.address[3], source[8] - '0');
    }
}

TEST(UdpSocket, BadAddressesFailWithoutSending) {
    UdpSocket socket = UdpSocket::Open();
    EXPECT_FALSE(socket.Bind("300.1.1.1", kPort + 3));
    EXPECT_FALSE(socket.SendTo("not an address", kPort, std::vector<uint8_t>{1}));
    EXPECT_FALSE(socket.JoinGroup("239.255.255.250", "1.2.3"));
    // A default-built socket is not valid, and sending on it fails.
    UdpSocket closed;
    EXPECT_FALSE(closed.valid());
    EXPECT_FALSE(closed.SendTo("127.0.0.1", kPort, std::vector<uint8_t>{1}));
    // Three parts are not an IPv4 address; four are.
    EXPECT_FALSE(ParseIpv4("192.168.1"));
    EXPECT_TRUE(ParseIpv4("192.168.1.1"));
}

TEST(UdpSocket, BuffersGetTheSizeAskedForWhereThatIsAllowed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may set buffers beyond net.core.rmem_max";
    UdpSocket socket = UdpSocket::Open();
    ASSERT_TRUE(socket.valid());
    constexpr int kTenMiB = 10 * 1024 * 1024;
    ASSERT_TRUE(socket.SetReceiveBuffer(kTenMiB));
    ASSERT_TRUE(socket.SetSendBuffer(kTenMiB));
    int size = 0;
    socklen_t length = sizeof size;
    ASSERT_EQ(::getsockopt(socket.fd(), SOL_SOCKET, SO_RCVBUF, &size, &length), 0);
    // The kernel doubles the size asked for, so at least that much must come back.
    EXPECT_GE(size, kTenMiB);  // the kernel reports twice the size, for its bookkeeping
    ASSERT_EQ(::getsockopt(socket.fd(), SOL_SOCKET, SO_SNDBUF, &size, &length), 0);
    EXPECT_GE(size, kTenMiB);
}

TEST(WakeEvent, SignalWakesAWaiterAtOnce) {
    UdpSocket socket = UdpSocket::Open();
    ASSERT_TRUE(socket.Bind("127.0.0.1", kPort + 4));
    WakeEvent stop;
    ASSERT_TRUE(stop.valid());
    // Starting true, a false result can only come from the waiter; nothing is sent, so only the
    // signal can end its wait, even when Signal runs before the wait begins.
    bool readable = true;
    std::thread waiter([&] { readable = WaitReadable(socket.fd(), stop); });
    stop.Signal();
    waiter.join();
    EXPECT_FALSE(readable);
}

}  // namespace
}  // namespace brelvo::core
