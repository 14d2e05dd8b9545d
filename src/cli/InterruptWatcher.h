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

    static bool Interrupted() { return s_Signal != 0; }
    // The first signal taken, 0 while none came.
    static int Signal() { return s_Signal; }

private:
    void Execute();

    static std::atomic<int> s_Signal;
    std::thread m_Thread;
};
