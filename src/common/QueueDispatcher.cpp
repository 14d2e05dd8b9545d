#include "common/QueueDispatcher.h"

TDispatcher* g_MainThread = nullptr;

void CallOnMainThread(const std::function<void()>& _Call) {
    if (g_MainThread) {
        g_MainThread->CallAndWait(_Call);
    } else {
        _Call();
    }
}

bool ServeMainThreadUntil(const std::function<bool()>& _Done, std::chrono::milliseconds _Timeout) {
    if (g_MainThread) {
        return g_MainThread->ServeUntil(_Done, _Timeout);
    }
    const auto deadline = std::chrono::steady_clock::now() + _Timeout;
    while (!_Done() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return _Done();
}

TQueueDispatcher::TQueueDispatcher() : m_MainThread(std::this_thread::get_id()) {}

void TQueueDispatcher::CallAndWait(const std::function<void()>& _Call) {
    if (std::this_thread::get_id() == m_MainThread) {
        _Call();
        return;
    }
    std::atomic<bool> done{false};
    std::exception_ptr error;
    const auto generation = m_DoneSignal.Generation();
    {
        std::scoped_lock lock(m_Mutex);
        m_Queue.push_back({&_Call, &error, &done});
    }
    m_Signal.Notify();
    for (auto seen = generation; !done; seen = m_DoneSignal.Generation()) {
        m_DoneSignal.WaitFor(seen, std::chrono::milliseconds(100));
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

void TQueueDispatcher::Pump(std::chrono::milliseconds _Timeout) {
    const auto generation = m_Signal.Generation();
    bool ranAny = false;
    for (;;) {
        TCall call{};
        {
            std::scoped_lock lock(m_Mutex);
            if (m_Queue.empty()) {
                break;
            }
            call = m_Queue.front();
            m_Queue.pop_front();
        }
        try {
            (*call.Call)();
        } catch (...) {
            *call.Error = std::current_exception();
        }
        *call.Done = true;
        m_DoneSignal.Notify();
        ranAny = true;
    }
    if (!ranAny && _Timeout.count() > 0) {
        m_Signal.WaitFor(generation, _Timeout);
        Pump();
    }
}

bool TQueueDispatcher::ServeUntil(const std::function<bool()>& _Done, std::chrono::milliseconds _Timeout) {
    const auto deadline = std::chrono::steady_clock::now() + _Timeout;
    while (!_Done()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return _Done();
        }
        Pump(std::min(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now),
                      std::chrono::milliseconds(10)));
    }
    return true;
}
