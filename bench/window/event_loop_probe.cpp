/*
 * Construction starts two threads. One posts a queued ping to the receiver's thread, waits until
 * it is handled, sleeps the spacing and repeats. The other sleeps 1 ms at a time and measures
 * overruns. Both record under one mutex into per-phase maps keyed by the phase set by Enter,
 * discarding anything while the phase is empty. FiguresOf merges the chosen phases into longest
 * wait, 99th percentile, stalls over the goal and those no control hiccup overlapped.
 */
#include "event_loop_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

#include <algorithm>

namespace brelvo::bench {

EventLoopProbe::EventLoopProbe(QObject& receiver, std::chrono::milliseconds spacing)
    : receiver_(receiver),
      spacing_(spacing),
      thread_([this](std::stop_token stop) { Run(stop); }),
      control_([this](std::stop_token stop) { RunControl(stop); }) {}

EventLoopProbe::~EventLoopProbe() {
    // The control thread stops first; its recording never touches the receiver.
    control_.request_stop();
    control_.join();
    thread_.request_stop();
    // Wakes the ping thread so its wait rechecks, since its last ping may never be handled if the
    // receiver's loop is not running.
    handled_.notify_all();
    thread_.join();
    // A ping still waiting in the queue refers to this probe; it is handled before it goes.
    QCoreApplication::sendPostedEvents(&receiver_, QEvent::MetaCall);
}

void EventLoopProbe::Enter(const std::string& phase) {
    std::lock_guard lock(mutex_);
    phase_ = phase;
    entered_ = Clock::now();
    // Creates an empty wait list, so a phase entered before any ping is answered still exists.
    waits_[phase];
}

StallFigures EventLoopProbe::FiguresOf(const std::string& phase) const {
    return FiguresOf(std::vector<std::string>{phase});
}

StallFigures EventLoopProbe::FiguresOf(const std::vector<std::string>& phases) const {
    std::vector<Wait> waits;
    std::vector<Wait> hiccups;
    StallFigures figures;
    {
        std::lock_guard lock(mutex_);
        for (const std::string& phase : phases) {
            const auto found = waits_.find(phase);
            if (found != waits_.end())
                waits.insert(waits.end(), found->second.begin(), found->second.end());
            const auto control = controls_.find(phase);
            if (control != controls_.end()) {
                figures.machine_longest_ms =
                    std::max(figures.machine_longest_ms, control->second.longest_ms);
                hiccups.insert(hiccups.end(), control->second.hiccups.begin(),
                               control->second.hiccups.end());
            }
        }
    }
    figures.pings = waits.size();
    // With no waits, only pings (0) and the control figures are filled; sorted.back() below needs
    // at least one wait.
    if (waits.empty())
        return figures;
    const double goal = std::chrono::duration<double, std::milli>(kGoal).count();
    std::vector<double> sorted;
    const auto overlaps_hiccup = [&](const Wait& wait) {
        // Times of several phases together are not comparable; a single phase's are.
        if (phases.size() != 1)
            return false;
        return std::any_of(hiccups.begin(), hiccups.end(), [&](const Wait& hiccup) {
            // Two intervals overlap when each starts before the other ends: a wait at 100 ms
            // lasting 60 ms overlaps a hiccup at 150 ms lasting 25 ms.
            return hiccup.since_entered_ms < wait.since_entered_ms + wait.waited_ms &&
                   wait.since_entered_ms < hiccup.since_entered_ms + hiccup.waited_ms;
        });
    };
    for (const Wait& wait : waits) {
        sorted.push_back(wait.waited_ms);
        if (wait.waited_ms > goal) {
            figures.stalls.emplace_back(wait.since_entered_ms, wait.waited_ms);
            if (!overlaps_hiccup(wait))
                ++figures.over_goal_alone;
        }
    }
    std::sort(sorted.begin(), sorted.end());
    figures.longest_ms = sorted.back();
    // Index min(n − 1, n·99/100): with 10 waits it is 9, the longest; with 250 it is 247.
    figures.p99_ms = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    figures.over_goal = figures.stalls.size();
    return figures;
}

void EventLoopProbe::Run(std::stop_token stop) {
    while (!stop.stop_requested()) {
        const auto posted = Clock::now();
        uint64_t ping = 0;
        {
            std::lock_guard lock(mutex_);
            // Pings are numbered in order, so answered_ >= ping tells the waiting loop its own
            // ping was handled.
            ping = ++sent_;
        }
        // The wait ends when the window's thread handles the ping, timed there: how soon this
        // thread gets to run again afterwards is not the window's delay.
        QMetaObject::invokeMethod(
            &receiver_,
            [this, ping, posted] {
                const auto handled = Clock::now();
                {
                    std::lock_guard lock(mutex_);
                    // The phase and entered_ are read when the ping is handled, not when posted; a
                    // ping posted before Enter counts for the new phase with a negative offset.
                    answered_ = ping;
                    Record(posted,
                           std::chrono::duration<double, std::milli>(handled - posted).count());
                }
                handled_.notify_all();
            },
            Qt::QueuedConnection);
        {
            std::unique_lock lock(mutex_);
            // The wait also ends on a stop request, which is why stop is checked before sleeping.
            handled_.wait(lock, stop, [&] { return answered_ >= ping; });
        }
        if (stop.stop_requested())
            return;
        std::this_thread::sleep_for(spacing_);
    }
}

void EventLoopProbe::RunControl(std::stop_token stop) {
    constexpr auto kNap = std::chrono::milliseconds(1);
    while (!stop.stop_requested()) {
        const auto before = Clock::now();
        std::this_thread::sleep_for(kNap);
        const auto after = Clock::now();
        // The overrun is the sleep's excess over 1 ms; a hiccup is kept as the sleep's start since
        // the phase was entered and the whole sleep's length.
        const double overrun_ms =
            std::chrono::duration<double, std::milli>(after - before - kNap).count();
        std::lock_guard lock(mutex_);
        // Overruns while no phase is set are measured but dropped.
        if (phase_.empty())
            continue;
        Control& control = controls_[phase_];
        control.longest_ms = std::max(control.longest_ms, overrun_ms);
        if (overrun_ms >= std::chrono::duration<double, std::milli>(kMachineHiccup).count())
            control.hiccups.push_back(
                {std::chrono::duration<double, std::milli>(before - entered_).count(),
                 std::chrono::duration<double, std::milli>(after - before).count()});
    }
}

void EventLoopProbe::Record(Clock::time_point posted, double waited_ms) {
    if (!phase_.empty()) {
        waits_[phase_].push_back(
            {std::chrono::duration<double, std::milli>(posted - entered_).count(), waited_ms});
    }
}

}  // namespace brelvo::bench
