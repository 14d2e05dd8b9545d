/*
 * One thread takes the blocked signals by waiting for them, so its reaction runs as ordinary code
 * that may lock a mutex and call functions. The first signal sets the flag and wakes the main
 * thread; the mutex then decides whether the process ends at once or gets time to finish.
 */
#include "cli/InterruptWatcher.h"

#include "common/Dispatcher.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

std::atomic<int> TInterruptWatcher::s_Signal{0};
std::mutex TInterruptWatcher::s_OutsideMutex;
TOutsideWait* TInterruptWatcher::s_Outside = nullptr;

namespace {

// SIGUSR2 ends the watcher when the program ends.
sigset_t WatchedSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR2);
    return signals;
}

timespec Timespec(std::chrono::nanoseconds _Time) {
    // Splits the time into whole seconds and the rest: 2.5 s becomes 2 and 500000000.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(_Time);
    return {static_cast<std::time_t>(seconds.count()), static_cast<long>((_Time - seconds).count())};
}

} // namespace

TInterruptWatcher::TInterruptWatcher() {
    const sigset_t signals = WatchedSignals();
    // Blocked before the thread starts, because a new thread inherits the mask of its creator; a
    // thread with SIGINT unblocked could receive it and end the process by default.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    m_Thread = std::thread(&TInterruptWatcher::Execute, this);
}

TInterruptWatcher::~TInterruptWatcher() {
    pthread_kill(m_Thread.native_handle(), SIGUSR2);
    m_Thread.join();
}

void TInterruptWatcher::EndNow(int _Signal) {
    static constexpr char Line[] = "\nremoter-cli: cancelled\n";
    [[maybe_unused]] const auto written = write(STDERR_FILENO, Line, sizeof Line - 1);
    // Leaves without destructors or exit handlers, since the main thread may be stuck. SIGINT (2)
    // gives 130, SIGTERM (15) gives 143.
    std::_Exit(128 + _Signal);
}

void TInterruptWatcher::Execute() {
    const sigset_t signals = WatchedSignals();
    int signal = 0;
    if (sigwait(&signals, &signal) != 0 || signal == SIGUSR2) {
        return;
    }
    // Set before the mutex is taken. A TOutsideWait registered earlier is found below, and one
    // that locks later sees the flag in its constructor, so no wait slips between.
    s_Signal = signal;
    WakeMainThread();
    {
        const std::scoped_lock lock(s_OutsideMutex);
        if (s_Outside != nullptr) {
            if (s_Outside->m_Undo) {
                // Runs on the watcher's thread with the mutex held, so it must not create or
                // destroy a TOutsideWait: that would deadlock.
                s_Outside->m_Undo();
            }
            EndNow(signal);
        }
    }
    // The main thread ends the program in order; a second signal or the deadline ends it at once.
    const auto deadline = std::chrono::steady_clock::now() + EndInOrderWithin;
    for (;;) {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::nanoseconds::zero()) {
            EndNow(signal);
        }
        const timespec wait = Timespec(left);
        const int taken = sigtimedwait(&signals, nullptr, &wait);
        if (taken == SIGUSR2) {
            return;
        }
        if (taken == SIGINT || taken == SIGTERM) {
            EndNow(taken);
        }
    }
}

TOutsideWait::TOutsideWait(std::function<void()> _Undo) : m_Undo(std::move(_Undo)) {
    const std::scoped_lock lock(TInterruptWatcher::s_OutsideMutex);
    if (TInterruptWatcher::Interrupted()) {
        TInterruptWatcher::EndNow(TInterruptWatcher::Signal());
    }
    // Waits nest like a stack, so they must be destroyed in reverse order of creation.
    m_Outer = TInterruptWatcher::s_Outside;
    TInterruptWatcher::s_Outside = this;
}

TOutsideWait::~TOutsideWait() {
    const std::scoped_lock lock(TInterruptWatcher::s_OutsideMutex);
    TInterruptWatcher::s_Outside = m_Outer;
}
