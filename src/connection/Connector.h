#pragma once

#include "common/WorkerThread.h"
#include "connection/LinkFrame.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The rights the link grants the user.
enum TUserAccessLevel { ualNone, ualAdmin, ualSuperAdmin };

// Parameters of a relay-server connection.
struct TConnectorConfig {
    std::string ServerAddress;
    std::uint32_t ServerPort = 0;
    std::string UserName;
    std::string Password;
    std::string SimIdentifier;
};

// What the data slot needs to know of a transport: how many rows a select page asks for, how long an
// answer may take, how big a firmware frame is, and whether the link is the USB one (which has the
// keep-alive status request).
struct TConnectorTraits {
    bool IsUSB = false;
    int PageSize = 3;
    int TableTimeOutMs = 35000;
    int OtherTimeOutMs = 25000;
    std::size_t FirmwareFrameSize = 256;
};

// The transport between the program and one module: a worker thread that asks its transport for
// incoming bytes and hands every packet (channel index, data) to its packet receiver; Write
// carries one message to the module. Every instance has an identifier of its own, by which the slots
// notice that the connection manager has replaced it.
class TConnector : protected TWorkerThread {
public:
    // Takes one received packet, on the connector's thread.
    using TPacketReceiver = std::function<void(std::uint16_t _Channel, std::span<const std::uint8_t> _Data)>;

    ~TConnector() override;
    TConnector(const TConnector&) = delete;
    TConnector& operator=(const TConnector&) = delete;

    virtual std::string_view ClassName() const = 0;
    virtual TConnectorTraits Traits() const = 0;

    virtual void Open(const TConnectorConfig& _ConnectorConfig);
    virtual void Close();
    // False when the message could not be handed to the transport (the request then fails at once).
    virtual bool Write(std::uint16_t _Index, const std::string& _Data) = 0;
    // Stops the thread and waits for it; the owner calls it before freeing the connector.
    virtual void DoBeforeDestroy();

    bool IsConnected() const { return GetIsConnected(); }
    // Read-and-clear.
    bool ConnectionFailed() { return GetConnectionFailed(); }
    // The same flag, left as it is: the link has failed and is not open again yet.
    bool HasFailed() const { return m_ConnectionFailed; }
    void SetConnectionFailed(bool _Value);
    bool Blocked() const { return GetBlocked(); }
    TUserAccessLevel UserAccessLevel() const { return GetUserAccessLevel(); }
    bool AuthenticationFailed() { return GetAuthenticationFailed(); }
    // The relay server does not know the module's identifier: no retry can help.
    bool UnknownDevice() const { return GetUnknownDevice(); }
    // Why the device last found could not be opened; empty when it was, or when none was found.
    std::string OpenProblem() const { return GetOpenProblem(); }
    // Read-and-clear: a progress-text key the transport posts for the connection manager.
    std::string CustomProgressbarTextConst();

    std::uint64_t Identifier() const { return m_Identifier; }
    // How many times the link has come up; a change shows a reconnection however quick it was.
    std::uint64_t ConnectionCount() const { return m_ConnectionCount; }
    bool DoTerminate() const { return StopRequested(); }
    using TWorkerThread::Terminated;
    bool Active() const { return m_Active; }

    // A fresh identity: connectors get one each, a slot without a connector takes one too.
    static std::uint64_t NewIdentifier();

    // Called, on any thread, whenever the link's state changes: it came up or went down, it failed, the
    // log-in was refused or blocked, a progress text was posted. The connection manager waits on it.
    void SetStateListener(std::function<void()> _Listener);
    // Who takes the packets received while the link is up (the connection manager, for its slots); none
    // drops them. Once it is replaced, the one before is called no more.
    void SetPacketReceiver(TPacketReceiver _Receiver);

protected:
    TConnector();
    // The most derived constructor calls it last, so that the thread never meets a half-made object.
    void StartThread();

    virtual void ReadDataFromUnderLayer() {}
    virtual void DoOtherTodos() {}
    virtual bool GetIsConnected() const { return false; }
    virtual bool GetConnectionFailed();
    virtual bool GetBlocked() const { return false; }
    virtual TUserAccessLevel GetUserAccessLevel() const { return ualSuperAdmin; }
    virtual bool GetAuthenticationFailed() { return false; }
    virtual bool GetUnknownDevice() const { return false; }
    virtual std::string GetOpenProblem() const { return {}; }

    // The frame parser, fed one received byte at a time.
    bool CheckIncomingData(std::uint8_t _InData, std::uint16_t& _Channel,
                           std::vector<std::uint8_t>& _OutData) {
        return m_FrameParser.CheckIncomingData(_InData, _Channel, _OutData);
    }
    // Delivers one packet to the packet receiver.
    void DispatchOnReceiveEvent(std::uint16_t _Channel, std::span<const std::uint8_t> _Data);
    void SetCustomProgressbarTextConst(std::string _Key);
    // The transport calls it whenever its link has come up; it also wakes the connector's thread.
    void ConnectionOpened() {
        ++m_ConnectionCount;
        m_Signal.Notify();
        StateChanged();
    }
    // Tells the state listener; the transports call it for every change of the state they report.
    void StateChanged();
    // Waits until a stop request or _Timeout; true when the thread is to stop.
    bool WaitForStop(std::chrono::milliseconds _Timeout);
    // The same, also ended by any notification newer than _Generation of m_Signal.
    bool WaitForStopSince(std::uint64_t _Generation, std::chrono::milliseconds _Timeout);

    std::atomic<bool> m_Active{false};
    std::atomic<bool> m_ConnectionFailed{false};
    std::mutex m_CriticalSection; // serialises the transport's writes and its close

private:
    // While the link is in use the transport's read is where the thread waits; otherwise Open and the
    // stop request wake it.
    void Pass() override;
    void Sleep(std::uint64_t _Generation) override;
    void BeforeFirstPass() override;
    void AfterLastPass() override;

    const std::uint64_t m_Identifier;
    std::atomic<std::uint64_t> m_ConnectionCount{0};
    TLinkFrameParser m_FrameParser;
    std::mutex m_TextMutex; // guards m_CustomProgressbarTextConst
    std::string m_CustomProgressbarTextConst;
    std::mutex m_ListenerMutex; // guards m_StateListener
    std::function<void()> m_StateListener;
    std::mutex m_ReceiverMutex; // guards m_PacketReceiver
    TPacketReceiver m_PacketReceiver;
};
