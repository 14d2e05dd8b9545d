#include "transport/TCPClient.h"

#include "common/AnsiText.h"
#include "common/CommonMethods.h"
#include "common/LogRedaction.h"
#include "common/Logger.h"
#include "common/MD5.h"
#include "transport/RelayChallenge.h"
#include "transport/RelayFrame.h"

#include <algorithm>
#include <asio/connect.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>
#include <ctime>
#include <exception>
#include <future>

namespace {

// Limits only the wait in DoBeforeDestroy; the destructor still joins the loop's thread, however
// long that takes.
constexpr auto StopWait = std::chrono::seconds(3);
constexpr const char* InitialSID = "00000000";
constexpr std::size_t SIDLength = 8;
constexpr std::size_t SeedLength = 8;
constexpr const char* PermissionQuery = "CMBR => PERM?\r\n";

// Shared by all clients of the process; it shortens every wait that goes through AnswerWait.
std::atomic<int> s_TimeOutDivisor{1};

const char* BoolText(bool _Value) {
    return _Value ? "true" : "false";
}

const char* StateName(TSocketState _State) {
    switch (_State) {
    case ssConnecting:
        return "Connecting";
    case ssConnected:
        return "Connected";
    case ssClosed:
        break;
    }
    return "Closed";
}

bool Contains(const std::string& _Text, const char* _Part) {
    return _Text.find(_Part) != std::string::npos;
}

// _Length characters of _Text from _Start on, fewer (or none) where the text ends first.
std::string Piece(const std::string& _Text, std::size_t _Start, std::size_t _Length) {
    // The check on _Start matters because substr throws when the start lies beyond the end; a
    // length that is too great is simply cut.
    return _Start < _Text.size() ? _Text.substr(_Start, _Length) : std::string();
}

// The loop's checks ask whether the time is past a moment, so it wakes just after it.
TDateTime JustAfter(TDateTime _Time) {
    return _Time + TDateTime::duration(1);
}

std::string TimeOfDay(TDateTime _Time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(_Time);
    std::tm local{};
    // Both threads come here through ResetPingAt, so the result goes into a local buffer rather
    // than the shared one of localtime.
    localtime_r(&seconds, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

} // namespace

TTCPClient::TTCPClient(const TConnector* _Connector, TWakeSignal* _LinkChanged,
                       std::function<void()> _LoggedIn, std::function<void()> _StateChanged,
                       std::shared_ptr<const TClock> _Clock)
    : TWorkerThread("Execute (TCPClient)"), m_Connector(_Connector), m_LinkChanged(_LinkChanged),
      m_LoggedIn(std::move(_LoggedIn)), m_StateChanged(std::move(_StateChanged)), m_Clock(std::move(_Clock)),
      m_ApplicationVersion(GetFileVersion("")), m_PingAt(m_Clock->Now().time_since_epoch().count()),
      m_Work(asio::make_work_guard(m_IoContext)), m_Resolver(m_IoContext) {
    m_SocketThread = std::thread([this] { m_IoContext.run(); });
    Start();
}

TTCPClient::~TTCPClient() {
    DoBeforeDestroy();
    Join();
    asio::post(m_IoContext, [this] { CloseSocket(); });
    m_Work.reset();
    m_SocketThread.join();
}

std::chrono::milliseconds TTCPClient::AnswerWait() {
    return AnswerTimeout / s_TimeOutDivisor.load();
}

void TTCPClient::SetTimeOutDivisor(int _Divisor) {
    // At least 1, because AnswerWait divides by it.
    s_TimeOutDivisor = std::max(1, _Divisor);
}

void TTCPClient::Open(const std::string& _Address, std::uint16_t _Port, const std::string& _DeviceId,
                      const std::string& _Password, bool _FullAuthentication) {
    if (AppLogOn(ltDebug)) {
        AppLog(ltDebug, "Open (TCPClient)",
               "Address=" + _Address + " Port=" + std::to_string(_Port) + " Device=" + _DeviceId +
                   " Aut=" + BoolText(_FullAuthentication));
    }
    {
        std::scoped_lock lock(m_PassMutex);
        {
            std::scoped_lock addressLock(m_AddressMutex);
            m_Address = _Address;
            m_Port = _Port;
        }
        m_DeviceId = _DeviceId;
        m_Password = _Password;
        m_FullAuthentication = _FullAuthentication;
        m_SID = InitialSID;
        SetAuthenticationFailed(0);
        // The first attempt follows at once; a failure of the previous opening is no longer news.
        SetConnectionFailed(false);
        m_TryToConnectAt = TDateTime();
        if (!m_Opened.exchange(true)) {
            AppLog(ltDebug, "DoReceive (TCPClient)", "Start receive data on TCP..");
        }
    }
    m_Signal.Notify();
}

void TTCPClient::Close() {
    // Both steps come before the lock: a log-in holds m_PassMutex while it waits for an answer,
    // and the cleared flag with the wake ends that wait. Otherwise Close could be held up for the
    // full answer time.
    const bool wasOpened = m_Opened.exchange(false);
    WakeReaders();
    std::scoped_lock lock(m_PassMutex);
    // The streams are closed by name while the socket still takes data; after the reset nothing
    // could be sent.
    if (IsConnected()) {
        AppLog(ltInfo, "Close (TCPClient)", "Disconnecting..");
        WriteToCM("SRCLOSE=CM");
        WriteToCM("SRCLOSE=ST");
    }
    ResetSocket();
    if (wasOpened) {
        AppLog(ltDebug, "DoReceive (TCPClient)", "Stop receive data on TCP.");
    }
    EmptyAddress();
}

void TTCPClient::DoBeforeDestroy() {
    if (StopRequested()) {
        return;
    }
    AppLog(ltDebug, "DoBeforeDestroy (TCPClient)", "Do before destroy todos..");
    Close();
    const auto generation = m_Ended.Generation();
    RequestStop();
    WakeReaders();
    if (!Terminated()) {
        m_Ended.WaitFor(generation, StopWait);
    }
    AppLog(ltDebug, "DoBeforeDestroy (TCPClient)", "Before destroy todos are ready.");
}

void TTCPClient::ResetSocket() {
    const bool wasOpen = m_SocketState.exchange(ssClosed) != ssClosed;
    if (wasOpen) {
        asio::post(m_IoContext, [this] { CloseSocket(); });
    }
    SetAuthenticated(false);
    WakeReaders();
    if (wasOpen) {
        m_Signal.Notify();
    }
}

void TTCPClient::SetAuthenticated(bool _Value) {
    if (!_Value) {
        SetUserAccessLevel(ualNone);
    }
    if (m_IsAuthenticated.exchange(_Value) != _Value) {
        NotifyLinkChanged();
        NotifyStateChanged();
    }
}

void TTCPClient::SetConnectionFailed(bool _Value) {
    if (m_ConnectionFailed.exchange(_Value) != _Value) {
        NotifyStateChanged();
    }
}

// 0: no failure.
void TTCPClient::SetAuthenticationFailed(int _Cause) {
    // Stored before the flag, so that a thread that sees the flag set finds its cause. Listeners
    // hear only of a change of the flag, not of a change from one cause to another.
    m_CasueOfAuthenticationFailed = _Cause;
    if (m_AuthenticationFailed.exchange(_Cause != 0) != (_Cause != 0)) {
        NotifyStateChanged();
    }
}

void TTCPClient::SetUserAccessLevel(TUserAccessLevel _Level) {
    if (m_UserAccessLevel.exchange(_Level) != _Level) {
        NotifyStateChanged();
    }
}

// Callers change the flags first. Taking and releasing the lock then makes sure that a reader has
// either seen the change or is already asleep and gets the notification; without it the wake could
// fall between its check and its sleep. The caller must not hold that lock.
void TTCPClient::WakeReaders() {
    { std::scoped_lock lock(m_CMReadCriticalSection); }
    m_CMReadArrived.notify_all();
}

void TTCPClient::NotifyLinkChanged() {
    if (m_LinkChanged) {
        m_LinkChanged->Notify();
    }
}

// The callback runs on whichever thread made the change, and from Open, Close and the passes with
// m_PassMutex held.
void TTCPClient::NotifyStateChanged() {
    if (m_StateChanged) {
        m_StateChanged();
    }
}

std::string TTCPClient::Address() {
    std::scoped_lock lock(m_AddressMutex);
    return m_Address;
}

// The address has a lock of its own because FailAttempt also runs on the socket's thread. That
// thread must not wait for m_PassMutex, whose holder may be waiting for it in WriteToSocket.
void TTCPClient::EmptyAddress() {
    std::scoped_lock lock(m_AddressMutex);
    m_Address.clear();
    m_Port = 0;
}

// The connection loop.

// A pass runs when something has happened (Open, a change of the socket's state, a stop request) and when
// one of the moments the loop watches has passed on the clock; in between the thread sleeps.
void TTCPClient::Pass() {
    m_NextPassDue = TDateTime::max();
    std::scoped_lock lock(m_PassMutex);
    ConnectionPass();
    m_NextPassDue = NextDueTime();
}

void TTCPClient::PassFailed(const std::exception& _Error) {
    AppLog(ltError, Sender(), std::string("#2# ") + _Error.what());
    ResetSocket();
}

void TTCPClient::Sleep(std::uint64_t _Generation) {
    m_Clock->WaitUntil(m_Signal, _Generation, m_NextPassDue);
}

void TTCPClient::AfterLastPass() {
    m_Ended.Notify();
    AppLog(ltDebug, Sender(), "Terminated.");
}

void TTCPClient::ConnectionPass() {
    if (!m_Opened) {
        return;
    }
    CreateSocketOnce();
    const TDateTime now = m_Clock->Now();
    if (m_SocketState == ssClosed && !Address().empty() && now > m_TryToConnectAt) {
        StartConnecting(now);
    }
    CheckConnectionTimeout(now);
    if (!IsConnected()) {
        SetAuthenticated(false);
    } else if (!m_IsAuthenticated) {
        if (Authenticate()) {
            if (m_LoggedIn) {
                m_LoggedIn();
            }
            SetAuthenticated(true);
        } else if (!m_ServerAnswered) {
            FailAttempt("Connection failed: the server did not answer.");
        } else {
            ResetSocket();
        }
    }
    LogSocketState();
    if (m_FullAuthentication && m_IsAuthenticated && m_Clock->Now().time_since_epoch().count() > m_PingAt) {
        Ping();
    }
}

TDateTime TTCPClient::NextDueTime() {
    TDateTime due = TDateTime::max();
    if (!m_Opened) {
        return due;
    }
    const TSocketState state = m_SocketState;
    if (state == ssClosed && !Address().empty()) {
        due = std::min(due, JustAfter(m_TryToConnectAt));
    }
    if (state == ssConnecting && !m_ConnectionFailed) {
        due = std::min(due, JustAfter(m_ConnectionTimeoutAt));
    }
    if (m_FullAuthentication && m_IsAuthenticated) {
        due = std::min(due, JustAfter(TDateTime(TDateTime::duration(m_PingAt.load()))));
    }
    return due;
}

void TTCPClient::CreateSocketOnce() {
    if (m_SocketCreated) {
        return;
    }
    AppLog(ltDebug, "TCPClient", "Create socket..");
    // m_Socket is touched only on the socket's thread. Its handlers run in the order posted, so
    // the socket exists before the first ConnectSocket; later connections use the same object
    // again after its close.
    asio::post(m_IoContext, [this] { m_Socket.emplace(m_IoContext); });
    m_SocketCreated = true;
    AppLog(ltDebug, "TCPClient", "Socket created.");
}

void TTCPClient::StartConnecting(TDateTime _Now) {
    AppLog(ltInfo, "Execute (TCPClient)", "Connecting..");
    // Counted from the start of the attempt, not from its end: a connection lost after the period
    // has passed is followed by a new attempt at once.
    m_TryToConnectAt = _Now + ConnectPeriod;
    SetConnectionFailed(false);
    m_ConnectionTimeoutAt = _Now + ConnectionTimeout;
    try {
        std::string address;
        std::uint16_t port = 0;
        {
            std::scoped_lock lock(m_AddressMutex);
            address = m_Address;
            port = m_Port;
        }
        // Set before the post, because ConnectSocket gives up when it finds another state.
        m_SocketState = ssConnecting;
        asio::post(m_IoContext, [this, address, port] { ConnectSocket(address, port); });
    } catch (const std::exception& error) {
        FailAttempt(std::string("Connection failed, exception: ") + error.what());
    }
}

void TTCPClient::CheckConnectionTimeout(TDateTime _Now) {
    if (!m_ConnectionFailed && _Now > m_ConnectionTimeoutAt && m_SocketState == ssConnecting) {
        FailAttempt("Connection timed out.");
    }
}

// No further attempt follows until the next Open.
void TTCPClient::FailAttempt(const std::string& _Reason) {
    ResetSocket();
    EmptyAddress();
    if (!m_ConnectionFailed.exchange(true)) {
        AppLog(ltError, "Execute (TCPClient)", _Reason);
        NotifyStateChanged();
    }
}

// Compares only the state found at this point of a pass; one that came and went between two passes
// is not logged.
void TTCPClient::LogSocketState() {
    const TSocketState state = m_SocketState;
    if (state != m_LastSocketState) {
        m_LastSocketState = state;
        AppLog(ltDebug, "Execute (TCPClient)", std::string("Socket state changed to ") + StateName(state));
    }
}

// The log-in sequence, on the client's thread. Every step asks one line and waits for its answer; a step
// that cannot be written or gets no answer ends the sequence.

bool TTCPClient::Authenticate() {
    const char* sender = "Authenticate (TCPClient)";
    SetUserAccessLevel(ualNone);
    AppLog(ltInfo, sender, "Authenticate..");
    bool result = false;
    try {
        std::string firstSeed;
        std::string secondSeed;
        result = Identify() && (!m_FullAuthentication ||
                                (NameDevice(firstSeed, secondSeed) && Challenge(firstSeed, secondSeed) &&
                                 OpenCommandStream() && AskPermission() && OpenStatusStream()));
    } catch (const std::exception& error) {
        AppLog(ltError, sender, error.what());
        result = false;
    }
    AppLog(ltInfo, sender, std::string("Result = ") + BoolText(result));
    return result;
}

// Send empties the command queue before it writes, so the next text to arrive is taken as the
// answer. Questions must therefore follow one another, never overlap.
bool TTCPClient::Ask(const std::string& _Line, std::string& _Answer) {
    return WriteToCM(_Line) && ReadFromCM(_Answer, AnswerWait());
}

bool TTCPClient::Identify() {
    // The first log-in after Open sends the initial SID; a later one sends the SID the server gave
    // last, since a reset does not clear it.
    const std::string line = "SRID=CLIENT," + m_SID + ",BrenloClassic," + HashPassword(m_Password, true) +
                             ",V" + m_ApplicationVersion;
    std::string answer;
    if (!Ask(line, answer)) {
        return false;
    }
    const auto sid = answer.find("SRSID=");
    if (sid == std::string::npos) {
        return false;
    }
    // The 6 skips "SRSID=" itself: with the tag at position 0, characters 6 to 13 become the SID.
    // A shorter answer gives a shorter SID.
    m_SID = Piece(answer, sid + 6, SIDLength);
    return true;
}

bool TTCPClient::NameDevice(std::string& _FirstSeed, std::string& _SecondSeed) {
    std::string answer;
    // Tells Receive, on the socket's thread, that an unknown-device status arriving now belongs to
    // this question.
    m_NamingDevice = true;
    const bool answered = Ask("SRDEVID=" + m_DeviceId, answer);
    m_NamingDevice = false;
    if (!answered || !Contains(answer, "DEVSEED")) {
        return false;
    }
    const auto equals = answer.find('=');
    // In "DEVSEED=12345678,abcdefgh" the equals sign is at 7, so the first seed starts at 8 and
    // the second at 8 + 8 + 1 = 17, past the one separator. Without an equals sign both seeds are
    // empty.
    const std::size_t seeds = equals == std::string::npos ? answer.size() : equals + 1;
    _FirstSeed = Piece(answer, seeds, SeedLength);
    _SecondSeed = Piece(answer, seeds + SeedLength + 1, SeedLength);
    return true;
}

bool TTCPClient::Challenge(const std::string& _FirstSeed, const std::string& _SecondSeed) {
    std::string answer;
    return Ask("SRCAUTH=" + RelayChallengeAnswer(_FirstSeed, _SecondSeed), answer) &&
           Contains(answer, "STATUS=0");
}

bool TTCPClient::OpenCommandStream() {
    const std::string line = "SROPENECHO=CM";
    std::string answer;
    const bool opened = Ask(line, answer) && Contains(answer, "STATUS=0");
    AppLog(ltInfo, "Authenticate (TCPClient)",
           opened ? "CM opened." : "Authetication failed. CM open failed. (" + line + ")");
    return opened;
}

bool TTCPClient::AskPermission() {
    const char* sender = "Authenticate (TCPClient)";
    const std::string failed = std::string("Authetication failed. (") + PermissionQuery + ")";
    std::string answer;
    if (!Ask(PermissionQuery, answer)) {
        AppLog(ltInfo, sender, failed);
        return false;
    }
    // The receiver turns an answer without its OK mark into "#ERROR#" and a number, so this also
    // catches refusals worded otherwise.
    if (Contains(answer, "ERROR")) {
        AppLog(ltInfo, sender, failed);
        SetAuthenticationFailed(1);
        return false;
    }
    // Tested first, so an answer that holds both marks gives the higher level.
    if (Contains(answer, "=A")) {
        SetUserAccessLevel(ualSuperAdmin);
        AppLog(ltInfo, sender, "Autheticated as super administartor.");
    } else if (Contains(answer, "=M")) {
        SetUserAccessLevel(ualAdmin);
        AppLog(ltInfo, sender, "Autheticated as member administartor.");
    } else {
        // The status stream is still opened: the connection manager ends the session on the failure.
        SetAuthenticationFailed(2);
        AppLog(ltInfo, sender, "Authetication failed. Permission problems.(" + answer + ")");
    }
    return true;
}

bool TTCPClient::OpenStatusStream() {
    const std::string line = "SROPEN=ST";
    std::string answer;
    const bool opened = Ask(line, answer) && Contains(answer, "STATUS=0");
    AppLog(ltInfo, "Authenticate (TCPClient)", opened ? "ST opened." : "ST open failed. (" + line + ")");
    return opened;
}

void TTCPClient::Ping() {
    AppLog(ltDebug, "Ping (TCPClient)", "Ping..");
    WriteToCM("SRPING=90");
    ResetPingAt("Ping");
}

// Traffic in either direction puts the ping off, so only an idle connection is pinged. The loop
// need not be woken for this: it wakes at the earlier moment, finds no ping due and works out the
// new one.
void TTCPClient::ResetPingAt(const std::string& _Reason) {
    const TDateTime at = m_Clock->Now() + PingPeriod;
    m_PingAt = at.time_since_epoch().count();
    if (AppLogOn(ltDebug)) {
        AppLog(ltDebug, "ResetPingAt (TCPClient)",
               "Called from " + _Reason + ", new ping at " + TimeOfDay(at) + ".");
    }
}

// Writing and reading the streams.

bool TTCPClient::WriteToCM(const std::string& _Data) {
    const std::size_t written = Send(_Data);
    const bool connected = IsConnected();
    if (AppLogOn(ltDebug)) {
        AppLog(ltDebug, "WriteToCM (TCPClient)",
               "Data = " + WithoutSecrets(_Data) + " IsConnected = " + BoolText(connected));
    }
    return connected && written > 0;
}

bool TTCPClient::WriteToST(const std::string& _Data) {
    const std::size_t written = Send(_Data);
    if (AppLogOn(ltDebug)) {
        AppLog(ltDebug, "WriteToST (TCPClient)", "Data=" + WithoutSecrets(_Data));
    }
    return IsConnected() && written > 0;
}

std::size_t TTCPClient::Send(const std::string& _Line) {
    const char* sender = "Send (TCPClient)";
    const std::string frame = BuildRelayFrame(_Line);
    if (AppLogOn(ltDebug)) {
        AppLog(ltDebug, sender, "Send = " + WithoutSecrets(frame));
    }
    std::optional<std::string> dropped;
    {
        // Whatever is queued now cannot be the answer to this line.
        std::scoped_lock lock(m_CMReadCriticalSection);
        if (!m_CMReadBuffer.Empty()) {
            dropped = m_CMReadBuffer.Front();
            m_CMReadBuffer.Clear();
        }
    }
    if (dropped) {
        AppLog(ltWarning, sender,
               "Warning! Clear buffer before send " + WithoutSecrets(frame) + ". (Content = " + *dropped +
                   ")");
    }
    const std::size_t written = WriteToSocket(frame);
    ResetPingAt("Send");
    AppLog(ltDebug, sender, "Sent.");
    return written;
}

// Hands the frame to the socket's thread and blocks until it is written, so it must not be called
// on that thread, which would wait for itself. The lock keeps to one write at a time, since asio
// may send a frame in several pieces. The count is that of the whole frame, 0 on failure.
std::size_t TTCPClient::WriteToSocket(const std::string& _Frame) {
    std::scoped_lock lock(m_SendMutex);
    if (!IsConnected()) {
        return 0;
    }
    // Shared with the handlers, so that the promise and the bytes live until the write has
    // completed.
    auto written = std::make_shared<std::promise<std::size_t>>();
    auto frame = std::make_shared<std::string>(_Frame);
    std::future<std::size_t> result = written->get_future();
    asio::post(m_IoContext, [this, written, frame] {
        if (m_SocketState != ssConnected || !m_Socket || !m_Socket->is_open()) {
            written->set_value(0);
            return;
        }
        asio::async_write(*m_Socket, asio::buffer(*frame),
                          [written, frame](const std::error_code& _Error, std::size_t _Count) {
                              written->set_value(_Error ? 0 : _Count);
                          });
    });
    if (result.wait_for(AnswerWait()) != std::future_status::ready) {
        // A server that takes nothing for so long is gone; closing the socket ends the write.
        AppLog(ltError, "Send (TCPClient)", "Send timed out.");
        ResetSocket();
    }
    // After a time-out this still waits for the handler; the posted close makes an unfinished
    // write complete with an error, which gives 0.
    return result.get();
}

bool TTCPClient::ReadFromCM(std::string& _Data, std::chrono::milliseconds _Timeout) {
    _Data.clear();
    bool taken = false;
    {
        std::unique_lock lock(m_CMReadCriticalSection);
        m_CMReadArrived.wait_for(lock, _Timeout, [this] {
            return !m_CMReadBuffer.Empty() || StopRequested() || !m_Opened || !IsConnected() ||
                   (m_Connector && m_Connector->DoTerminate());
        });
        if (!m_CMReadBuffer.Empty()) {
            _Data = m_CMReadBuffer.PopFront();
            taken = true;
        }
    }
    if ((taken || _Timeout.count() > 0) && AppLogOn(ltDebug)) {
        AppLog(ltDebug, "ReadFromCM (TCPClient)",
               "Data = " + WithoutSecrets(_Data) + " Result = " + BoolText(taken));
    }
    return taken;
}

// The flag is looked at under the queue's lock: a text of a new connection is queued only after the reset
// of the old one has cleared it.
bool TTCPClient::ReadFromCMLoggedIn(std::string& _Data) {
    _Data.clear();
    {
        std::scoped_lock lock(m_CMReadCriticalSection);
        if (!m_IsAuthenticated || m_CMReadBuffer.Empty()) {
            return false;
        }
        _Data = m_CMReadBuffer.PopFront();
    }
    if (AppLogOn(ltDebug)) {
        AppLog(ltDebug, "ReadFromCM (TCPClient)", "Data = " + WithoutSecrets(_Data) + " Result = true");
    }
    return true;
}

bool TTCPClient::ReadFromST(std::string& _Data) {
    _Data.clear();
    {
        std::scoped_lock lock(m_STReadCriticalSection);
        if (m_STReadBuffer.Empty()) {
            return false;
        }
        _Data = m_STReadBuffer.PopFront();
    }
    if (AppLogOn(ltDebug)) {
        AppLog(ltDebug, "ReadFromST (TCPClient)", "Data = " + _Data + " Result = true");
    }
    return true;
}

// The socket's thread.

void TTCPClient::ConnectSocket(const std::string& _Address, std::uint16_t _Port) {
    // Results of earlier attempts carry an older number and are dropped. If connect, reset and
    // connect are posted before any has run, they take numbers 1, 2 and 3, and only results with 3
    // count.
    const std::uint64_t generation = ++m_SocketGeneration;
    if (m_SocketState != ssConnecting) {
        return;
    }
    m_Resolver.async_resolve(_Address, std::to_string(_Port),
                             [this, generation](const std::error_code& _Error,
                                                const asio::ip::tcp::resolver::results_type& _Found) {
                                 AddressResolved(generation, _Error, _Found);
                             });
}

void TTCPClient::AddressResolved(std::uint64_t _Generation, const std::error_code& _Error,
                                 const asio::ip::tcp::resolver::results_type& _Found) {
    if (_Generation != m_SocketGeneration) {
        return;
    }
    if (_Error) {
        FailAttempt("Connection failed: " + _Error.message());
        return;
    }
    asio::async_connect(
        *m_Socket, _Found,
        [this, _Generation](const std::error_code& _ConnectError, const asio::ip::tcp::endpoint&) {
            SocketConnected(_Generation, _ConnectError);
        });
}

void TTCPClient::SocketConnected(std::uint64_t _Generation, const std::error_code& _Error) {
    if (_Generation != m_SocketGeneration) {
        return;
    }
    if (_Error) {
        FailAttempt("Connection failed: " + _Error.message());
        return;
    }
    TSocketState expected = ssConnecting;
    if (!m_SocketState.compare_exchange_strong(expected, ssConnected)) {
        return; // reset meanwhile; the close is on its way
    }
    std::error_code ignored;
    m_Socket->set_option(asio::ip::tcp::no_delay(true), ignored);
    m_ServerAnswered = false;
    StartReading(_Generation);
    m_Signal.Notify(); // the loop logs in
}

void TTCPClient::CloseSocket() {
    // Raised before anything is cancelled: the handlers that end because of this close find an
    // older number and return, so a close of our own is not reported as a lost connection.
    ++m_SocketGeneration;
    m_Resolver.cancel();
    if (m_Socket && m_Socket->is_open()) {
        std::error_code ignored;
        m_Socket->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        m_Socket->close(ignored);
    }
}

void TTCPClient::StartReading(std::uint64_t _Generation) {
    m_Socket->async_read_some(asio::buffer(m_ReadBuffer),
                              [this, _Generation](const std::error_code& _Error, std::size_t _Count) {
                                  BytesRead(_Generation, _Error, _Count);
                              });
}

void TTCPClient::BytesRead(std::uint64_t _Generation, const std::error_code& _Error, std::size_t _Count) {
    if (_Generation != m_SocketGeneration) {
        return;
    }
    // A close before the first byte counts as a failed attempt and stops further ones; after an
    // answer it is a lost connection, which the loop sets up again.
    if (_Error && !m_ServerAnswered) {
        FailAttempt("Connection failed: closed by the server before it answered (" + _Error.message() + ").");
        return;
    }
    if (_Error) {
        AppLog(ltInfo, "Receive (TCPClient)", "Connection lost: " + _Error.message());
        ResetSocket();
        return;
    }
    m_ServerAnswered = true;
    Receive(std::string_view(m_ReadBuffer.data(), _Count));
    // Only now, because the bytes just handled lie in the buffer that the next read fills. If
    // Receive has reset the connection, the socket is still open here, and the posted close ends
    // this read.
    StartReading(_Generation);
}

void TTCPClient::Receive(std::string_view _Bytes) {
    LogReceived(_Bytes);
    ResetPingAt("Receive");
    for (const TRelayText& text : m_Receiver.Receive(_Bytes)) {
        if (m_FullAuthentication && text.FailureLine) {
            AppLog(ltError, "Receive (TCPClient)",
                   "Connection or authentication failed. Buffer = " + text.Text);
            // Told before the reset, which ends the log-in's wait: trying again would not help.
            if (m_NamingDevice && Contains(text.Text, UnknownDeviceStatus)) {
                SetAuthenticationFailed(UnknownDeviceCause);
            }
            ResetSocket();
        }
        Queue(text);
    }
}

namespace {

// Text as a relay peer sends it: UTF-8 without control bytes other than the line ends, tabs and the
// frame marks.
bool IsText(std::string_view _Bytes) {
    for (const char byte : _Bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x20 && value != '\r' && value != '\n' && value != '\t' && byte != RelayFrameStart &&
            byte != RelayFrameEnd) {
            return false;
        }
    }
    // A read may begin or end inside a character that the reads before and after complete.
    std::size_t begin = 0;
    while (begin < _Bytes.size() && begin < 3 && (static_cast<unsigned char>(_Bytes[begin]) & 0xC0) == 0x80) {
        ++begin;
    }
    std::size_t end = _Bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= end - begin; ++back) {
        const auto value = static_cast<unsigned char>(_Bytes[end - back]);
        if ((value & 0xC0) == 0xC0) {
            const std::size_t length = value >= 0xF0 ? 4 : value >= 0xE0 ? 3 : 2;
            if (length > back) {
                end -= back;
            }
            break;
        }
        if ((value & 0xC0) != 0x80) {
            break;
        }
    }
    const std::string_view whole = _Bytes.substr(begin, end - begin);
    return ValidUtf8(whole) == whole;
}

void LogDroppedTexts(std::size_t _Dropped, const char* _Stream) {
    if (_Dropped > 0) {
        AppLog(ltWarning, "Receive (TCPClient)",
               std::string(_Stream) + " texts arrive faster than they are taken: " +
                   std::to_string(_Dropped) + " of the oldest dropped.");
    }
}

} // namespace

void TTCPClient::LogReceived(std::string_view _Bytes) {
    if (!AppLogOn(ltDebug)) {
        return;
    }
    // Fed every read, so that a secret field cut by a read is recognised in the next.
    const std::string redacted = m_ReceivedSecrets.Redacted(_Bytes);
    if (!IsText(_Bytes)) {
        m_UnreadableBytes += _Bytes.size();
        // One line when such bytes begin, then one for each further megabyte of them.
        if (!m_UnreadableLogged || m_UnreadableBytes >= UnreadableLogStep) {
            LogUnreadableBytes();
            m_UnreadableLogged = true;
        }
        return;
    }
    if (m_UnreadableBytes > 0) {
        LogUnreadableBytes();
    }
    m_UnreadableLogged = false;
    AppLog(ltDebug, "Receive (TCPClient)", "utf <<- \r\n" + WithoutSecrets(ValidUtf8(redacted)) + "\r\n<<-");
}

void TTCPClient::LogUnreadableBytes() {
    AppLog(ltDebug, "Receive (TCPClient)",
           "<<- " + std::to_string(m_UnreadableBytes) + " bytes received that are no text (not logged).");
    m_UnreadableBytes = 0;
}

void TTCPClient::Queue(const TRelayText& _Text) {
    if (_Text.Queue == rqCommand) {
        std::size_t dropped = 0;
        {
            std::scoped_lock lock(m_CMReadCriticalSection);
            dropped = m_CMReadBuffer.Push(_Text.Text);
        }
        LogDroppedTexts(dropped, "Command stream");
        m_CMReadArrived.notify_all();
        if (AppLogOn(ltDebug)) {
            AppLog(ltDebug, "Receive (TCPClient)", "CM data = " + WithoutSecrets(_Text.Text));
        }
    } else if (_Text.Queue == rqStatus) {
        std::size_t dropped = 0;
        {
            std::scoped_lock lock(m_STReadCriticalSection);
            dropped = m_STReadBuffer.Push(_Text.Text);
        }
        LogDroppedTexts(dropped, "Status stream");
        if (AppLogOn(ltDebug)) {
            AppLog(ltDebug, "Receive (TCPClient)", "ST data = " + _Text.Text);
        }
    } else {
        return;
    }
    NotifyLinkChanged();
}
