#include "common/QueueDispatcher.h"

#include "common/Logger.h"

#include <exception>

std::atomic<TDispatcher*> g_MainThread{nullptr};

namespace {

// Wakes ServeMainThreadUntil when there is no dispatcher.
TWakeSignal s_NoDispatcherSignal;

bool RunLogged(const std::function<void()>& _Call) {
    try {
        _Call();
        return true;
    } catch (const std::exception& error) {
        AppLog(ltError, "CallOnMainThread (Dispatcher)", error.what());
    } catch (...) {
        AppLog(ltError, "CallOnMainThread (Dispatcher)", "An unknown error.");
    }
    return false;
}

} // namespace

bool CallOnMainThread(const std::function<void()>& _Call) {
    if (TDispatcher* dispatcher = g_MainThread) {
        return dispatcher->CallAndWait(_Call);
    }
    return RunLogged(_Call);
}

void WakeMainThread() {
    if (TDispatcher* dispatcher = g_MainThread) {
        dispatcher->Wake();
    }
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

TQueueDispatcher::TQueueDispatcher() : m_MainThread(std::this_thread::get_id()) {}

bool TQueueDispatcher::CallAndWait(const std::function<void()>& _Call) {
    if (std::this_thread::get_id() == m_MainThread) {
        return RunLogged(_Call);
    }
    std::atomic<bool> done{false};
    bool succeeded = false;
    {
        std::scoped_lock lock(m_Mutex);
        m_Queue.push_back({&_Call, &succeeded, &done});
    }
    m_Signal.Notify();
    for (auto seen = m_DoneSignal.Generation(); !done; seen = m_DoneSignal.Generation()) {
        m_DoneSignal.WaitFor(seen, std::chrono::seconds(1));
    }
    return succeeded;
}

bool TQueueDispatcher::RunQueued() {
    bool ranAny = false;
    for (;;) {
        TCall call{};
        {
            std::scoped_lock lock(m_Mutex);
            if (m_Queue.empty()) {
                return ranAny;
            }
            call = m_Queue.front();
            m_Queue.pop_front();
        }
        *call.Succeeded = RunLogged(*call.Call);
        *call.Done = true;
        m_DoneSignal.Notify();
        ranAny = true;
    }
}

void TQueueDispatcher::Pump(std::chrono::milliseconds _Timeout) {
    const auto generation = m_Signal.Generation();
    if (!RunQueued() && _Timeout.count() > 0) {
        m_Signal.WaitFor(generation, _Timeout);
        RunQueued();
    }
}

bool TQueueDispatcher::ServeUntil(const std::function<bool()>& _Done, std::chrono::milliseconds _Timeout) {
    const auto deadline = std::chrono::steady_clock::now() + _Timeout;
    for (;;) {
        const auto generation = m_Signal.Generation();
        RunQueued();
        if (_Done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        m_Signal.WaitUntil(generation, deadline);
    }
}
