/*
 * Wraps libpcap handles in owners that close them on every exit path. FrameOutlet opens a live
 * handle only for sending, with a filter that rejects everything. FrameCapture takes the
 * create-then-activate path so that options like immediate mode can be set before activation. It
 * then installs a compiled filter and switches to non-blocking reads, so a caller can poll its
 * descriptor and drain what is waiting with TakeFrames.
 */
#include "core/platform/packet_capture.h"

#include <pcap/pcap.h>

namespace brelvo::core {

namespace {

// The deleter lets early returns in the Open functions drop a half-configured handle without
// leaking it.
struct PcapCloser {
    void operator()(pcap_t* handle) const { ::pcap_close(handle); }
};
using PcapHandle = std::unique_ptr<pcap_t, PcapCloser>;

struct DeviceListFreer {
    void operator()(pcap_if_t* list) const { ::pcap_freealldevs(list); }
};

constexpr int kSnapshotLength = 65536;
constexpr int kReadTimeoutMs = 1000;

PcapHandle OpenLive(const std::string& device) {
    char error[PCAP_ERRBUF_SIZE] = {};
    // Promiscuous mode is off; a failure yields a null handle and the error text is discarded.
    return PcapHandle(::pcap_open_live(device.c_str(), kSnapshotLength, 0, kReadTimeoutMs, error));
}

}  // namespace

std::vector<std::string> ListCaptureDevices() {
    char error[PCAP_ERRBUF_SIZE] = {};
    pcap_if_t* raw = nullptr;
    // When listing fails, the result is simply empty; on success the list is freed when the owner
    // goes out of scope.
    if (::pcap_findalldevs(&raw, error) != 0)
        return {};
    const std::unique_ptr<pcap_if_t, DeviceListFreer> list(raw);
    std::vector<std::string> names;
    for (const pcap_if_t* device = list.get(); device != nullptr; device = device->next) {
        // Entries without a name are skipped.
        if (device->name != nullptr)
            names.emplace_back(device->name);
    }
    return names;
}

// Keeping the pcap handle in this private struct keeps libpcap types out of the header.
struct FrameOutlet::Handle {
    PcapHandle pcap;
};

FrameOutlet::FrameOutlet(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

FrameOutlet::~FrameOutlet() = default;

std::unique_ptr<FrameOutlet> FrameOutlet::Open(const std::string& device) {
    PcapHandle pcap = OpenLive(device);
    if (!pcap)
        return nullptr;
    char error[PCAP_ERRBUF_SIZE] = {};
    ::pcap_setnonblock(pcap.get(), 1, error);
    // A filter that takes no frame: the kernel then copies nothing of the link's traffic into
    // the device's buffer while it stays open.
    bpf_insn take_nothing = BPF_STMT(BPF_RET | BPF_K, 0);
    // A one-instruction program whose single instruction returns 0, which accepts zero bytes of
    // every frame.
    bpf_program program{1, &take_nothing};
    ::pcap_setfilter(pcap.get(), &program);
    return std::make_unique<FrameOutlet>(std::make_unique<Handle>(Handle{std::move(pcap)}));
}

bool FrameOutlet::Send(std::span<const uint8_t> frame) {
    // Any nonzero library result counts as a failed send.
    return ::pcap_sendpacket(handle_->pcap.get(), frame.data(), static_cast<int>(frame.size())) ==
           0;
}

struct FrameCapture::Handle {
    PcapHandle pcap;
};

FrameCapture::FrameCapture(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

FrameCapture::~FrameCapture() = default;

std::unique_ptr<FrameCapture> FrameCapture::Open(const std::string& device,
                                                 const std::string& filter) {
    char error[PCAP_ERRBUF_SIZE] = {};
    // Snap length, promiscuity and immediate mode must be set on the created handle before
    // pcap_activate, which is why pcap_open_live is not used here.
    PcapHandle pcap(::pcap_create(device.c_str(), error));
    if (!pcap)
        return nullptr;
    ::pcap_set_snaplen(pcap.get(), kSnapshotLength);
    ::pcap_set_promisc(pcap.get(), 0);
    // Frames are handed over at once, so a test sees a frame as soon as it crossed the link.
    ::pcap_set_immediate_mode(pcap.get(), 1);
    // Only negative results are errors; positive warnings still leave an active handle.
    if (::pcap_activate(pcap.get()) < 0)
        return nullptr;
    bpf_program program{};
    // The filter is compiled with optimisation on and an unknown netmask.
    if (::pcap_compile(pcap.get(), &program, filter.c_str(), 1, PCAP_NETMASK_UNKNOWN) != 0)
        return nullptr;
    // The compiled code is freed right after being applied, whether or not it took.
    const int applied = ::pcap_setfilter(pcap.get(), &program);
    ::pcap_freecode(&program);
    if (applied != 0 || ::pcap_setnonblock(pcap.get(), 1, error) != 0)
        return nullptr;
    auto handle = std::make_unique<Handle>();
    handle->pcap = std::move(pcap);
    return std::make_unique<FrameCapture>(std::move(handle));
}

int FrameCapture::selectable_fd() const {
    // Returns -1 when the platform offers no selectable descriptor.
    return ::pcap_get_selectable_fd(handle_->pcap.get());
}

std::vector<std::vector<uint8_t>> FrameCapture::TakeFrames() {
    std::vector<std::vector<uint8_t>> frames;
    // A capture-less lambda converts to the plain function pointer libpcap expects. It copies
    // caplen bytes, the captured part of the frame, which can be shorter than the frame on the
    // wire.
    auto collect = [](u_char* user, const pcap_pkthdr* header, const u_char* bytes) {
        auto* out = reinterpret_cast<std::vector<std::vector<uint8_t>>*>(user);
        out->emplace_back(bytes, bytes + header->caplen);
    };
    ::pcap_dispatch(handle_->pcap.get(), -1, collect, reinterpret_cast<u_char*>(&frames));
    return frames;
}

}  // namespace brelvo::core
