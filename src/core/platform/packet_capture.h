// Raw Ethernet frames through libpcap: the capture devices of this machine, sending one frame on
// a device, and (for the simulator and tests) watching a device for ARP frames.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brelvo::core {

// Names of the capture devices the library lists now; empty when it cannot list them.
std::vector<std::string> ListCaptureDevices();

// A device opened to send frames on, for as long as the object lives. Opening and closing a
// capture device costs tens of milliseconds (closing waits for the kernel's packet paths to
// quiesce), too much for every search of a window that refreshes while it searches; kept open,
// a frame costs one send. It captures nothing meanwhile.
class FrameOutlet {
public:
    // Nothing without the right to open the device (CAP_NET_RAW) or when it is not there.
    static std::unique_ptr<FrameOutlet> Open(const std::string& device);
    ~FrameOutlet();
    FrameOutlet(const FrameOutlet&) = delete;
    FrameOutlet& operator=(const FrameOutlet&) = delete;

    // False when the send fails (the device went away, for instance).
    bool Send(std::span<const uint8_t> frame);

    struct Handle;  // the library's handle; only Open makes one
    explicit FrameOutlet(std::unique_ptr<Handle> handle);

private:
    std::unique_ptr<Handle> handle_;
};

// Receives frames that pass a capture filter, for as long as the object lives.
class FrameCapture {
public:
    // Nothing when the device cannot be opened or the filter does not compile.
    static std::unique_ptr<FrameCapture> Open(const std::string& device, const std::string& filter);
    ~FrameCapture();
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;

    // A descriptor that becomes readable when frames wait (for poll); -1 when there is none.
    int selectable_fd() const;
    // Every frame waiting now, without blocking.
    std::vector<std::vector<uint8_t>> TakeFrames();

    struct Handle;  // the library's handle; only Open makes one
    explicit FrameCapture(std::unique_ptr<Handle> handle);

private:
    std::unique_ptr<Handle> handle_;
};

}  // namespace brelvo::core
