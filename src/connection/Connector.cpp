#include "connection/Connector.h"

#include "common/Logger.h"

#include <exception>
#include <utility>

TConnector::TConnector() : m_Identifier(NewIdentifier()) {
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
    m_Thread = std::thread(&TConnector::Execute, this);
}

void TConnector::DoBeforeDestroy() {
    if (!m_Thread.joinable()) {
        return;
    }
    AppLog(ltDebug, "DoBeforeDestroy (Connector)", "Finalize connector..");
    m_DoTerminate = true;
    m_Signal.Notify();
    m_Thread.join();
    AppLog(ltDebug, "DoBeforeDestroy (Connector)", "Finalize ready.");
}

void TConnector::Open(const TConnectorConfig&) {
    m_Active = true;
    m_Signal.Notify();
}

void TConnector::Close() {
    m_Active = false;
}

void TConnector::SetConnectionFailed(bool _Value) {
    m_ConnectionFailed = _Value;
    if (_Value) {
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
    std::scoped_lock lock(m_ListenerMutex);
    if (m_StateListener) {
        m_StateListener();
    }
}

bool TConnector::GetConnectionFailed() {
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
    if (!m_DoTerminate) {
        m_Signal.WaitFor(_Generation, _Timeout);
    }
    return m_DoTerminate;
}

void TConnector::Execute() {
    AppLog(ltDebug, "Execute (Connector)", "Execute..");
    unsigned passes = 0;
    while (!m_DoTerminate) {
        // Taken before m_Active is looked at, so that an Open in between ends the idle wait.
        const auto generation = m_Signal.Generation();
        try {
            if (m_Active) {
                if (IsConnected()) {
                    ReadDataFromUnderLayer();
                }
                DoOtherTodos();
                if (++passes % 1000 == 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            } else if (!m_DoTerminate) {
                // Open and the stop request wake the thread; nothing else is to be done until then.
                m_Signal.WaitUntil(generation, std::chrono::steady_clock::time_point::max());
            }
        } catch (const std::exception& error) {
            AppLog(ltError, "Execute (Connector)", error.what());
        }
    }
    m_Terminated = true;
    AppLog(ltDebug, "Execute (Connector)", "Terminated.");
}

void TConnector::DispatcheOnReceiveEvent(std::uint16_t _Channel, std::span<const std::uint8_t> _Data) {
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
