#include "transport/ReportSocketBackend.h"

#include "transport/HIDControl.h"
#include "transport/WakeDescriptor.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {

using TSteadyClock = std::chrono::steady_clock;

int MillisecondsUntil(std::optional<TSteadyClock::time_point> _Deadline) {
    if (!_Deadline) {
        return -1;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*_Deadline - TSteadyClock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

bool WouldBlock(int _Error) {
    return _Error == EAGAIN || _Error == EWOULDBLOCK || _Error == EINTR;
}

// 0 stands for the peer having closed the connection.
bool IsConnectionLoss(int _Error) {
    return _Error == 0 || _Error == ECONNRESET || _Error == EPIPE || _Error == ENOTCONN;
}

} // namespace

// One connection to the socket, shared by the read and the write handle. Reads take in whatever has
// arrived, many reports at a time, and hand out one whole report per call, so that a burst of reports
// costs one receive rather than a wait and a receive each; once the connection is lost every call fails
// with 1167. Waits watch a wake descriptor beside the socket, so that a loss seen by the writer or an
// interrupt ends them.
class TReportSocketBackend::TConnection {
public:
    // _ShutOut is set when the connection ends before a byte has come: the server let the connection in
    // only to close it, as it does while another client holds the module.
    TConnection(int _Socket, std::shared_ptr<std::atomic<bool>> _ShutOut)
        : m_Socket(_Socket), m_ShutOut(std::move(_ShutOut)) {}
    ~TConnection() { ::close(m_Socket); }
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    // Neither lost nor interrupted: a new handle may share it.
    bool IsUsable() const { return !m_Lost && !m_Interrupted; }
    // Whether the server has closed its end, looked at without waiting or taking a byte.
    bool PeerHasClosed() const;
    // Whether the server closes the connection within _WaitMs, before sending anything.
    bool PeerClosesWithin(int _WaitMs) const;
    int Read(std::uint8_t* _Buffer, std::size_t _Size, int _TimeoutMs, std::uint32_t& _ErrorCode);
    int Write(const std::uint8_t* _Buffer, std::size_t _Size, std::uint32_t& _ErrorCode);
    void Interrupt();

private:
    enum TWaitResult { wrReady, wrTimeout, wrWoken, wrError };

    TWaitResult WaitFor(short _Events, std::optional<TSteadyClock::time_point> _Deadline) const;
    int Fail(int _Error, std::uint32_t& _ErrorCode);
    // What a read or write ends with when the wake descriptor woke it.
    int Woken(std::uint32_t& _ErrorCode);
    bool ReceiveSome(std::uint32_t& _ErrorCode, int& _Result);

    const int m_Socket;
    const std::shared_ptr<std::atomic<bool>> m_ShutOut;
    TWakeDescriptor m_Wake;
    std::atomic<bool> m_Lost{false};
    std::atomic<bool> m_AnyReceived{false};
    std::atomic<bool> m_Interrupted{false};
    static constexpr std::size_t ReportSize = std::tuple_size_v<THIDBuffer>;
    std::mutex m_ReadMutex; // guards the received bytes
    std::array<std::uint8_t, 64 * ReportSize> m_Received{};
    std::size_t m_ReceivedBegin = 0; // the first byte not yet handed out
    std::size_t m_ReceivedEnd = 0;
    std::mutex m_WriteMutex; // keeps the reports of two writers apart
};

bool TReportSocketBackend::TConnection::PeerHasClosed() const {
    pollfd request{m_Socket, POLLIN, 0};
    if (::poll(&request, 1, 0) <= 0) {
        return false;
    }
    if ((request.revents & (POLLHUP | POLLERR)) != 0) {
        return true;
    }
    std::uint8_t byte = 0;
    return ::recv(m_Socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

bool TReportSocketBackend::TConnection::PeerClosesWithin(int _WaitMs) const {
    pollfd request{m_Socket, POLLIN, 0};
    while (::poll(&request, 1, _WaitMs) < 0 && errno == EINTR) {
    }
    return PeerHasClosed();
}

TReportSocketBackend::TConnection::TWaitResult
TReportSocketBackend::TConnection::WaitFor(short _Events,
                                           std::optional<TSteadyClock::time_point> _Deadline) const {
    for (;;) {
        pollfd requests[2] = {{m_Socket, _Events, 0}, {m_Wake.Descriptor(), POLLIN, 0}};
        const int result = ::poll(requests, 2, MillisecondsUntil(_Deadline));
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result < 0) {
            return wrError;
        }
        if (requests[1].revents != 0) {
            return wrWoken;
        }
        return result == 0 ? wrTimeout : wrReady;
    }
}

int TReportSocketBackend::TConnection::Fail(int _Error, std::uint32_t& _ErrorCode) {
    if (IsConnectionLoss(_Error) && !m_Lost.exchange(true)) {
        // The server sees the end at once, and the waits of the other handle end too.
        ::shutdown(m_Socket, SHUT_RDWR);
        m_Wake.Wake();
        if (!m_AnyReceived) {
            *m_ShutOut = true;
        }
    }
    _ErrorCode = m_Lost ? THIDControl::ErrorDeviceNotConnected : static_cast<std::uint32_t>(_Error);
    return -1;
}

int TReportSocketBackend::TConnection::Woken(std::uint32_t& _ErrorCode) {
    return m_Lost ? Fail(0, _ErrorCode) : 0;
}

void TReportSocketBackend::TConnection::Interrupt() {
    m_Interrupted = true;
    m_Wake.Wake();
}

// Takes in what has arrived without waiting. True when bytes came; false with _Result 0 when none
// were there, or with the failure when the read must end.
bool TReportSocketBackend::TConnection::ReceiveSome(std::uint32_t& _ErrorCode, int& _Result) {
    if (m_ReceivedBegin > 0) {
        std::memmove(m_Received.data(), m_Received.data() + m_ReceivedBegin, m_ReceivedEnd - m_ReceivedBegin);
        m_ReceivedEnd -= m_ReceivedBegin;
        m_ReceivedBegin = 0;
    }
    const auto received =
        ::recv(m_Socket, m_Received.data() + m_ReceivedEnd, m_Received.size() - m_ReceivedEnd, MSG_DONTWAIT);
    if (received > 0) {
        m_ReceivedEnd += static_cast<std::size_t>(received);
        m_AnyReceived = true;
        return true;
    }
    _Result = received < 0 && WouldBlock(errno) ? 0 : Fail(received == 0 ? 0 : errno, _ErrorCode);
    return false;
}

int TReportSocketBackend::TConnection::Read(std::uint8_t* _Buffer, std::size_t _Size, int _TimeoutMs,
                                            std::uint32_t& _ErrorCode) {
    std::scoped_lock lock(m_ReadMutex);
    if (m_Lost) {
        return Fail(0, _ErrorCode);
    }
    std::optional<TSteadyClock::time_point> deadline;
    if (_TimeoutMs >= 0) {
        deadline = TSteadyClock::now() + std::chrono::milliseconds(_TimeoutMs);
    }
    while (m_ReceivedEnd - m_ReceivedBegin < ReportSize) {
        int result = 0;
        if (ReceiveSome(_ErrorCode, result)) {
            continue;
        }
        if (result != 0) {
            return result;
        }
        switch (WaitFor(POLLIN, deadline)) {
        case wrTimeout:
            return 0;
        case wrWoken:
            return Woken(_ErrorCode);
        case wrError:
            return Fail(errno, _ErrorCode);
        case wrReady:
            break;
        }
    }
    const std::size_t count = std::min(_Size, ReportSize);
    std::memcpy(_Buffer, m_Received.data() + m_ReceivedBegin, count);
    m_ReceivedBegin += ReportSize;
    return static_cast<int>(count);
}

int TReportSocketBackend::TConnection::Write(const std::uint8_t* _Buffer, std::size_t _Size,
                                             std::uint32_t& _ErrorCode) {
    std::scoped_lock lock(m_WriteMutex);
    const auto deadline = TSteadyClock::now() + std::chrono::milliseconds(WriteWaitMs);
    std::size_t sent = 0;
    while (!m_Lost && sent < _Size) {
        const auto result = ::send(m_Socket, _Buffer + sent, _Size - sent, MSG_NOSIGNAL);
        if (result >= 0) {
            sent += static_cast<std::size_t>(result);
            continue;
        }
        if (!WouldBlock(errno)) {
            return Fail(errno, _ErrorCode);
        }
        const TWaitResult waited = WaitFor(POLLOUT, deadline);
        if (waited == wrWoken && !m_Lost) {
            return 0; // interrupted: the handle is being closed
        }
        if (waited != wrReady) {
            // A report cut short would put every later report out of step: the connection is done.
            return Fail(0, _ErrorCode);
        }
    }
    return m_Lost ? Fail(0, _ErrorCode) : static_cast<int>(sent);
}

class TReportSocketBackend::TConnectionHandle final : public THIDDeviceHandle {
public:
    explicit TConnectionHandle(std::shared_ptr<TConnection> _Connection)
        : m_Connection(std::move(_Connection)) {}

    int Read(std::uint8_t* _Buffer, std::size_t _Size, int _TimeoutMs, std::uint32_t& _ErrorCode) override {
        return m_Connection->Read(_Buffer, _Size, _TimeoutMs, _ErrorCode);
    }
    int Write(const std::uint8_t* _Buffer, std::size_t _Size, std::uint32_t& _ErrorCode) override {
        return m_Connection->Write(_Buffer, _Size, _ErrorCode);
    }
    void Interrupt() override { m_Connection->Interrupt(); }

private:
    const std::shared_ptr<TConnection> m_Connection;
};

TReportSocketBackend::TReportSocketBackend(std::string _Path)
    : m_Path(std::move(_Path)), m_ShutOut(std::make_shared<std::atomic<bool>>(false)) {}

// The device is present while the link's connection stands, or when a connection succeeds. That
// connection is kept for the opening that follows a scan: a server that lets one host in at a time would
// shut a second one out.
THIDDeviceList TReportSocketBackend::Scan(std::uint16_t _VID, std::uint16_t _PID) {
    THIDDeviceInfo device = ModuleDeviceInfo(m_Path, "Brenlo module (report socket)");
    if (!MatchesHIDIds(device, _VID, _PID)) {
        return {};
    }
    std::scoped_lock lock(m_Mutex);
    if (!HasStandingConnection()) {
        std::string ignored;
        m_Parked = Connect(ignored);
        if (!m_Parked) {
            return {};
        }
    }
    return {device};
}

bool TReportSocketBackend::HasStandingConnection() {
    const auto connection = m_Connection.lock();
    if (connection && connection->IsUsable()) {
        return true;
    }
    m_Parked = TakeParked();
    return m_Parked != nullptr;
}

// The connection a scan made, if the server has not closed it meanwhile; none is parked afterwards.
std::shared_ptr<TReportSocketBackend::TConnection> TReportSocketBackend::TakeParked() {
    std::shared_ptr<TConnection> parked = std::move(m_Parked);
    if (parked && parked->IsUsable() && parked->PeerHasClosed()) {
        *m_ShutOut = true; // closed before this end has said a word
    }
    if (parked && (!parked->IsUsable() || parked->PeerHasClosed())) {
        parked.reset();
    }
    return parked;
}

std::unique_ptr<THIDDeviceHandle> TReportSocketBackend::Open(const THIDDeviceInfo& _Device, bool,
                                                             std::string& _Problem) {
    if (_Device.SymLink != m_Path) {
        _Problem = "No report socket at " + _Device.SymLink;
        return nullptr;
    }
    std::scoped_lock lock(m_Mutex);
    auto connection = m_Connection.lock();
    if (!connection || !connection->IsUsable()) {
        connection = TakeParked();
        if (!connection) {
            connection = Connect(_Problem);
        }
        if (!connection || IsShutOut(*connection, _Problem)) {
            return nullptr;
        }
        m_Connection = connection;
    }
    m_Parked.reset();
    return std::make_unique<TConnectionHandle>(std::move(connection));
}

// After a connection that the server closed before a word, a new one is watched for a moment: closed
// again, another client holds the module. Without that history an opening does not wait.
bool TReportSocketBackend::IsShutOut(const TConnection& _Connection, std::string& _Problem) {
    if (!*m_ShutOut) {
        return false;
    }
    if (_Connection.PeerClosesWithin(ShutOutWaitMs)) {
        _Problem =
            "The module is in use by another program: the report socket " + m_Path + " serves another client";
        return true;
    }
    *m_ShutOut = false;
    return false;
}

std::shared_ptr<TReportSocketBackend::TConnection>
TReportSocketBackend::Connect(std::string& _Problem) const {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (m_Path.empty() || m_Path.size() >= sizeof(address.sun_path)) {
        _Problem = "The report socket path is empty or too long: " + m_Path;
        return nullptr;
    }
    std::memcpy(address.sun_path, m_Path.c_str(), m_Path.size() + 1);
    // Non-blocking, so that a server that accepts nobody cannot hold up a scan.
    const int handle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (handle < 0) {
        _Problem = std::string("Cannot create a socket: ") + std::strerror(errno);
        return nullptr;
    }
    if (::connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        _Problem = "Cannot connect to the report socket " + m_Path + ": " + std::strerror(errno);
        ::close(handle);
        return nullptr;
    }
    return std::make_shared<TConnection>(handle, m_ShutOut);
}
