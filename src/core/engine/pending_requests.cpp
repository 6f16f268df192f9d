/*
 * Holds the requests that still wait for an answer and remembers how the last ones ended. Add
 * registers a request, Acknowledge or AcknowledgeMoved removes it when its answer arrives, and
 * RunDue or the retransmitter thread resends due requests and gives up those whose tries ran out.
 * Every change wakes the condition variable, on which WaitUntilSettled and the retransmitter wait,
 * and each answer or give-up also calls the settled callback with the mutex released. Ended
 * requests are kept per MAC and message in a bounded list so OutcomeOf can report them afterwards.
 */
#include "core/engine/pending_requests.h"

#include <algorithm>

namespace brelvo::core {

PendingRequests::Ticket PendingRequests::Add(std::string_view address, uint16_t message,
                                             std::span<const uint8_t> payload, std::string_view mac,
                                             int tries, std::chrono::milliseconds interval) {
    Request request;
    request.remaining = tries;
    request.address = std::string(address);
    request.message = message;
    request.payload.assign(payload.begin(), payload.end());
    request.mac = std::string(mac);
    // The caller sends the first copy, so the first repeat falls due one interval after
    // registering; `tries` counts repeats only.
    request.due = Clock::now() + interval;
    Ticket ticket = 0;
    {
        std::lock_guard lock(mutex_);
        ticket = request.ticket = next_ticket_++;
        // Dropping the old record keeps OutcomeOf from reporting a previous ending once this
        // request is settled.
        std::erase_if(settled_requests_, [&](const SettledRequest& s) {
            return s.mac == mac && s.message == message;
        });
        requests_.push_back(std::move(request));
    }
    // Wakes a retransmitter sleeping on an empty list, as well as any waiter.
    changed_.notify_all();
    return ticket;
}

void PendingRequests::Withdraw(Ticket ticket) {
    {
        std::lock_guard lock(mutex_);
        std::erase_if(requests_, [&](const Request& r) { return r.ticket == ticket; });
    }
    changed_.notify_all();
}

bool PendingRequests::Acknowledge(std::string_view address, std::string_view mac, uint16_t message,
                                  uint8_t result) {
    return AcknowledgeFirst(
        [&](const Request& r) {
            // The address must match too, so an answer from another address settles nothing here.
            return r.address == address && r.mac == mac && r.message == message;
        },
        mac, message, result);
}

bool PendingRequests::AcknowledgeMoved(std::string_view mac, uint16_t message, uint8_t result) {
    return AcknowledgeFirst([&](const Request& r) { return r.mac == mac && r.message == message; },
                            mac, message, result);
}

bool PendingRequests::AcknowledgeFirst(const std::function<bool(const Request&)>& matches,
                                       std::string_view mac, uint16_t message, uint8_t result) {
    bool removed = false;
    {
        std::lock_guard lock(mutex_);
        // Only the first matching request is removed; a duplicate of the same number to the same
        // device keeps waiting.
        auto it = std::find_if(requests_.begin(), requests_.end(), matches);
        if (it != requests_.end()) {
            requests_.erase(it);
            removed = true;
            NoteSettledLocked(mac, message, {RequestState::kAnswered, result});
        }
    }
    // Waiters and the callback are told after the mutex is released.
    if (removed) {
        changed_.notify_all();
        TellSettled();
    }
    return removed;
}

void PendingRequests::NoteSettledLocked(std::string_view mac, uint16_t message,
                                        RequestOutcome outcome) {
    // At most one record per device and message is kept; when the list is full, the oldest record
    // is dropped.
    std::erase_if(settled_requests_,
                  [&](const SettledRequest& s) { return s.mac == mac && s.message == message; });
    if (settled_requests_.size() >= kSettledKept)
        settled_requests_.erase(settled_requests_.begin());
    settled_requests_.push_back({std::string(mac), message, outcome});
}

void PendingRequests::TellSettled() const {
    if (settled_)
        settled_();
}

bool PendingRequests::IsPending(std::string_view mac, uint16_t message) const {
    std::lock_guard lock(mutex_);
    return std::any_of(requests_.begin(), requests_.end(),
                       [&](const Request& r) { return r.mac == mac && r.message == message; });
}

bool PendingRequests::WasGivenUp(std::string_view mac, uint16_t message) const {
    return OutcomeOf(mac, message).state == RequestState::kGivenUp;
}

RequestOutcome PendingRequests::OutcomeOf(std::string_view mac, uint16_t message) const {
    std::lock_guard lock(mutex_);
    // A waiting request wins over any remembered ending; with neither, a default outcome is
    // returned.
    if (std::any_of(requests_.begin(), requests_.end(),
                    [&](const Request& r) { return r.mac == mac && r.message == message; }))
        return {RequestState::kWaiting, 0};
    const auto settled =
        std::find_if(settled_requests_.rbegin(), settled_requests_.rend(),
                     [&](const SettledRequest& s) { return s.mac == mac && s.message == message; });
    return settled == settled_requests_.rend() ? RequestOutcome{} : settled->outcome;
}

bool PendingRequests::AnyPendingFor(std::string_view mac) const {
    std::lock_guard lock(mutex_);
    return std::any_of(requests_.begin(), requests_.end(),
                       [&](const Request& r) { return r.mac == mac; });
}

std::size_t PendingRequests::size() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

bool PendingRequests::WaitUntilSettled(std::string_view mac,
                                       std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The predicate is checked again after every notification, and it counts requests of every
    // message number to the device.
    return changed_.wait_for(lock, timeout, [&] {
        return std::none_of(requests_.begin(), requests_.end(),
                            [&](const Request& r) { return r.mac == mac; });
    });
}

void PendingRequests::RunDue(Clock::time_point now, std::chrono::milliseconds interval,
                             const Resend& resend) {
    bool gave_up = false;
    {
        std::lock_guard lock(mutex_);
        gave_up = RunDueLocked(now, interval, resend);
    }
    // Waiters are woken even when nothing fell due.
    changed_.notify_all();
    if (gave_up)
        TellSettled();
}

bool PendingRequests::RunDueLocked(Clock::time_point now, std::chrono::milliseconds interval,
                                   const Resend& resend) {
    bool gave_up = false;
    std::erase_if(requests_, [&](Request& request) {
        // Requests not yet due are kept untouched.
        if (request.due > now)
            return false;
        // Example with three tries: repeats go out at the first three due times, leaving 2, 1 and
        // 0, and at the fourth due time the request is recorded as given up and removed.
        if (request.remaining < 1) {
            NoteSettledLocked(request.mac, request.message, {RequestState::kGivenUp, 0});
            gave_up = true;
            return true;
        }
        --request.remaining;
        // The resend runs with the mutex held, so it must not call back into this list.
        resend(request);
        request.due = now + interval;
        return false;
    });
    return gave_up;
}

void PendingRequests::RunRetransmitter(std::stop_token stop, std::chrono::milliseconds interval,
                                       const Resend& resend) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        // With nothing to schedule, the thread sleeps until Add supplies a request or stop is
        // requested.
        if (requests_.empty()) {
            changed_.wait(lock, stop, [this] { return !requests_.empty(); });
            continue;
        }
        const auto next =
            std::min_element(requests_.begin(), requests_.end(),
                             [](const Request& a, const Request& b) { return a.due < b.due; })
                ->due;
        // Requests added meanwhile fall due after this one (same interval, later start), so
        // waiting for the earliest is enough.
        if (changed_.wait_until(lock, stop, next, [&] { return Clock::now() >= next; })) {
            const bool gave_up = RunDueLocked(Clock::now(), interval, resend);
            // The lock is released before waking waiters and calling the settled callback, which
            // may call into the list, and taken back before the next pass.
            lock.unlock();
            changed_.notify_all();
            if (gave_up)
                TellSettled();
            lock.lock();
        }
    }
}

}  // namespace brelvo::core
