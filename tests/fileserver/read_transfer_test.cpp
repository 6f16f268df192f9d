/*
 * Drives ReadTransfer, the sending side of a read, over an in-memory file with no socket. Tests
 * pull due packets with NextPacket or PacketAhead, report them with Sent, and feed
 * acknowledgements, errors and time-outs back through Receive and Expire. They then check the
 * state, resend count and acknowledged bytes. Time comes from a clock that starts at kStart, so
 * the 1000 ms time-out set by Make is reached only by moving `now` forward by hand. Fetch plays a
 * client that can lose chosen datagrams, for the tests of wrapping block numbers and recovery.
 */
#include "read_transfer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "memory_bytes.h"

namespace brelvo::fileserver {
namespace {

using Clock = ReadTransfer::Clock;
using Packet = std::vector<uint8_t>;
using namespace std::chrono_literals;

// The clock's epoch; every time in these tests is an offset from it.
const Clock::time_point kStart{};

// Every packet that is due now, each reported sent at `now`.
std::vector<Packet> Drain(ReadTransfer& transfer, Clock::time_point now) {
    std::vector<Packet> out;
    Packet packet;
    // Sent is reported after each packet so the transfer counts it as gone; the loop ends once
    // nothing more is due, e.g. when a whole window is out and unacknowledged.
    while (transfer.NextPacket(packet)) {
        out.push_back(packet);
        transfer.Sent(now);
    }
    return out;
}

uint16_t BlockOf(const Packet& packet) {
    EXPECT_EQ(OpcodeOf(packet), static_cast<uint16_t>(Opcode::kData));
    // A packet too short to carry a number yields 0xDEAD instead of an empty optional.
    return NumberOf(packet).value_or(0xDEAD);
}

std::size_t PayloadSize(const Packet& packet) {
    // The payload is whatever follows the opcode and number; the packet is assumed to hold at
    // least that header.
    return packet.size() - kHeaderSize;
}

std::vector<uint16_t> Blocks(const std::vector<Packet>& packets) {
    std::vector<uint16_t> blocks;
    for (const Packet& p : packets)
        blocks.push_back(BlockOf(p));
    return blocks;
}

// Every transfer made here times out after 1000 ms and allows 3 retries; a non-empty option_ack is
// sent before any data and must be answered by ACK 0.
ReadTransfer Make(std::string file, uint16_t block_size = 512, uint16_t window = 1,
                  std::vector<uint8_t> option_ack = {}) {
    TransferSettings settings;
    settings.block_size = block_size;
    settings.window_size = window;
    settings.timeout = 1000ms;
    settings.max_retries = 3;
    settings.option_ack = std::move(option_ack);
    return ReadTransfer(MakeOctetSource(Memory(std::move(file))), settings, kStart);
}

// Lockstep means window 1: each round has exactly one packet due, and its acknowledgement releases
// the next.
TEST(ReadTransfer, LockstepSendsABlockPerAcknowledgement) {
    struct Case {
        std::size_t size;
        std::vector<std::size_t> payloads;
    };
    // A file that fills its last block exactly ends with an empty one.
    const Case cases[] = {
        {0, {0}}, {511, {511}}, {512, {512, 0}}, {513, {512, 1}}, {1100, {512, 512, 76}}};
    for (const Case& c : cases) {
        ReadTransfer transfer = Make(Pattern(c.size));
        std::vector<std::size_t> payloads;
        for (uint16_t block = 1; !transfer.ended(); ++block) {
            const auto packets = Drain(transfer, kStart);
            ASSERT_EQ(packets.size(), 1u) << c.size;
            EXPECT_EQ(BlockOf(packets[0]), block);
            payloads.push_back(PayloadSize(packets[0]));
            // Receive returns a reply packet when one is owed; a good acknowledgement owes none.
            EXPECT_FALSE(transfer.Receive(MakeAck(block), kStart));
        }
        EXPECT_EQ(payloads, c.payloads) << c.size;
        EXPECT_EQ(transfer.state(), TransferState::kComplete);
        EXPECT_EQ(transfer.bytes_acknowledged(), c.size);
    }
}

TEST(ReadTransfer, OptionsAreAcknowledgedBeforeTheFirstBlock) {
    const Packet oack = MakeOptionAck(std::vector<TftpOption>{{"blksize", "8"}});
    // The option acknowledgement is passed in ready-made, with the 8-byte block size it announces
    // matching the settings.
    ReadTransfer transfer = Make(Pattern(20), 8, 1, oack);
    EXPECT_EQ(Drain(transfer, kStart), std::vector<Packet>{oack});
    // A stray acknowledgement of a data block starts nothing.
    transfer.Receive(MakeAck(1), kStart);
    EXPECT_TRUE(Drain(transfer, kStart).empty());
    // Unanswered, the acknowledgement goes out again.
    transfer.Expire(kStart + 1000ms);
    EXPECT_EQ(Drain(transfer, kStart + 1000ms), std::vector<Packet>{oack});
    // ACK 0 answers the option acknowledgement; only then does block 1 go, carrying 8 bytes as
    // negotiated.
    transfer.Receive(MakeAck(0), kStart + 1100ms);
    const auto first = Drain(transfer, kStart + 1100ms);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(BlockOf(first[0]), 1);
    EXPECT_EQ(PayloadSize(first[0]), 8u);
}

// Answering a duplicate acknowledgement with another copy of the block would double every later
// packet, so the second ACK 1 must send nothing.
TEST(ReadTransfer, ARepeatedAcknowledgementSendsNothing) {
    ReadTransfer transfer = Make(Pattern(2000));
    Drain(transfer, kStart);
    transfer.Receive(MakeAck(1), kStart);
    EXPECT_EQ(Blocks(Drain(transfer, kStart)), (std::vector<uint16_t>{2}));
    transfer.Receive(MakeAck(1), kStart);
    EXPECT_TRUE(Drain(transfer, kStart).empty());
}

TEST(ReadTransfer, WindowsGoOutInBurstsAndRestartAfterTheLastBlockReceived) {
    // 83 bytes in 8-byte blocks make ten full blocks and an eleventh of 3 bytes, sent four at a
    // time.
    ReadTransfer transfer = Make(Pattern(10 * 8 + 3), 8, 4);
    EXPECT_EQ(Blocks(Drain(transfer, kStart)), (std::vector<uint16_t>{1, 2, 3, 4}));
    // With the whole window out and nothing acknowledged, nothing more is due.
    EXPECT_TRUE(Drain(transfer, kStart).empty());
    transfer.Receive(MakeAck(4), kStart);
    EXPECT_EQ(Blocks(Drain(transfer, kStart)), (std::vector<uint16_t>{5, 6, 7, 8}));
    // Block 7 got lost: the client acknowledges 6, and the next window starts at 7.
    transfer.Receive(MakeAck(6), kStart);
    EXPECT_EQ(Blocks(Drain(transfer, kStart)), (std::vector<uint16_t>{7, 8, 9, 10}));
    transfer.Receive(MakeAck(10), kStart);
    const auto last = Drain(transfer, kStart);
    EXPECT_EQ(Blocks(last), (std::vector<uint16_t>{11}));
    EXPECT_EQ(PayloadSize(last[0]), 3u);
    transfer.Receive(MakeAck(11), kStart);
    EXPECT_EQ(transfer.state(), TransferState::kComplete);
    // All 83 bytes, 10 × 8 + 3, count as acknowledged.
    EXPECT_EQ(transfer.bytes_acknowledged(), 83u);
}

TEST(ReadTransfer, AWindowGoesOutAsOneBurstAndAPartBurstGoesOnWhereItStopped) {
    ReadTransfer transfer = Make(Pattern(10 * 8 + 3), 8, 4);
    Packet packet;
    std::vector<uint16_t> burst;
    // PacketAhead reads the packet `ahead` places past the first unsent one without marking it
    // sent; it returns false at the end of the window.
    for (std::size_t ahead = 0; transfer.PacketAhead(ahead, packet); ++ahead)
        burst.push_back(BlockOf(packet));
    EXPECT_EQ(burst, (std::vector<uint16_t>{1, 2, 3, 4}));
    // The socket took two of them: the other two are still due.
    transfer.Sent(2, kStart);
    EXPECT_EQ(Blocks(Drain(transfer, kStart)), (std::vector<uint16_t>{3, 4}));
    transfer.Receive(MakeAck(4), kStart);
    EXPECT_EQ(Blocks(Drain(transfer, kStart)), (std::vector<uint16_t>{5, 6, 7, 8}));
    transfer.Receive(MakeAck(8), kStart);
    // The last window is cut at the last block, found while the burst is read.
    burst.clear();
    // Block 11 is short, so the burst stops after three packets instead of four.
    for (std::size_t ahead = 0; transfer.PacketAhead(ahead, packet); ++ahead)
        burst.push_back(BlockOf(packet));
    EXPECT_EQ(burst, (std::vector<uint16_t>{9, 10, 11}));
}

TEST(ReadTransfer, ATimeOutResendsTheWholeWindowAndTheClientIsGivenUpAfterTheRetries) {
    // 100 bytes give twelve full 8-byte blocks and a 4-byte thirteenth, in windows of three.
    ReadTransfer transfer = Make(Pattern(100), 8, 3);
    EXPECT_EQ(Blocks(Drain(transfer, kStart)), (std::vector<uint16_t>{1, 2, 3}));
    // 999 ms after the send is still inside the time-out, so nothing is resent.
    transfer.Expire(kStart + 999ms);
    EXPECT_TRUE(Drain(transfer, kStart + 999ms).empty());
    auto now = kStart + 1000ms;
    transfer.Expire(now);
    // A time-out resends every block of the window, not just the first.
    EXPECT_EQ(Blocks(Drain(transfer, now)), (std::vector<uint16_t>{1, 2, 3}));
    // Progress resets the count of retries.
    transfer.Receive(MakeAck(3), now);
    Drain(transfer, now);
    // Each of the three allowed retries resends blocks 4 to 6; the fourth expiry goes past
    // max_retries and gives the client up.
    for (int retry = 1; retry <= 3; ++retry) {
        now += 1000ms;
        transfer.Expire(now);
        EXPECT_EQ(Blocks(Drain(transfer, now)), (std::vector<uint16_t>{4, 5, 6})) << retry;
    }
    now += 1000ms;
    transfer.Expire(now);
    EXPECT_EQ(transfer.state(), TransferState::kGivenUp);
    // Four resends: one before the ACK of 3 and three after it.
    EXPECT_EQ(transfer.resends(), 4u);
    // Only blocks 1 to 3 were acknowledged, 3 × 8 = 24 bytes.
    EXPECT_EQ(transfer.bytes_acknowledged(), 24u);
    EXPECT_TRUE(Drain(transfer, now).empty());
}

// A client that takes blocks in order and acknowledges at the end of each window and at the
// last block, as RFC 7440 describes; `drop` loses a data packet on the way.
std::string Fetch(ReadTransfer& transfer, uint16_t block_size, uint16_t window,
                  const std::function<bool(uint64_t)>& drop, std::vector<uint16_t>* numbers) {
    std::string received;
    // `expected` counts blocks without wrapping and is compared to the 16-bit number through its
    // low 16 bits; `sent_count` numbers every datagram offered, so `drop` picks losses by
    // position.
    uint64_t expected = 1;
    uint64_t sent_count = 0;
    auto now = kStart;
    // The round cap keeps a transfer that never ends from looping without limit.
    for (int rounds = 0; !transfer.ended() && rounds < 1'000'000; ++rounds) {
        const auto packets = Drain(transfer, now);
        // Nothing due means the client is waiting; moving a second on lets Expire fire.
        if (packets.empty()) {
            now += 1000ms;
            transfer.Expire(now);
            continue;
        }
        uint16_t in_window = 0;
        bool acknowledged = false;
        for (const Packet& packet : packets) {
            if (drop(sent_count++))
                continue;
            // After a lost packet the next one arrives out of order.
            if (BlockOf(packet) != static_cast<uint16_t>(expected & 0xFFFF)) {
                // Out of order: acknowledge what came in order, once.
                if (!acknowledged)
                    transfer.Receive(MakeAck(static_cast<uint16_t>((expected - 1) & 0xFFFF)), now);
                acknowledged = true;
                break;
            }
            if (numbers)
                numbers->push_back(BlockOf(packet));
            received.append(packet.begin() + kHeaderSize, packet.end());
            ++expected;
            ++in_window;
            // The client answers at a short block, which ends the file, or at the last block of a
            // full window.
            if (PayloadSize(packet) < block_size || in_window == window) {
                transfer.Receive(MakeAck(BlockOf(packet)), now);
                acknowledged = true;
                break;
            }
        }
        // If the burst ended without an answer, for instance because the window's last block was
        // lost, the client stays silent and the server's time-out must resend.
        if (!acknowledged) {
            now += 1000ms;
            transfer.Expire(now);
        }
    }
    return received;
}

TEST(ReadTransfer, BlockNumbersWrapSoLargeFilesGoThrough) {
    // 70,000 blocks: the numbers pass 65535 and go on from 0.
    const std::string file = Pattern(70'000 * 8 + 5);
    for (const uint16_t window : {uint16_t{1}, uint16_t{16}}) {
        ReadTransfer transfer = Make(file, 8, window);
        std::vector<uint16_t> numbers;
        const std::string received = Fetch(
            transfer, 8, window, [](uint64_t) { return false; }, &numbers);
        EXPECT_EQ(transfer.state(), TransferState::kComplete) << window;
        EXPECT_TRUE(received == file) << window;
        ASSERT_EQ(numbers.size(), 70'001u);
        // Index k holds the number of block k + 1, so index 65534 is block 65535, and the next two
        // wrap to 0 and 1.
        EXPECT_EQ(numbers[65534], 65535);
        EXPECT_EQ(numbers[65535], 0);
        EXPECT_EQ(numbers[65536], 1);
        EXPECT_EQ(transfer.bytes_acknowledged(), file.size());
    }
}

TEST(ReadTransfer, LossesAreMadeUpForWithTheFileIntact) {
    // 3000 full blocks and a 1-byte last one.
    const std::string file = Pattern(3000 * 8 + 1);
    for (const uint16_t window : {uint16_t{1}, uint16_t{8}}) {
        ReadTransfer transfer = Make(file, 8, window);
        // Every 97th datagram is lost, never twice in a row for a block.
        const std::string received = Fetch(
            transfer, 8, window, [](uint64_t k) { return k % 97 == 50; }, nullptr);
        EXPECT_EQ(transfer.state(), TransferState::kComplete) << window;
        EXPECT_TRUE(received == file) << window;
        // A nonzero resend count shows that losses really happened and were made up for.
        EXPECT_GT(transfer.resends(), 0u) << window;
    }
}

TEST(ReadTransfer, TheClientEndsTheTransfer) {
    using namespace std::string_literals;
    ReadTransfer cancelled = Make(Pattern(2000));
    Drain(cancelled, kStart);
    // An ERROR from the client ends the transfer; Receive owes no reply to it, and the client's
    // message is kept.
    const Packet error = MakeError(ErrorCode::kDiskFull, "disk full");
    EXPECT_FALSE(cancelled.Receive(error, kStart));
    EXPECT_EQ(cancelled.state(), TransferState::kCancelledByClient);
    EXPECT_EQ(cancelled.client_message(), "disk full");

    ReadTransfer confused = Make(Pattern(2000));
    Drain(confused, kStart);
    // A request arriving on a running transfer is illegal and is answered with an ERROR packet.
    const auto reply =
        confused.Receive(MakeRequest({Opcode::kReadRequest, "x", "octet", {}}), kStart);
    EXPECT_EQ(confused.state(), TransferState::kIllegalPacket);
    ASSERT_TRUE(reply);
    // NumberOf reads the field after the opcode, which in an ERROR packet holds the error code.
    EXPECT_EQ(NumberOf(*reply), static_cast<uint16_t>(ErrorCode::kIllegalOperation));
}

TEST(ReadTransfer, AFileThatCannotBeReadEndsTheTransfer) {
    TransferSettings settings;
    // The file refuses every read, so the first block can never be built; default settings are
    // enough.
    ReadTransfer transfer(MakeOctetSource(std::make_unique<MemoryBytes>("abc", true)), settings,
                          kStart);
    EXPECT_TRUE(Drain(transfer, kStart).empty());
    EXPECT_EQ(transfer.state(), TransferState::kReadFailed);
}

}  // namespace
}  // namespace brelvo::fileserver
