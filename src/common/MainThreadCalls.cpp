/*
 * Hands calls from worker threads to the main thread and blocks each worker until its call has
 * run. A worker queues pointers to its own local variables, signals m_Signal and waits on
 * m_DoneSignal; the main thread takes entries off the queue, runs them, stores the result and
 * signals back. Exceptions end in the log and reach the worker as false.
 */
#include "common/MainThreadCalls.h"

#include "common/Logger.h"

#include <exception>

bool RunCallLogged(const std::function<void()>& _Call) {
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

TMainThreadCalls::TMainThreadCalls() : m_MainThread(std::this_thread::get_id()) {}

bool TMainThreadCalls::CallAndWait(const std::function<void()>& _Call, const std::function<void()>& _Queued) {
    if (std::this_thread::get_id() == m_MainThread) {
        return RunCallLogged(_Call);
    }
    std::atomic<bool> done{false};
    bool succeeded = false;
    {
        std::scoped_lock lock(m_Mutex);
        // The entry points into this stack frame, so the function may not return until the main
        // thread has set done.
        m_Queue.push_back({&_Call, &succeeded, &done});
    }
    m_Signal.Notify();
    if (_Queued) {
        _Queued();
    }
    // The generation is read before done is checked, so a call finishing in between ends the wait
    // at once.
    for (auto seen = m_DoneSignal.Generation(); !done; seen = m_DoneSignal.Generation()) {
        m_DoneSignal.WaitFor(seen, std::chrono::seconds(1));
    }
    return succeeded;
}

bool TMainThreadCalls::RunQueued() {
    bool ranAny = false;
    for (;;) {
        TCall call{};
        {
            std::scoped_lock lock(m_Mutex);
            if (m_Queue.empty()) {
                return ranAny;
            }
            // Copied out so that the lock is free while the call runs; workers can go on queuing
            // and the call may itself serve the queue.
            call = m_Queue.front();
            m_Queue.pop_front();
        }
        *call.Succeeded = RunCallLogged(*call.Call);
        *call.Done = true;
        // Once Done is set the worker may return and its variables are gone, so the result is
        // stored first and the entry is not touched from here on.
        m_DoneSignal.Notify();
        ranAny = true;
    }
}

bool TMainThreadCalls::ServeUntil(const std::function<bool()>& _Done, std::chrono::milliseconds _Timeout) {
    const auto deadline = std::chrono::steady_clock::now() + _Timeout;
    for (;;) {
        // Taken before the queue is run, so a call queued during RunQueued or _Done makes the wait
        // below return at once.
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
