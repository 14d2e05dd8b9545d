/*
 * Runs workers' calls on the main thread through a queued invocation that drains the call queue;
 * waking reaches both that queue and the event loop, since the main thread may wait in either.
 */
#include "ui/QtDispatcher.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>

TQtDispatcher::TQtDispatcher() = default;

bool TQtDispatcher::CallAndWait(const std::function<void()>& _Call) {
    return m_Calls.CallAndWait(_Call, [this] {
        QMetaObject::invokeMethod(
            this, [this] { m_Calls.RunQueued(); }, Qt::QueuedConnection);
    });
}

bool TQtDispatcher::ServeUntil(const std::function<bool()>& _Done, std::chrono::milliseconds _Timeout) {
    return m_Calls.ServeUntil(_Done, _Timeout);
}

void TQtDispatcher::Wake() {
    m_Calls.Wake();
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance(thread())) {
        loop->wakeUp();
    }
}
