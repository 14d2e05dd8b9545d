#include "connection/Connector.h"

#include "common/Logger.h"

#include <exception>
#include <utility>

TConnector::TConnector() : TWorkerThread("Execute (Connector)"), m_Identifier(NewIdentifier()) {
    AppLog(ltDebug, "Create (Connector)", "Create..");
    AppLog(ltDebug, "Create (Connector)", "Created.");
}

TConnector::~TConnector() {
    DoBeforeDestroy();
}

std::uint64_t TConnector::NewIdentifier() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

void TConnector::StartThread() {
    Start();
}

void TConnector::BeforeFirstPass() {
    AppLog(ltDebug, Sender(), "Execute..");
}

void TConnector::AfterLastPass() {
    AppLog(ltDebug, Sender(), "Terminated.");
}

void TConnector::DoBeforeDestroy() {
    if (!Started()) {
        return;
    }
    AppLog(ltDebug, "DoBeforeDestroy (Connector)", "Finalize connector..");
    RequestStop();
    Join();
    AppLog(ltDebug, "DoBeforeDestroy (Connector)", "Finalize ready.");
}

void TConnector::Open(const TConnectorConfig&) {
    m_Active = true;
    m_Signal.Notify();
}

void TConnector::Close() {
    // No notification is needed: a running loop looks at the flag on its next round.
    m_Active = false;
}

void TConnector::SetConnectionFailed(bool _Value) {
    m_ConnectionFailed = _Value;
    if (_Value) {
        // Deactivated before the listener is told, so whoever reacts finds the connector already
        // closing.
        Close();
    }
    StateChanged();
}

void TConnector::SetStateListener(std::function<void()> _Listener) {
    std::scoped_lock lock(m_ListenerMutex);
    m_StateListener = std::move(_Listener);
}

void TConnector::SetPacketReceiver(TPacketReceiver _Receiver) {
    std::scoped_lock lock(m_ReceiverMutex);
    m_PacketReceiver = std::move(_Receiver);
}

void TConnector::StateChanged() {
    // The listener runs under this lock, so it must not set a listener or report a state itself;
    // the mutex is not recursive.
    std::scoped_lock lock(m_ListenerMutex);
    if (m_StateListener) {
        m_StateListener();
    }
}

bool TConnector::GetConnectionFailed() {
    // Reading clears the flag, so one failure is reported once.
    return m_ConnectionFailed.exchange(false);
}

std::string TConnector::CustomProgressbarTextConst() {
    std::scoped_lock lock(m_TextMutex);
    return std::exchange(m_CustomProgressbarTextConst, std::string());
}

void TConnector::SetCustomProgressbarTextConst(std::string _Key) {
    {
        std::scoped_lock lock(m_TextMutex);
        m_CustomProgressbarTextConst = std::move(_Key);
    }
    StateChanged();
}

bool TConnector::WaitForStop(std::chrono::milliseconds _Timeout) {
    return WaitForStopSince(m_Signal.Generation(), _Timeout);
}

bool TConnector::WaitForStopSince(std::uint64_t _Generation, std::chrono::milliseconds _Timeout) {
    if (!StopRequested()) {
        m_Signal.WaitFor(_Generation, _Timeout);
    }
    return StopRequested();
}

void TConnector::Pass() {
    if (m_Active) {
        if (IsConnected()) {
            ReadDataFromUnderLayer();
        }
        DoOtherTodos();
    }
}

void TConnector::Sleep(std::uint64_t _Generation) {
    if (!m_Active) {
        m_Signal.Wait(_Generation);
    }
}

void TConnector::DispatchOnReceiveEvent(std::uint16_t _Channel, std::span<const std::uint8_t> _Data) {
    try {
        AppLog(ltDebug, "DispatcheOnReceiveEvent (Connector)", "=>");
        if (!IsConnected()) {
            return;
        }
        std::scoped_lock lock(m_ReceiverMutex);
        if (m_PacketReceiver) {
            m_PacketReceiver(_Channel, _Data);
        }
    } catch (const std::exception& error) {
        AppLog(ltError, "DispatcheOnReceiveEvent (Connector)", error.what());
    }
}
