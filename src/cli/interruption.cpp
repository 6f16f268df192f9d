/*
 * Turns SIGINT and SIGTERM into a single process-wide stop request. The constructor blocks both
 * signals on the calling thread and opens a signalfd for them. It then starts a thread that waits
 * on that descriptor and the `ended` event, and requests a stop on the static stop source only
 * when WaitReadable returns true. InterruptionToken hands out that source's token, and Interrupted
 * polls it. If signalfd or the event is unavailable, no thread is started.
 */
#include "cli/interruption.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "core/platform/wake_event.h"

namespace brelvo::cli {

namespace {

// The run's one stop source: a signal is a fact about the whole process.
std::stop_source& RunStopSource() {
    static std::stop_source source;
    return source;
}

sigset_t InterruptionSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

}  // namespace

struct InterruptionWatch::Watcher {
    int signal_fd = -1;
    core::WakeEvent ended;
    std::jthread thread;
};

InterruptionWatch::InterruptionWatch() : watcher_(std::make_unique<Watcher>()) {
    const sigset_t signals = InterruptionSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    watcher_->signal_fd = signalfd(-1, &signals, SFD_CLOEXEC);
    if (watcher_->signal_fd < 0 || !watcher_->ended.valid())
        return;
    watcher_->thread = std::jthread([watcher = watcher_.get()] {
        if (core::WaitReadable(watcher->signal_fd, watcher->ended))
            RunStopSource().request_stop();
    });
}

InterruptionWatch::~InterruptionWatch() {
    // The event is signalled before the join so that a watcher still waiting is woken and the join
    // can return.
    watcher_->ended.Signal();
    if (watcher_->thread.joinable())
        watcher_->thread.join();
    if (watcher_->signal_fd >= 0)
        ::close(watcher_->signal_fd);
}

std::stop_token InterruptionToken() {
    return RunStopSource().get_token();
}

bool Interrupted() {
    return RunStopSource().stop_requested();
}

}  // namespace brelvo::cli
