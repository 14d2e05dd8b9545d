#include "sim/ReportSocketServer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

constexpr int ListenBacklog = 4;
// A sender waits this long for a report before it waits again; stopping it does not wait for the end.
constexpr std::chrono::hours SenderWait{1};
// The most reports one send carries: what the device has ready goes out together.
constexpr std::size_t SendBatchReports = 64;

[[noreturn]] void ThrowSystemError(const std::string& _What) {
    throw std::system_error(errno, std::generic_category(), _What);
}

void SetCloseOnExec(int _Descriptor) {
    fcntl(_Descriptor, F_SETFD, FD_CLOEXEC);
}

void SetNonBlocking(int _Descriptor) {
    fcntl(_Descriptor, F_SETFL, fcntl(_Descriptor, F_GETFL) | O_NONBLOCK);
}

sockaddr_un AddressOf(const std::filesystem::path& _Path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = _Path.string();
    if (text.empty() || text.size() >= sizeof(address.sun_path)) {
        throw std::runtime_error("a socket path needs 1 to " + std::to_string(sizeof(address.sun_path) - 1) +
                                 " bytes: " + text);
    }
    std::copy(text.begin(), text.end(), address.sun_path);
    return address;
}

bool SomeoneListensAt(const sockaddr_un& _Address) {
    const int probe = socket(AF_UNIX, SOCK_STREAM, 0);
    if (probe < 0) {
        return false;
    }
    const bool listening =
        connect(probe, reinterpret_cast<const sockaddr*>(&_Address), sizeof(_Address)) == 0;
    close(probe);
    return listening;
}

// Makes way for a new socket: a stale socket goes, anything else at the path is an error.
void ClearPath(const std::filesystem::path& _Path) {
    struct stat info {};
    if (lstat(_Path.c_str(), &info) != 0) {
        return;
    }
    if (!S_ISSOCK(info.st_mode)) {
        throw std::runtime_error(_Path.string() + " exists and is not a socket");
    }
    if (SomeoneListensAt(AddressOf(_Path))) {
        throw std::runtime_error("another program listens at " + _Path.string());
    }
    unlink(_Path.c_str());
}

bool SendAll(int _Socket, const std::vector<std::uint8_t>& _Bytes) {
    std::size_t sent = 0;
    while (sent < _Bytes.size()) {
        const ssize_t count = send(_Socket, _Bytes.data() + sent, _Bytes.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace

TReportSocketServer::TReportSocketServer(TSimulatedHIDDevice& _Device, std::filesystem::path _Path)
    : m_Device(_Device), m_Path(std::move(_Path)) {
    AddressOf(m_Path);
    ClearPath(m_Path);
    int wake[2];
    if (pipe(wake) != 0) {
        ThrowSystemError("cannot make a pipe");
    }
    m_WakeRead = wake[0];
    m_WakeWrite = wake[1];
    for (const int descriptor : wake) {
        SetCloseOnExec(descriptor);
        SetNonBlocking(descriptor);
    }
    try {
        if (m_Device.IsPlugged()) {
            OpenListener();
        }
    } catch (...) {
        close(m_WakeRead);
        close(m_WakeWrite);
        throw;
    }
    m_Device.SetPlugListener([this] { Wake(); });
    m_Thread = std::thread([this] { Run(); });
}

TReportSocketServer::~TReportSocketServer() {
    Stop();
}

void TReportSocketServer::Stop() {
    std::scoped_lock lock(m_StopMutex);
    if (!m_Thread.joinable()) {
        return;
    }
    m_Stopping = true;
    Wake();
    m_Thread.join();
    m_Device.SetPlugListener({});
    close(m_WakeRead);
    close(m_WakeWrite);
    m_WakeRead = -1;
    m_WakeWrite = -1;
}

void TReportSocketServer::Run() {
    while (!m_Stopping) {
        FollowDevice();
        const TEvents events = WaitForEvents();
        // The client first: a client that has just gone makes room for the one that connects next.
        if (events.Client) {
            ReadFromClient();
        }
        if (events.Listener) {
            AcceptClient();
        }
    }
    CloseListener();
    CloseClient();
}

// The socket is there exactly while the device is plugged in. It goes before the client's connection, so
// that a client that sees its connection end cannot connect again until the device is back.
void TReportSocketServer::FollowDevice() {
    if (!m_Device.IsPlugged()) {
        CloseListener();
        CloseClient();
        return;
    }
    // The sender ends when the device goes, even if it is back before this thread wakes, and when the
    // client stops taking reports: the connection is over either way.
    if (m_SenderDone) {
        CloseClient();
    }
    if (m_Listener >= 0) {
        return;
    }
    try {
        OpenListener();
    } catch (const std::exception& _Error) {
        std::cerr << "remoter-sim: " << _Error.what() << '\n';
    }
}

TReportSocketServer::TEvents TReportSocketServer::WaitForEvents() {
    pollfd watched[3] = {{m_WakeRead, POLLIN, 0}, {m_Listener, POLLIN, 0}, {m_Client, POLLIN, 0}};
    // poll passes over negative descriptors, so an absent listener or client is simply not watched.
    if (poll(watched, 3, -1) < 0) {
        return {};
    }
    if (watched[0].revents != 0) {
        DrainWake();
    }
    return {watched[1].revents != 0, watched[2].revents != 0};
}

void TReportSocketServer::OpenListener() {
    const sockaddr_un address = AddressOf(m_Path);
    ClearPath(m_Path);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    if (listener < 0) {
        ThrowSystemError("cannot make a socket");
    }
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listener, ListenBacklog) != 0) {
        const int error = errno;
        close(listener);
        throw std::system_error(error, std::generic_category(), "cannot listen at " + m_Path.string());
    }
    SetCloseOnExec(listener);
    SetNonBlocking(listener);
    struct stat info {};
    m_ListenerInode = lstat(m_Path.c_str(), &info) == 0 ? info.st_ino : 0;
    m_Listener = listener;
}

// Removes the socket file too, unless another program has put its own there meanwhile.
void TReportSocketServer::CloseListener() {
    if (m_Listener < 0) {
        return;
    }
    close(m_Listener);
    m_Listener = -1;
    struct stat info {};
    if (lstat(m_Path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_ino == m_ListenerInode) {
        unlink(m_Path.c_str());
    }
}

// A second client is let in and shut out at once: the device serves one host at a time.
void TReportSocketServer::AcceptClient() {
    const int client = accept(m_Listener, nullptr, nullptr);
    if (client < 0) {
        return;
    }
    SetCloseOnExec(client);
    if (m_Client >= 0) {
        close(client);
        return;
    }
    if (!m_Device.BeginSession()) {
        // Unplugged meanwhile: as in FollowDevice, the socket goes before the connection.
        CloseListener();
        close(client);
        return;
    }
    m_Client = client;
    m_PartialSize = 0;
    m_SenderDone = false;
    m_Sender = std::jthread([this, client](std::stop_token _Stop) {
        SendReports(_Stop, m_Device, client);
        m_SenderDone = true;
        Wake();
    });
}

// Takes everything the client has sent so far, so that its end is seen before a new connection.
void TReportSocketServer::ReadFromClient() {
    while (m_Client >= 0) {
        const ssize_t count =
            recv(m_Client, m_Partial.data() + m_PartialSize, m_Partial.size() - m_PartialSize, MSG_DONTWAIT);
        if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        if (count <= 0) {
            CloseClient();
            return;
        }
        m_PartialSize += static_cast<std::size_t>(count);
        if (m_PartialSize == m_Partial.size()) {
            m_PartialSize = 0;
            if (!m_Device.WriteReport(m_Partial)) {
                CloseClient();
            }
        }
    }
}

// Shutting the socket down wakes a sender blocked in send; the stop request one waiting for a report.
void TReportSocketServer::CloseClient() {
    if (m_Client < 0) {
        return;
    }
    m_Sender.request_stop();
    shutdown(m_Client, SHUT_RDWR);
    if (m_Sender.joinable()) {
        m_Sender.join();
    }
    close(m_Client);
    m_Client = -1;
}

// A full pipe already holds a wake-up, so a failed write loses nothing.
void TReportSocketServer::Wake() {
    const char byte = 1;
    if (write(m_WakeWrite, &byte, 1) < 0) {
        return;
    }
}

void TReportSocketServer::DrainWake() {
    char bytes[64];
    while (read(m_WakeRead, bytes, sizeof(bytes)) > 0) {
    }
}

void TReportSocketServer::SendReports(std::stop_token _Stop, TSimulatedHIDDevice& _Device, int _Client) {
    TSimHidReport report{};
    std::vector<std::uint8_t> batch;
    batch.reserve(SendBatchReports * report.size());
    while (true) {
        const TSimReadStatus status = _Device.ReadReport(report, SenderWait, _Stop);
        if (status == rsTimeout) {
            continue;
        }
        if (status != rsReport) {
            return;
        }
        batch.assign(report.begin(), report.end());
        // The reports that are ready already go out with it (paced ones are not ready yet).
        while (batch.size() < SendBatchReports * report.size() && _Device.TakeReadyReport(report)) {
            batch.insert(batch.end(), report.begin(), report.end());
        }
        if (!SendAll(_Client, batch)) {
            return;
        }
    }
}
