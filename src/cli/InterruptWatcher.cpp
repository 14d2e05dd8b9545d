/*
 * Takes the watched signals on a thread of its own with sigwait, records the first and wakes the
 * main thread.
 */
#include "cli/InterruptWatcher.h"

#include "common/Dispatcher.h"

#include <csignal>
#include <pthread.h>

std::atomic<int> TInterruptWatcher::s_Signal{0};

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

} // namespace

TInterruptWatcher::TInterruptWatcher() {
    const sigset_t signals = WatchedSignals();
    // Blocked before the thread starts, because a new thread inherits the mask and sigwait needs
    // its signals blocked.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    m_Thread = std::thread(&TInterruptWatcher::Execute, this);
}

TInterruptWatcher::~TInterruptWatcher() {
    pthread_kill(m_Thread.native_handle(), SIGUSR2);
    m_Thread.join();
}

void TInterruptWatcher::Execute() {
    const sigset_t signals = WatchedSignals();
    for (;;) {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0 || signal == SIGUSR2) {
            return;
        }
        int none = 0;
        // Swaps only while the value is 0, so SIGTERM after SIGINT leaves SIGINT recorded.
        s_Signal.compare_exchange_strong(none, signal);
        WakeMainThread();
    }
}
