#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

// Turns Ctrl-C (SIGINT) and SIGTERM into a flag and a wake-up of the main thread. The signals are
// blocked in every thread and taken by a thread of their own, so that the wake-up is an ordinary
// notification rather than work done in a signal handler. Create it before any other thread.
//
// The flag ends the program in order only where the main thread looks at it. So that a signal ends the
// program at any point of its run, the watcher ends the process itself, with the exit code of a process
// the signal ended: at once while the main thread waits for something outside the program (a
// TOutsideWait: a terminal, a pipe), when a second signal comes, or when the program has not ended
// within EndInOrderWithin of the first.
class TOutsideWait;

class TInterruptWatcher {
public:
    static constexpr std::chrono::seconds EndInOrderWithin{10};

    TInterruptWatcher();
    ~TInterruptWatcher();
    TInterruptWatcher(const TInterruptWatcher&) = delete;
    TInterruptWatcher& operator=(const TInterruptWatcher&) = delete;

    static bool Interrupted() { return s_Signal != 0; }
    // The first signal taken, 0 while none came.
    static int Signal() { return s_Signal; }

private:
    friend class TOutsideWait;

    void Execute();
    [[noreturn]] static void EndNow(int _Signal);

    static std::atomic<int> s_Signal;
    // The innermost wait outside the program, none while the main thread waits for nothing outside.
    static std::mutex s_OutsideMutex;
    static TOutsideWait* s_Outside;

    std::thread m_Thread;
};

// Marks a wait of the main thread for something outside the program that the interrupt flag cannot end
// (reading a terminal, opening a pipe): a signal meanwhile ends the process at once, after _Undo (for
// example giving the terminal back its echo). A signal taken before the wait begins ends it too.
class TOutsideWait {
public:
    explicit TOutsideWait(std::function<void()> _Undo = {});
    ~TOutsideWait();
    TOutsideWait(const TOutsideWait&) = delete;
    TOutsideWait& operator=(const TOutsideWait&) = delete;

private:
    friend class TInterruptWatcher;

    std::function<void()> m_Undo;
    TOutsideWait* m_Outer;
};
