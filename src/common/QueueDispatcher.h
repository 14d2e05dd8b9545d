#pragma once

#include "common/Dispatcher.h"
#include "common/WakeSignal.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A dispatcher for a main thread without windows: calls from workers wait in a queue until the main
// thread pumps it. A call made on the main thread itself runs at once. An error raised by a call is
// logged and reported to the worker as a failed call.
class TQueueDispatcher final : public TDispatcher {
public:
    // The constructing thread is the main thread.
    TQueueDispatcher();

    bool CallAndWait(const std::function<void()>& _Call) override;
    // Runs the queued calls; waits up to _Timeout for the first one (or a wake-up) when none is queued.
    void Pump(std::chrono::milliseconds _Timeout = std::chrono::milliseconds(0));
    bool ServeUntil(const std::function<bool()>& _Done, std::chrono::milliseconds _Timeout) override;
    void Wake() override { m_Signal.Notify(); }

private:
    struct TCall {
        const std::function<void()>* Call;
        bool* Succeeded;
        std::atomic<bool>* Done;
    };

    bool RunQueued();

    std::thread::id m_MainThread;
    std::mutex m_Mutex; // guards m_Queue
    std::deque<TCall> m_Queue;
    TWakeSignal m_Signal;     // a call was queued, or the main thread was woken
    TWakeSignal m_DoneSignal; // a call has returned
};
