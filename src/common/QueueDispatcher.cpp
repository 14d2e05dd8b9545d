/*
 * Routes calls and waits to the main thread's dispatcher through g_MainThread, and does the work
 * on the calling thread when no dispatcher is set. Each function reads the atomic pointer once, so
 * its null check and its use see the same value. TQueueDispatcher's own queue runs when its owner
 * pumps it or serves it.
 */
#include "common/QueueDispatcher.h"

#include "common/Logger.h"

std::atomic<TDispatcher*> g_MainThread{nullptr};

namespace {

// Wakes ServeMainThreadUntil when there is no dispatcher.
TWakeSignal s_NoDispatcherSignal;

} // namespace

bool CallOnMainThread(const std::function<void()>& _Call) {
    if (TDispatcher* dispatcher = g_MainThread) {
        return dispatcher->CallAndWait(_Call);
    }
    return RunCallLogged(_Call);
}

void WakeMainThread() {
    if (TDispatcher* dispatcher = g_MainThread) {
        dispatcher->Wake();
    }
    // Notified even when a dispatcher was woken, because a thread may have entered the loop of
    // ServeMainThreadUntil before the dispatcher was set.
    s_NoDispatcherSignal.Notify();
}

bool ServeMainThreadUntil(const std::function<bool()>& _Done, std::chrono::milliseconds _Timeout) {
    if (TDispatcher* dispatcher = g_MainThread) {
        return dispatcher->ServeUntil(_Done, _Timeout);
    }
    const auto deadline = std::chrono::steady_clock::now() + _Timeout;
    for (;;) {
        const auto generation = s_NoDispatcherSignal.Generation();
        if (_Done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        s_NoDispatcherSignal.WaitUntil(generation, deadline);
    }
}

void TQueueDispatcher::Pump(std::chrono::milliseconds _Timeout) {
    // Must precede RunQueued: a call queued after the queue was found empty then ends the wait at
    // once.
    const auto generation = m_Calls.Signal().Generation();
    if (!m_Calls.RunQueued() && _Timeout.count() > 0) {
        m_Calls.Signal().WaitFor(generation, _Timeout);
        m_Calls.RunQueued();
    }
}
