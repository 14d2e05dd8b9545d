#include "common/WorkerThread.h"

#include "common/Logger.h"

#include <utility>

TWorkerThread::TWorkerThread(std::string _Sender) : m_Sender(std::move(_Sender)) {}

TWorkerThread::~TWorkerThread() {
    // The most derived destructor has stopped the thread already; this only keeps a forgotten one from
    // outliving the object.
    RequestStop();
    Join();
}

void TWorkerThread::Start() {
    std::scoped_lock lock(m_StartMutex);
    m_Thread = std::thread([this] {
        { std::scoped_lock started(m_StartMutex); }
        Run();
    });
    m_ThreadId = m_Thread.get_id();
}

bool TWorkerThread::RequestStop() {
    const bool first = !m_StopRequested.exchange(true);
    m_Signal.Notify();
    return first;
}

void TWorkerThread::Join() {
    if (m_Thread.joinable() && !OnWorkerThread()) {
        m_Thread.join();
    }
}

void TWorkerThread::Sleep(std::uint64_t _Generation) {
    m_Signal.Wait(_Generation);
}

void TWorkerThread::PassFailed(const std::exception& _Error) {
    AppLog(ltError, m_Sender, _Error.what());
}

void TWorkerThread::Run() {
    BeforeFirstPass();
    while (!m_StopRequested) {
        const auto generation = m_Signal.Generation();
        try {
            Pass();
        } catch (const std::exception& error) {
            PassFailed(error);
        }
        if (!m_StopRequested) {
            Sleep(generation);
        }
    }
    m_Terminated = true;
    AfterLastPass();
}
