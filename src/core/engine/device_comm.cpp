/*
 * Owns the sockets and threads that carry the device protocol. Start opens one UDP receiver per
 * port. For each port, a receive thread filters datagrams into a bounded queue, and a worker hands
 * them to the handlers through context_. A monitor thread expires silent devices, and a
 * retransmitter repeats pending requests. SendRequest picks the local addresses on the device's
 * subnet and registers retransmittable requests before sending; these addresses come from
 * GetAdapters, which Start calls once before returning. Stop, run by the destructor and by a
 * repeated Start, wakes and joins every thread before closing the sockets.
 */
#include "core/engine/device_comm.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/engine/request_catalogue.h"
#include "core/protocol/packet.h"

namespace brelvo::core {

namespace {

// Send buffers: the first is for the search-answer and heartbeat sockets, the second for the
// answer socket.
constexpr int kSocketBuffer = 1 << 20;         // 1 MiB
constexpr int kAnswerSocketBuffer = 10 << 20;  // 10 MiB

// Receive buffers hold the burst each port must take while its receiver is not running: every
// device of the segment answers a search at once (9785), may beat at once after a common
// power-up (9787), and reports once asked (9788). Sized for a segment of 10,000 devices. The
// kernel charges far more than a datagram's bytes for holding it (on a veth link 832 bytes for
// a 128-byte answer or heartbeat, 2,304 for a 772-byte report) and grants twice the size asked
// for: 8 MiB holds some 20,000 answers, 16 MiB some 14,500 reports.
constexpr int kSearchAnswerReceiveBuffer = 8 << 20;
constexpr int kHeartbeatReceiveBuffer = 8 << 20;
constexpr int kAnswerReceiveBuffer = 16 << 20;

bool IsUsable(std::string_view text) {
    return !text.empty() && text != "0.0.0.0";
}

uint32_t NumberOf(std::string_view ip) {
    return IpBytesToNumber(IpTextToBytes(ip));
}

// Per-port filters: 9785 keeps only search answers and 9787 only heartbeats, while 9788 takes
// every message and leaves sorting to HandleAnswer.
bool AcceptsSearchAnswer(uint16_t message) {
    return message == kMsgSearch;
}
bool AcceptsHeartbeat(uint16_t message) {
    return message == kMsgHeartbeat;
}
bool AcceptsAnyAnswer(uint16_t) {
    return true;
}

}  // namespace

// Each null part is replaced by the machine's own implementation. context_ bundles the table, the
// pending list, the store, a callback back into SendRequest, the survey flag and the change signal
// for every handler. It is declared after all of them, so they exist before it is built.
CDeviceComm::CDeviceComm(DeviceStore& store, std::unique_ptr<AdapterSource> adapters,
                         std::unique_ptr<DatagramSender> sender,
                         std::unique_ptr<FrameSender> frames, EngineOptions options)
    : store_(store),
      adapters_(adapters ? std::move(adapters) : MakeSystemAdapterSource()),
      sender_(sender ? std::move(sender) : MakeUdpDatagramSender()),
      frames_(frames ? std::move(frames) : MakePcapFrameSender()),
      options_(options),
      context_{table_,
               pending_,
               store_,
               [this](std::string_view ip, uint16_t message, std::span<const uint8_t> payload,
                      std::string_view mac, bool retransmit) {
                   return SendRequest(ip, message, payload, mac, retransmit);
               },
               survey_complete_,
               changes_} {}

// Requests go out with retransmission off, so none is registered in the pending list.
CDeviceComm::~CDeviceComm() {
    Stop();
    for (const DeviceAddress& device : table_.AllDevices())
        SendRequest(device.ip, kMsgLeave, {}, device.mac, false);
}

// The wake event lets receivers blocked in WaitReadable return. Clearing the jthreads joins them,
// and only then are the sockets closed and the wake event freed, because the threads use both.
// When nothing was started, wake_ is null and the thread list is empty.
void CDeviceComm::Stop() {
    if (wake_)
        wake_->Signal();
    for (auto& thread : threads_)
        thread.request_stop();
    monitor_wake_.notify_all();
    threads_.clear();  // joins
    search_answers_.socket.Close();
    heartbeats_.socket.Close();
    answers_.socket.Close();
    sender_->Close();
    wake_.reset();
}

// The new socket replaces the receiver's socket only if every option and the bind succeed; on
// failure it is discarded.
bool CDeviceComm::OpenReceiver(Receiver& receiver, uint16_t port, int send_buffer,
                               int receive_buffer) {
    UdpSocket socket = UdpSocket::Open();
    if (!socket.valid() || !socket.SetReuseAddress() || !socket.SetSendBuffer(send_buffer) ||
        !socket.SetReceiveBuffer(receive_buffer) || !socket.Bind("", port))
        return false;
    receiver.socket = std::move(socket);
    receiver.port = port;
    return true;
}

bool CDeviceComm::Start(int retransmission_max, int retransmission_interval_ms) {
    // A second start replaces the threads and sockets of the first.
    Stop();
    retransmission_max_ = retransmission_max;
    // A negative interval becomes 0.
    retransmission_interval_ms_ = std::max(0, retransmission_interval_ms);

    wake_ = std::make_unique<WakeEvent>();
    // Every receiver waits on the wake event, so Start gives up before opening any socket if the
    // event is not usable.
    if (!wake_->valid())
        return false;
    // The first failing open skips the rest; sockets already opened stay open, with no thread
    // reading them, until the next Stop.
    if (!sender_->Open() ||
        !OpenReceiver(search_answers_, kPortSearchAnswer, kSocketBuffer,
                      kSearchAnswerReceiveBuffer) ||
        !OpenReceiver(heartbeats_, kPortHeartbeat, kSocketBuffer, kHeartbeatReceiveBuffer) ||
        !OpenReceiver(answers_, kPortAnswer, kAnswerSocketBuffer, kAnswerReceiveBuffer))
        return false;

    // Each receiver feeds the queue that one worker drains into that port's handler.
    threads_.emplace_back(
        [this](std::stop_token stop) { ReceiveLoop(stop, search_answers_, AcceptsSearchAnswer); });
    threads_.emplace_back(
        [this](std::stop_token stop) { ReceiveLoop(stop, heartbeats_, AcceptsHeartbeat); });
    threads_.emplace_back(
        [this](std::stop_token stop) { ReceiveLoop(stop, answers_, AcceptsAnyAnswer); });
    threads_.emplace_back([this](std::stop_token stop) {
        WorkLoop(stop, search_answers_.queue, HandleSearchAnswer);
    });
    threads_.emplace_back(
        [this](std::stop_token stop) { WorkLoop(stop, heartbeats_.queue, HandleHeartbeat); });
    threads_.emplace_back(
        [this](std::stop_token stop) { WorkLoop(stop, answers_.queue, HandleAnswer); });
    threads_.emplace_back([this](std::stop_token stop) { MonitorLoop(stop); });
    // The retransmitter reads its interval once here; SendRequest reads the atomic again for each
    // request it registers.
    const std::chrono::milliseconds interval(retransmission_interval_ms_.load());
    threads_.emplace_back([this, interval](std::stop_token stop) {
        pending_.RunRetransmitter(stop, interval, [this](const PendingRequests::Request& r) {
            // Repeats are sent with retransmit false, so a repeat is never registered a second
            // time.
            SendRequest(r.address, r.message, r.payload, r.mac, false);
        });
    });

    // Filling the local addresses now lets SendRequest find source addresses right after Start.
    GetAdapters();
    return true;
}

// The batch entries' own byte arrays are the receive buffers, so datagrams land where they will be
// queued.
void CDeviceComm::ReceiveLoop(std::stop_token stop, Receiver& receiver, bool (*accepts)(uint16_t)) {
    // The datagrams of one batch are received straight into these and queued as they are.
    std::vector<ReceivedDatagram> batch(UdpSocket::kReceiveBatch);
    std::vector<ReceiveSlot> slots(batch.size());
    for (std::size_t k = 0; k < batch.size(); ++k)
        slots[k].buffer = batch[k].bytes;
    while (!stop.stop_requested()) {
        // A full queue leaves what comes next in the socket's buffer until the worker catches up.
        if (!receiver.queue.WaitForRoom(stop) || !WaitReadable(receiver.socket.fd(), *wake_))
            return;
        // Everything that waits, a batch per system call, then back to waiting.
        for (;;) {
            const std::size_t count = receiver.socket.ReceiveWaiting(slots);
            std::size_t kept = 0;
            for (std::size_t k = 0; k < count; ++k) {
                // Anything that is not a whole datagram of this protocol for this port is dropped
                // here; the rest keeps its place in the batch, zero after its end.
                const ReceivedFrom& from = slots[k].from;
                if (from.truncated)
                    continue;
                ReceivedDatagram& datagram = batch[k];
                datagram.size = from.size;
                // A slot may still hold the tail of a longer earlier datagram. For example, a
                // 128-byte answer after a 772-byte report has bytes 128 to 771 zeroed, so missing
                // bytes read as zero.
                std::fill(datagram.bytes.begin() + static_cast<std::ptrdiff_t>(from.size),
                          datagram.bytes.end(), uint8_t{0});
                const auto header = ParseHeader(datagram.view());
                if (!header || !accepts(header->message))
                    continue;
                datagram.sender = from.sender.address;
                datagram.sender_port = from.sender.port;
                // Kept datagrams slide down over dropped ones. For example, if 5 arrive and slot 1
                // is dropped, slots 2 to 4 move to 1 to 3, kept is 4, and only the first 4 are
                // pushed.
                if (kept != k)
                    batch[kept] = datagram;
                ++kept;
            }
            // received counts every datagram read, truncated and rejected ones included; accepted
            // counts only those queued.
            receiver.received.fetch_add(count, std::memory_order_relaxed);
            receiver.accepted.fetch_add(kept, std::memory_order_relaxed);
            receiver.queue.PushAll(std::span<const ReceivedDatagram>(batch).first(kept));
            // The thread reads again without waiting only if the batch came back full (more may be
            // waiting), no stop was requested and the queue still has room.
            if (count < batch.size() || stop.stop_requested() ||
                receiver.queue.size() >= receiver.queue.capacity())
                break;
        }
    }
}

// The counters are read one by one with relaxed order, so the fields need not agree with each
// other exactly.
std::vector<ReceiverStats> CDeviceComm::ReceiveStats() const {
    std::vector<ReceiverStats> stats;
    const std::pair<const Receiver*, uint16_t> receivers[] = {
        {&search_answers_, kPortSearchAnswer},
        {&heartbeats_, kPortHeartbeat},
        {&answers_, kPortAnswer},
    };
    for (const auto& [receiver, port] : receivers) {
        stats.push_back({port, receiver->received.load(std::memory_order_relaxed),
                         receiver->accepted.load(std::memory_order_relaxed), receiver->queue.size(),
                         receiver->queue.peak(), receiver->queue.capacity()});
    }
    return stats;
}

// The whole backlog is taken at once. Checking for a stop between datagrams lets shutdown skip the
// rest of a long backlog.
void CDeviceComm::WorkLoop(std::stop_token stop, ReceiveQueue& queue,
                           void (*handle)(HandlerContext&, const ReceivedDatagram&)) {
    while (!stop.stop_requested()) {
        for (const ReceivedDatagram& datagram : queue.WaitAndTakeAll(stop)) {
            if (stop.stop_requested())
                return;
            handle(context_, datagram);
        }
    }
}

void CDeviceComm::MonitorLoop(std::stop_token stop) {
    std::unique_lock lock(monitor_mutex_);
    while (!stop.stop_requested()) {
        // The predicate never holds, so the wait lasts a full tick unless a stop is requested; the
        // check below then ends the loop.
        if (monitor_wake_.wait_for(lock, stop, options_.expiry_tick, [] { return false; }))
            return;
        if (stop.stop_requested())
            return;
        // The monitor lock is released while expiring, so table and store work never runs under
        // it.
        lock.unlock();
        ExpireSilentDevices();
        lock.lock();
    }
}

// Expired MACs are removed from the store. Waiters are notified once per tick, and only when
// something expired.
void CDeviceComm::ExpireSilentDevices() {
    const std::vector<std::string> expired = table_.Expire();
    for (const std::string& mac : expired)
        store_.DeleteDevice(mac);
    if (!expired.empty())
        changes_.Notify();
}

void CDeviceComm::HandleSearchAnswerDatagram(const ReceivedDatagram& datagram) {
    HandleSearchAnswer(context_, datagram);
}
void CDeviceComm::HandleHeartbeatDatagram(const ReceivedDatagram& datagram) {
    HandleHeartbeat(context_, datagram);
}
void CDeviceComm::HandleAnswerDatagram(const ReceivedDatagram& datagram) {
    HandleAnswer(context_, datagram);
}

bool CDeviceComm::SendRequest(std::string_view device_ip, uint16_t message,
                              std::span<const uint8_t> payload, std::string_view device_mac,
                              bool retransmit) {
    const Datagram datagram = BuildMessage(message, device_mac, payload, 1);
    std::vector<std::string> sources;
    {
        std::lock_guard lock(local_address_mutex_);
        for (const LocalAddress& local : local_addresses_) {
            if (!IsUsable(local.address) || !IsUsable(local.mask) || !IsUsable(device_ip))
                continue;
            const uint32_t mask = NumberOf(local.mask);
            if ((NumberOf(local.address) & mask) == (NumberOf(device_ip) & mask))
                sources.push_back(local.address);
        }
    }
    if (sources.empty())
        return false;
    // Registered before the first send: an answer may be handled before the send returns, and
    // must find its request waiting. Taken outside the address lock, which the retransmitter
    // takes while it holds the pending list.
    std::optional<PendingRequests::Ticket> ticket;
    if (retransmit && IsRetransmittable(message)) {
        // The pending entry stores the payload after the header, so the retransmitter rebuilds the
        // same request.
        ticket = pending_.Add(device_ip, message, datagram.view().subspan(kHeaderSize), device_mac,
                              retransmission_max_.load(),
                              std::chrono::milliseconds(retransmission_interval_ms_.load()));
    }
    // The flag is cleared before sending so a completion left from the previous survey is not read
    // as this one's.
    if (message == kMsgSiteSurvey)
        survey_complete_ = false;
    bool sent = false;
    // The request goes out from every matching source, and `sent` holds the outcome of the last
    // one.
    for (const std::string& source : sources)
        sent = sender_->SendToGroup(source, datagram.view());
    if (!sent && ticket)
        pending_.Withdraw(*ticket);  // an unsent request is not waited for
    return sent;
}

bool CDeviceComm::IsPending(std::string_view device_mac, uint16_t message) {
    return pending_.IsPending(device_mac, message);
}

RequestOutcome CDeviceComm::OutcomeOf(std::string_view device_mac, uint16_t message) {
    return pending_.OutcomeOf(device_mac, message);
}

std::vector<LocalAdapter> CDeviceComm::GetAdapters() {
    std::vector<LocalAdapter> adapters;
    {
        std::lock_guard lock(adapter_mutex_);
        for (LocalAdapter& adapter : adapters_->ReadAdapters()) {
            if (adapter.addresses.empty() || adapter.addresses.front().address == "0.0.0.0")
                continue;
            adapters.push_back(std::move(adapter));
        }
    }
    RefreshLocalAddresses(adapters);
    return adapters;
}

// Addresses no longer on any adapter are removed and new ones appended. An address already listed
// keeps its stored entry, mask included, and its place in the list.
void CDeviceComm::RefreshLocalAddresses(const std::vector<LocalAdapter>& adapters) {
    auto listed = [&](const std::string& address) {
        return std::any_of(adapters.begin(), adapters.end(), [&](const LocalAdapter& adapter) {
            return std::any_of(adapter.addresses.begin(), adapter.addresses.end(),
                               [&](const LocalAddress& a) { return a.address == address; });
        });
    };
    std::lock_guard lock(local_address_mutex_);
    std::erase_if(local_addresses_, [&](const LocalAddress& a) { return !listed(a.address); });
    for (const LocalAdapter& adapter : adapters) {
        for (const LocalAddress& address : adapter.addresses) {
            const bool known =
                std::any_of(local_addresses_.begin(), local_addresses_.end(),
                            [&](const LocalAddress& a) { return a.address == address.address; });
            if (!known)
                local_addresses_.push_back(address);
        }
    }
}

std::vector<LocalAddress> CDeviceComm::LocalAddresses() const {
    std::lock_guard lock(local_address_mutex_);
    return local_addresses_;
}

void CDeviceComm::RefreshCaptureDevices() {
    // The devices are listed before the lock is taken, so the lock is only held for the swap.
    std::vector<std::string> devices = frames_->ListDevices();
    std::lock_guard lock(capture_mutex_);
    capture_devices_ = std::move(devices);
}

void CDeviceComm::SearchDevices() {
    struct Route {
        Ipv4Bytes broadcast;
        MacBytes mac;
        std::string local_ip;
        std::string adapter_name;
    };
    std::vector<Route> routes;
    for (const LocalAdapter& adapter : GetAdapters()) {
        for (const LocalAddress& address : adapter.addresses) {
            if (!IsUsable(address.address) || !IsUsable(address.mask))
                continue;
            const uint32_t broadcast = NumberOf(address.address) | ~NumberOf(address.mask);
            const Ipv4Bytes bytes = IpNumberToBytes(broadcast);
            const bool known = std::any_of(routes.begin(), routes.end(), [&](const Route& r) {
                return r.broadcast == bytes && r.mac == adapter.mac;
            });
            if (!known)
                routes.push_back({bytes, adapter.mac, address.address, adapter.name});
        }
    }

    const Datagram search = BuildMessage(kMsgSearch, "", {}, 0);
    // Without any usable address, a single search goes to all through the sender.
    if (routes.empty()) {
        sender_->SendSearchToAll(search.view());
        return;
    }
    std::vector<std::string> capture_devices;
    {
        std::lock_guard lock(capture_mutex_);
        capture_devices = capture_devices_;
    }
    for (const Route& route : routes) {
        // Capture devices carry the interface's own name here, so the match is exact: "eth0"
        // must not pick "veth0".
        const auto device =
            std::find(capture_devices.begin(), capture_devices.end(), route.adapter_name);
        if (device != capture_devices.end())
            frames_->SendFrame(*device, BuildArpFrame(route.mac, route.broadcast));
        sender_->SendSearch(route.local_ip, IpBytesToText(route.broadcast), search.view());
    }
}

void CDeviceComm::SendLeaveToFound() {
    // The table hands out a copy, so nothing is sent with its lock held.
    for (const DeviceAddress& device : table_.FoundDevices())
        SendRequest(device.ip, kMsgLeave, {}, device.mac, false);
}

void CDeviceComm::DropFoundEntries() {
    table_.DropFound();
}

// Deletes each stored device that the online table does not hold. When the store yields no list,
// nothing is deleted.
void CDeviceComm::PurgeStaleDevices() {
    const auto stored = store_.GetAllMac();
    if (!stored)
        return;
    // Looked up by hash: a search started over thousands of stored devices runs this on the
    // window's thread.
    const std::vector<std::string> all = table_.AllMacs();
    const std::unordered_set<std::string> online(all.begin(), all.end());
    for (const std::string& mac : *stored) {
        if (!online.contains(mac))
            store_.DeleteDevice(mac);
    }
}

std::vector<ap_info_stu> CDeviceComm::ListFoundDevices(std::size_t max_count,
                                                       std::string_view filter) {
    return table_.ListFound(max_count, filter);
}

void CDeviceComm::NoteNewIp(std::string_view mac, std::string_view current_ip,
                            std::string_view new_ip) {
    table_.NoteNewIp(mac, current_ip, new_ip);
}

}  // namespace brelvo::core
