// How long the window's thread is kept from its event loop: a thread of its own posts a ping to
// the window's thread, times how long the ping waits to be handled, and posts the next one a
// moment after; the longest wait is the longest stall the operator could have felt (to within
// the ping spacing). The figures are kept per phase of a run.
//
// Beside it, a control: a thread that does nothing but sleep 1 ms at a time, and notes when a
// sleep overran by kMachineHiccup or more. Such an overrun is the machine's own (a virtual
// processor not run, the kernel busy elsewhere), not the window's: a window stall that overlaps
// one is counted apart, so that what the window itself holds up can be told from it.
#pragma once

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace brelvo::bench {

struct StallFigures {
    double longest_ms = 0;
    double p99_ms = 0;
    std::size_t pings = 0;
    std::size_t over_goal = 0;  // pings that waited longer than the goal
    // When each of those began, in ms since the phase was entered, and how long it lasted.
    std::vector<std::pair<double, double>> stalls;
    // The control's longest overrun, and the stalls over the goal that none of its hiccups
    // overlapped.
    double machine_longest_ms = 0;
    std::size_t over_goal_alone = 0;
};

class EventLoopProbe {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kGoal{50};
    static constexpr std::chrono::milliseconds kMachineHiccup{20};

    // Pings the thread that `receiver` lives on (the window's) until destroyed; destroy it on
    // that thread.
    explicit EventLoopProbe(QObject& receiver,
                            std::chrono::milliseconds spacing = std::chrono::milliseconds(2));
    ~EventLoopProbe();
    EventLoopProbe(const EventLoopProbe&) = delete;
    EventLoopProbe& operator=(const EventLoopProbe&) = delete;

    // From now on the waits count for `phase` (until the next call).
    void Enter(const std::string& phase);
    // The waits of one phase, or of several together.
    StallFigures FiguresOf(const std::string& phase) const;
    StallFigures FiguresOf(const std::vector<std::string>& phases) const;

private:
    void Run(std::stop_token stop);
    void RunControl(std::stop_token stop);
    // Under mutex_.
    void Record(Clock::time_point posted, double waited_ms);

    struct Wait {
        double since_entered_ms;
        double waited_ms;
    };
    struct Control {
        double longest_ms = 0;
        std::vector<Wait> hiccups;
    };

    QObject& receiver_;
    const std::chrono::milliseconds spacing_;
    mutable std::mutex mutex_;
    std::condition_variable_any handled_;
    uint64_t sent_ = 0;
    uint64_t answered_ = 0;
    std::string phase_;
    Clock::time_point entered_ = Clock::now();
    std::map<std::string, std::vector<Wait>> waits_;
    std::map<std::string, Control> controls_;
    std::jthread thread_;
    std::jthread control_;
};

}  // namespace brelvo::bench
