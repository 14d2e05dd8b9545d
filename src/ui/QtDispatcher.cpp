#include "ui/QtDispatcher.h"

#include "common/Logger.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QThread>
#include <exception>

namespace {

bool RunLogged(const std::function<void()>& _Call) {
    try {
        _Call();
        return true;
    } catch (const std::exception& error) {
        AppLog(ltError, "CallOnMainThread (QtDispatcher)", error.what());
    } catch (...) {
        AppLog(ltError, "CallOnMainThread (QtDispatcher)", "An unknown error.");
    }
    return false;
}

} // namespace

TQtDispatcher::TQtDispatcher() : m_MainThread(std::this_thread::get_id()) {}

bool TQtDispatcher::CallAndWait(const std::function<void()>& _Call) {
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
    QMetaObject::invokeMethod(this, &TQtDispatcher::RunQueued, Qt::QueuedConnection);
    for (auto seen = m_DoneSignal.Generation(); !done; seen = m_DoneSignal.Generation()) {
        m_DoneSignal.WaitFor(seen, std::chrono::seconds(1));
    }
    return succeeded;
}

void TQtDispatcher::RunQueued() {
    for (;;) {
        TCall call{};
        {
            std::scoped_lock lock(m_Mutex);
            if (m_Queue.empty()) {
                return;
            }
            call = m_Queue.front();
            m_Queue.pop_front();
        }
        *call.Succeeded = RunLogged(*call.Call);
        *call.Done = true;
        m_DoneSignal.Notify();
    }
}

bool TQtDispatcher::ServeUntil(const std::function<bool()>& _Done, std::chrono::milliseconds _Timeout) {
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

void TQtDispatcher::Wake() {
    m_Signal.Notify();
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance(thread())) {
        loop->wakeUp();
    }
}
