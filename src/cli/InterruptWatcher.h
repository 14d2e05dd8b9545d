#pragma once

#include <atomic>
#include <thread>

// Turns Ctrl-C (SIGINT) and SIGTERM into a flag and a wake-up of the main thread. The signals are
// blocked in every thread and taken by a thread of their own, so that the wake-up is an ordinary
// notification rather than work done in a signal handler. Create it before any other thread.
class TInterruptWatcher {
public:
    TInterruptWatcher();
    ~TInterruptWatcher();
    TInterruptWatcher(const TInterruptWatcher&) = delete;
    TInterruptWatcher& operator=(const TInterruptWatcher&) = delete;

    static bool Interrupted() { return s_Interrupted; }

private:
    void Execute();

    static std::atomic<bool> s_Interrupted;
    std::thread m_Thread;
};
