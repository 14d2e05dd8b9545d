#pragma once

#include "common/Dispatcher.h"
#include "common/MainThreadCalls.h"

#include <chrono>
#include <functional>

// A dispatcher for a main thread without windows: calls from workers wait in a queue until the main
// thread pumps it. A call made on the main thread itself runs at once. An error raised by a call is
// logged and reported to the worker as a failed call.
class TQueueDispatcher final : public TDispatcher {
public:
    bool CallAndWait(const std::function<void()>& _Call) override { return m_Calls.CallAndWait(_Call); }
    // Runs the queued calls; waits up to _Timeout for the first one (or a wake-up) when none is queued.
    void Pump(std::chrono::milliseconds _Timeout = std::chrono::milliseconds(0));
    bool ServeUntil(const std::function<bool()>& _Done, std::chrono::milliseconds _Timeout) override {
        return m_Calls.ServeUntil(_Done, _Timeout);
    }
    void Wake() override { m_Calls.Wake(); }

private:
    TMainThreadCalls m_Calls; // made on the constructing thread, which is the main thread
};
