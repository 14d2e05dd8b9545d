#pragma once

#include "common/Clock.h"
#include "common/SecretStream.h"
#include "common/WakeSignal.h"
#include "common/WorkerThread.h"
#include "connection/Connector.h"
#include "transport/RelayReceiver.h"
#include "transport/RelayTextQueue.h"

#include <array>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

// The socket states the client decides by (and logs).
enum TSocketState { ssClosed, ssConnecting, ssConnected };

// The one TCP session with the relay server behind a TCP connector: connects and reconnects, logs in,
// keeps the session alive, wraps every outgoing line in a relay frame and queues the received texts per
// stream. Its own thread runs the connection loop and the log-in; a second thread runs the socket (every
// socket operation happens there) and receives.
class TTCPClient : private TWorkerThread {
public:
    static constexpr auto ConnectPeriod = std::chrono::seconds(5);
    static constexpr auto ConnectionTimeout = std::chrono::seconds(3);
    static constexpr auto PingPeriod = std::chrono::minutes(1);
    static constexpr std::chrono::milliseconds AnswerTimeout{30000};
    // The relay's answer to a device identifier it does not know, and the cause of the failure it sets.
    static constexpr const char* UnknownDeviceStatus = "SRSTATUS=2";
    static constexpr int UnknownDeviceCause = 3;
    // Received bytes that are no text are not logged; a line says how many arrived, one per this many.
    static constexpr std::size_t UnreadableLogStep = 1024 * 1024;

    // _Connector: the owner whose stop request cuts the waits short (may be none). _LinkChanged (may be
    // none) is notified whenever a text is queued or the log-in state changes. _LoggedIn (may be empty)
    // runs on the client's thread just before a successful log-in shows in IsAuthenticated.
    // _StateChanged (may be empty) runs, on any of the client's threads, after every change of
    // IsAuthenticated, ConnectionFailed, AuthenticationFailed or UserAccessLevel. The periods of
    // connecting and of the keep-alive are measured, and waited for, on _Clock.
    TTCPClient(const TConnector* _Connector, TWakeSignal* _LinkChanged, std::function<void()> _LoggedIn,
               std::function<void()> _StateChanged,
               std::shared_ptr<const TClock> _Clock = TSystemClock::Instance());
    ~TTCPClient();
    TTCPClient(const TTCPClient&) = delete;
    TTCPClient& operator=(const TTCPClient&) = delete;

    // The client's thread connects, at once, and logs in with the session identifier "00000000".
    void Open(const std::string& _Address, std::uint16_t _Port, const std::string& _DeviceId,
              const std::string& _Password, bool _FullAuthentication);
    // Says goodbye to the server if the session is up, closes the socket and forgets the address.
    void Close();
    // Close, then stops the client's thread (waiting at most 3 seconds).
    void DoBeforeDestroy();
    // Closes the socket; safe from any thread, also repeatedly.
    void ResetSocket();

    bool WriteToCM(const std::string& _Data);
    bool WriteToST(const std::string& _Data);
    // The oldest queued command-stream or relay-control text; waits up to _Timeout for one, less when the
    // session ends or the owner stops.
    bool ReadFromCM(std::string& _Data, std::chrono::milliseconds _Timeout);
    // The oldest queued command-stream text, without waiting, and only while logged in: until then the
    // texts are the log-in's answers, which are not to be taken from it.
    bool ReadFromCMLoggedIn(std::string& _Data);
    // The oldest queued status-stream text, without waiting.
    bool ReadFromST(std::string& _Data);

    bool IsConnected() const { return m_SocketState == ssConnected; }
    bool IsAuthenticated() const { return m_IsAuthenticated; }
    bool AuthenticationFailed() const { return m_AuthenticationFailed; }
    int CasueOfAuthenticationFailed() const { return m_CasueOfAuthenticationFailed; }
    TUserAccessLevel UserAccessLevel() const { return m_UserAccessLevel; }
    bool Opened() const { return m_Opened; }
    bool ConnectionFailed() const { return m_ConnectionFailed; }

    // How long a log-in step waits for its answer: AnswerTimeout, divided for tests of silent servers.
    static std::chrono::milliseconds AnswerWait();
    static void SetTimeOutDivisor(int _Divisor);

private:
    // The pass under m_PassMutex; it also notes when the next one is due.
    void Pass() override;
    void PassFailed(const std::exception& _Error) override;
    void Sleep(std::uint64_t _Generation) override;
    void AfterLastPass() override;
    void ConnectionPass();
    // When the connection loop has something to do at the latest, without a notification before.
    TDateTime NextDueTime();
    void CreateSocketOnce();
    void StartConnecting(TDateTime _Now);
    void CheckConnectionTimeout(TDateTime _Now);
    // An attempt fails when it cannot be made, times out, or ends before the server has said a word.
    void FailAttempt(const std::string& _Reason);
    void LogSocketState();
    std::string Address();
    void EmptyAddress();
    void SetAuthenticated(bool _Value);
    void SetConnectionFailed(bool _Value);
    void SetAuthenticationFailed(int _Cause);
    void SetUserAccessLevel(TUserAccessLevel _Level);
    void WakeReaders();
    void NotifyLinkChanged();
    void NotifyStateChanged();

    bool Authenticate();
    bool Identify();
    bool NameDevice(std::string& _FirstSeed, std::string& _SecondSeed);
    bool Challenge(const std::string& _FirstSeed, const std::string& _SecondSeed);
    bool OpenCommandStream();
    bool AskPermission();
    bool OpenStatusStream();
    bool Ask(const std::string& _Line, std::string& _Answer);
    void Ping();
    void ResetPingAt(const std::string& _Reason);

    std::size_t Send(const std::string& _Line);
    std::size_t WriteToSocket(const std::string& _Frame);

    // On the socket's thread.
    void ConnectSocket(const std::string& _Address, std::uint16_t _Port);
    void AddressResolved(std::uint64_t _Generation, const std::error_code& _Error,
                         const asio::ip::tcp::resolver::results_type& _Found);
    void SocketConnected(std::uint64_t _Generation, const std::error_code& _Error);
    void CloseSocket();
    void StartReading(std::uint64_t _Generation);
    void BytesRead(std::uint64_t _Generation, const std::error_code& _Error, std::size_t _Count);
    void Receive(std::string_view _Bytes);
    // Logs a read as text, or, when it is no text, only how many such bytes have arrived.
    void LogReceived(std::string_view _Bytes);
    void LogUnreadableBytes();
    void Queue(const TRelayText& _Text);

    const TConnector* const m_Connector;
    TWakeSignal* const m_LinkChanged;
    const std::function<void()> m_LoggedIn;
    const std::function<void()> m_StateChanged;
    const std::shared_ptr<const TClock> m_Clock;
    const std::string m_ApplicationVersion;

    std::atomic<bool> m_Opened{false};
    std::atomic<bool> m_FullAuthentication{true};
    std::atomic<bool> m_IsAuthenticated{false};
    std::atomic<bool> m_AuthenticationFailed{false};
    std::atomic<int> m_CasueOfAuthenticationFailed{0};
    std::atomic<TUserAccessLevel> m_UserAccessLevel{ualNone};
    std::atomic<bool> m_ConnectionFailed{false};
    std::atomic<TSocketState> m_SocketState{ssClosed};
    std::atomic<bool> m_ServerAnswered{false}; // bytes arrived on the connection of the moment
    std::atomic<bool> m_NamingDevice{false};   // the log-in waits for the answer to the device identifier
    std::atomic<TDateTime::rep> m_PingAt;

    std::mutex m_AddressMutex; // guards m_Address and m_Port
    std::string m_Address;     // empty: no session wanted
    std::uint16_t m_Port = 0;

    // Held by every pass of the connection loop and by Open and Close, so that they never overlap.
    std::mutex m_PassMutex; // guards everything down to m_LastSocketState
    std::string m_SID;
    std::string m_DeviceId;
    std::string m_Password;
    bool m_SocketCreated = false;
    TDateTime m_TryToConnectAt{};
    TDateTime m_ConnectionTimeoutAt{};
    TSocketState m_LastSocketState = ssClosed;

    std::mutex m_CMReadCriticalSection; // guards m_CMReadBuffer
    TRelayTextQueue m_CMReadBuffer;
    std::condition_variable m_CMReadArrived; // a text was queued, or a wait for one is to end
    std::mutex m_STReadCriticalSection;      // guards m_STReadBuffer
    TRelayTextQueue m_STReadBuffer;
    std::mutex m_SendMutex; // one frame goes to the socket completely before the next

    // The socket's thread owns these.
    asio::io_context m_IoContext;
    asio::executor_work_guard<asio::io_context::executor_type> m_Work;
    asio::ip::tcp::resolver m_Resolver;
    std::optional<asio::ip::tcp::socket> m_Socket;
    std::uint64_t m_SocketGeneration = 0; // advanced by every attempt and close; older handlers stand down
    std::array<char, 1024> m_ReadBuffer{};
    TRelayReceiver m_Receiver;
    TSecretStream m_ReceivedSecrets;   // the received bytes as logged: a read may end inside a secret field
    std::size_t m_UnreadableBytes = 0; // received bytes that are no text, not yet counted in the log
    bool m_UnreadableLogged = false;   // the log has said so since the last read that was text

    TWakeSignal m_Ended;                        // the connection loop has ended
    TDateTime m_NextPassDue = TDateTime::max(); // the loop's thread only
    std::thread m_SocketThread;
};
