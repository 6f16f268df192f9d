/*
 * Provides the system-backed implementations of the engine's adapter, datagram and frame
 * interfaces, each made by a factory that hands the caller ownership. The datagram sender keeps
 * one broadcast socket from Open until Close for searches on every network, and opens a fresh
 * socket on each call for multicast requests and per-adapter searches. The frame sender caches one
 * capture outlet per device name under a mutex and drops the cached outlets whose device is no
 * longer listed.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/engine/engine_io.h"
#include "core/platform/network_interfaces.h"
#include "core/platform/packet_capture.h"
#include "core/platform/udp_socket.h"
#include "core/protocol/packet.h"

namespace brelvo::core {

namespace {

// Used for both the send and the receive buffer of every socket made here.
constexpr int kSocketBuffer = 1 << 20;  // 1 MiB

class SystemAdapterSource final : public AdapterSource {
public:
    std::vector<LocalAdapter> ReadAdapters() override {
        std::vector<LocalAdapter> adapters;
        for (const NetworkInterface& found : ListIpv4Interfaces()) {
            LocalAdapter adapter;
            adapter.name = found.name;
            adapter.description = found.description;
            adapter.mac = found.mac;
            for (const auto& address : found.addresses)
                adapter.addresses.push_back({address.address, address.mask, {}});
            adapters.push_back(std::move(adapter));
        }
        return adapters;
    }
};

class UdpDatagramSender final : public DatagramSender {
public:
    bool Open() override {
        UdpSocket socket = UdpSocket::Open();
        // The socket is kept only once every option and the bind have succeeded; any failure
        // leaves the stored socket unchanged and returns false.
        if (!socket.valid() || !socket.SetReuseAddress() || !socket.SetBroadcast() ||
            !socket.SetSendBuffer(kSocketBuffer) || !socket.SetReceiveBuffer(kSocketBuffer) ||
            !socket.Bind("", kPortSearch))
            return false;
        broadcast_socket_ = std::move(socket);
        return true;
    }

    void Close() override { broadcast_socket_.Close(); }

    bool SendToGroup(std::string_view local_ip, std::span<const uint8_t> datagram) override {
        UdpSocket socket = UdpSocket::Open();
        // Linux picks the outgoing interface of a multicast datagram from IP_MULTICAST_IF, not
        // from the membership, so both are set to the local address.
        if (!socket.valid() || !socket.SetReuseAddress() ||
            !socket.JoinGroup(kMulticastGroup, local_ip) || !socket.SetMulticastLoop(false) ||
            !socket.SetSendBuffer(kSocketBuffer) || !socket.SetReceiveBuffer(kSocketBuffer) ||
            !socket.SetMulticastInterface(local_ip) || !socket.Bind(local_ip, kPortRequest))
            return false;
        // Binding to local_ip and setting the multicast interface both tie the datagram to one
        // adapter; loopback is off, so this host does not receive its own request.
        return socket.SendTo(kMulticastGroup, kPortRequest, datagram);
    }

    bool SendSearch(std::string_view local_ip, std::string_view broadcast_ip,
                    std::span<const uint8_t> datagram) override {
        UdpSocket socket = UdpSocket::Open();
        if (!socket.valid() || !socket.SetReuseAddress() || !socket.SetBroadcast() ||
            !socket.SetSendBuffer(kSocketBuffer) || !socket.SetReceiveBuffer(kSocketBuffer) ||
            !socket.Bind(local_ip, kPortSearch))
            return false;
        // Binding to local_ip gives the broadcast that adapter's address as its source.
        return socket.SendTo(broadcast_ip, kPortSearch, datagram);
    }

    bool SendSearchToAll(std::span<const uint8_t> datagram) override {
        // Uses the socket from Open, so it needs a successful Open before it and no Close in
        // between.
        return broadcast_socket_.SendTo("255.255.255.255", kPortSearch, datagram);
    }

private:
    UdpSocket broadcast_socket_;
};

// Keeps each capture device it sent on open for the next search (see FrameOutlet), until the
// device is no longer listed.
class PcapFrameSender final : public FrameSender {
public:
    std::vector<std::string> ListDevices() override {
        std::vector<std::string> devices = ListCaptureDevices();
        std::lock_guard lock(mutex_);
        std::erase_if(outlets_, [&](const auto& outlet) {
            return std::find(devices.begin(), devices.end(), outlet.first) == devices.end();
        });
        return devices;
    }

    bool SendFrame(const std::string& device, std::span<const uint8_t> frame) override {
        std::lock_guard lock(mutex_);
        // operator[] creates an empty entry for a new device name, which the code below either
        // fills or removes.
        std::unique_ptr<FrameOutlet>& outlet = outlets_[device];
        if (outlet && outlet->Send(frame))
            return true;
        // Not open yet, or the device went away and came back under its name.
        outlet = FrameOutlet::Open(device);
        // Erasing the entry keeps the map free of null outlets when the device cannot be opened.
        if (!outlet) {
            outlets_.erase(device);
            return false;
        }
        return outlet->Send(frame);
    }

private:
    std::mutex mutex_;
    // The mutex is held across opening and sending, so frames to any of the devices go out one at
    // a time.
    std::map<std::string, std::unique_ptr<FrameOutlet>> outlets_;
};

}  // namespace

std::unique_ptr<AdapterSource> MakeSystemAdapterSource() {
    return std::make_unique<SystemAdapterSource>();
}

std::unique_ptr<DatagramSender> MakeUdpDatagramSender() {
    return std::make_unique<UdpDatagramSender>();
}

std::unique_ptr<FrameSender> MakePcapFrameSender() {
    return std::make_unique<PcapFrameSender>();
}

}  // namespace brelvo::core
