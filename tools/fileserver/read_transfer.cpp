#include "read_transfer.h"

namespace brelvo::fileserver {

ReadTransfer::ReadTransfer(std::unique_ptr<BlockSource> source, TransferSettings settings,
                           Clock::time_point now)
    : source_(std::move(source)),
      settings_(std::move(settings)),
      deadline_(now + settings_.timeout),
      awaiting_option_ack_(!settings_.option_ack.empty()) {}

bool ReadTransfer::PacketAhead(std::size_t ahead, std::vector<uint8_t>& packet) {
    if (ended())
        return false;
    if (awaiting_option_ack_) {
        if (option_ack_out_ || ahead > 0)
            return false;
        packet = settings_.option_ack;
        return true;
    }
    const uint64_t block = next_ + ahead;
    if (block > WindowEnd() || (last_block_ && block > *last_block_))
        return false;
    const std::size_t block_size = settings_.block_size;
    WriteDataHeader(packet, static_cast<uint16_t>(block & 0xFFFF), block_size);
    const auto count = source_->Read(block, std::span(packet).subspan(kHeaderSize));
    if (!count) {
        state_ = TransferState::kReadFailed;
        return false;
    }
    packet.resize(kHeaderSize + *count);
    if (*count < block_size) {
        last_block_ = block;
        last_block_size_ = *count;
    }
    return true;
}

void ReadTransfer::Sent(std::size_t count, Clock::time_point now) {
    if (count == 0)
        return;
    if (awaiting_option_ack_) {
        option_ack_out_ = true;
    } else {
        next_ += count;
        highest_sent_ = std::max(highest_sent_, next_ - 1);
    }
    deadline_ = now + settings_.timeout;
}

std::optional<std::vector<uint8_t>> ReadTransfer::Receive(std::span<const uint8_t> datagram,
                                                          Clock::time_point) {
    if (ended())
        return std::nullopt;
    const auto opcode = OpcodeOf(datagram);
    const auto number = NumberOf(datagram);
    if (opcode == static_cast<uint16_t>(Opcode::kError)) {
        state_ = TransferState::kCancelledByClient;
        client_message_ = ErrorMessageOf(datagram);
        return std::nullopt;
    }
    if (opcode == static_cast<uint16_t>(Opcode::kAck) && number) {
        OnAck(*number);
        return std::nullopt;
    }
    state_ = TransferState::kIllegalPacket;
    return MakeError(ErrorCode::kIllegalOperation, "only ACK packets are expected");
}

void ReadTransfer::OnAck(uint16_t number) {
    if (awaiting_option_ack_) {
        // Anything but ACK 0 is a stray packet of an earlier exchange.
        if (number != 0)
            return;
        awaiting_option_ack_ = false;
        retries_ = 0;
        return;
    }
    // The 16-bit number names the block at that distance after the last acknowledged one; one
    // that lies beyond what was sent is a leftover of an earlier turn of the numbers.
    const uint64_t acknowledged_before = window_start_ - 1;
    const auto distance =
        static_cast<uint16_t>(number - static_cast<uint16_t>(acknowledged_before & 0xFFFF));
    const uint64_t acknowledged = acknowledged_before + distance;
    // A repeated acknowledgement of the same block must not send anything again (the
    // "Sorcerer's Apprentice" of RFC 1123): the time-out resends if something is missing.
    if (distance == 0 || acknowledged > highest_sent_)
        return;
    window_start_ = acknowledged + 1;
    source_->Release(window_start_);
    retries_ = 0;
    if (last_block_ && acknowledged >= *last_block_) {
        state_ = TransferState::kComplete;
        return;
    }
    // The next window starts after the block acknowledged, also when the client acknowledged
    // one inside the window because a later one got lost.
    next_ = window_start_;
}

void ReadTransfer::Expire(Clock::time_point now) {
    if (ended() || now < deadline_)
        return;
    if (retries_ >= settings_.max_retries) {
        state_ = TransferState::kGivenUp;
        return;
    }
    ++retries_;
    ++resends_;
    if (awaiting_option_ack_)
        option_ack_out_ = false;
    else
        next_ = window_start_;
    deadline_ = now + settings_.timeout;
}

uint64_t ReadTransfer::bytes_acknowledged() const {
    const uint64_t acknowledged = window_start_ - 1;
    if (last_block_ && acknowledged >= *last_block_)
        return (*last_block_ - 1) * settings_.block_size + last_block_size_;
    return acknowledged * settings_.block_size;
}

}  // namespace brelvo::fileserver
