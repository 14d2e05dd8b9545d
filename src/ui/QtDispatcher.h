#pragma once

#include "common/Dispatcher.h"
#include "common/MainThreadCalls.h"

#include <QObject>
#include <functional>

// The windows' dispatcher: a worker's call is queued and a queued invocation on the Qt event loop runs
// it, while the worker waits. The main thread never runs a nested event loop for it: ServeUntil (the
// main thread waiting for a worker, as at shutdown) runs the queued calls itself and nothing else. A
// call made on the main thread runs at once; an error it raises is logged and reported as a failure.
class TQtDispatcher final : public QObject, public TDispatcher {
    Q_OBJECT

public:
    // The constructing thread is the main thread.
    TQtDispatcher();

    bool CallAndWait(const std::function<void()>& _Call) override;
    bool ServeUntil(const std::function<bool()>& _Done, std::chrono::milliseconds _Timeout) override;
    void Wake() override;

private:
    TMainThreadCalls m_Calls; // made on the constructing thread, which is the main thread
};
