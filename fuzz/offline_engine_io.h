// The engine's ways out to the machine, closed: one fixed adapter, and senders that drop every
// datagram and frame. An engine built on them opens no socket, so a fuzz run can never put a
// byte on a network whatever the input makes the handlers answer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/engine/engine_io.h"

namespace brelvo::fuzz {

class FixedAdapter final : public core::AdapterSource {
public:
    explicit FixedAdapter(core::LocalAdapter adapter) : adapter_(std::move(adapter)) {}
    std::vector<core::LocalAdapter> ReadAdapters() override { return {adapter_}; }

private:
    core::LocalAdapter adapter_;
};

// Acknowledgements and report requests of the handlers end here.
class DroppingSender final : public core::DatagramSender {
public:
    bool Open() override { return true; }
    void Close() override {}
    bool SendToGroup(std::string_view, std::span<const uint8_t>) override { return true; }
    bool SendSearch(std::string_view, std::string_view, std::span<const uint8_t>) override {
        return true;
    }
    bool SendSearchToAll(std::span<const uint8_t>) override { return true; }
};

// No capture device, so there is nowhere to send a raw frame to either.
class NoFrames final : public core::FrameSender {
public:
    std::vector<std::string> ListDevices() override { return {}; }
    bool SendFrame(const std::string&, std::span<const uint8_t>) override { return true; }
};

}  // namespace brelvo::fuzz
