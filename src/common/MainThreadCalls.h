#pragma once

#include "common/WakeSignal.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Runs a call and reports whether it returned: an error it raises is logged and never leaves the call.
bool RunCallLogged(const std::function<void()>& _Call);

// The calls that workers leave for the main thread, and their waits for them: what every dispatcher
// shares, whatever runs the queue (the command line's loop, the Qt event loop).
class TMainThreadCalls {
public:
    // The constructing thread is the main thread.
    TMainThreadCalls();
    TMainThreadCalls(const TMainThreadCalls&) = delete;
    TMainThreadCalls& operator=(const TMainThreadCalls&) = delete;

    // On the main thread the call runs at once. Otherwise it is queued, _Queued is told (so that the
    // owner can have the queue run), and the caller waits until the main thread has run it.
    bool CallAndWait(const std::function<void()>& _Call, const std::function<void()>& _Queued = {});
    // On the main thread: runs the queued calls; false when there were none.
    bool RunQueued();
    // On the main thread: runs the queued calls until _Done or the time-out; looks at _Done again on
    // every call queued and every Wake.
    bool ServeUntil(const std::function<bool()>& _Done, std::chrono::milliseconds _Timeout);
    void Wake() { m_Signal.Notify(); }
    // Notified when a call is queued or the main thread is woken.
    TWakeSignal& Signal() { return m_Signal; }

private:
    struct TCall {
        const std::function<void()>* Call;
        bool* Succeeded;
        std::atomic<bool>* Done;
    };

    std::thread::id m_MainThread;
    std::mutex m_Mutex; // guards m_Queue
    std::deque<TCall> m_Queue;
    TWakeSignal m_Signal;     // a call was queued, or the main thread was woken
    TWakeSignal m_DoneSignal; // a call has returned
};
