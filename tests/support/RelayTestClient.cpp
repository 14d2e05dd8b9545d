/*
 * Speaks the relay's framing over a blocking loopback socket. Outgoing text is wrapped by Frame
 * and pushed out by SendBytes; incoming bytes gather in m_Received through Fill, and TakeFrame
 * cuts whole frames from it, so a frame may arrive in pieces or several at once. A read turns its
 * patience into one deadline shared by its polls. A socket of -1 means disconnected, which Fill
 * also sets when the peer closes.
 */
#include "support/RelayTestClient.h"

#include "common/CRC.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr char FrameStart = '\x1A';
constexpr char FrameEnd = '\x1B';

int MillisecondsLeft(std::chrono::steady_clock::time_point _Deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(_Deadline - std::chrono::steady_clock::now());
    // Not below 0: poll takes a negative timeout as waiting without end.
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

} // namespace

TRelayTestClient::~TRelayTestClient() {
    Disconnect();
}

bool TRelayTestClient::Connect(std::uint16_t _Port) {
    Disconnect();
    m_Received.clear();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(_Port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_Socket = socket(AF_INET, SOCK_STREAM, 0);
    if (m_Socket >= 0 &&
        connect(m_Socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        Disconnect();
    }
    // Each frame on its way at once, as the tool sends it, not held back for the next one.
    const int noDelay = 1;
    if (m_Socket >= 0) {
        setsockopt(m_Socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
    }
    return IsConnected();
}

void TRelayTestClient::Disconnect() {
    if (m_Socket >= 0) {
        close(m_Socket);
        m_Socket = -1;
    }
}

std::string TRelayTestClient::Frame(std::string_view _Text) {
    std::array<char, 8> check{};
    // GetCRC8's result is masked to one byte, so a value of 0x0A becomes the two digits 0A.
    std::snprintf(check.data(), check.size(), "%02X", static_cast<unsigned>(GetCRC8(_Text) & 0xFF));
    return FrameStart + std::string(_Text) + check.data() + FrameEnd;
}

bool TRelayTestClient::SendBytes(std::string_view _Bytes) {
    std::size_t sent = 0;
    while (m_Socket >= 0 && sent < _Bytes.size()) {
        // send may take fewer bytes than offered, so the loop goes on from there; MSG_NOSIGNAL
        // turns a closed peer into an error instead of a SIGPIPE that would end the test process.
        const ssize_t count = send(m_Socket, _Bytes.data() + sent, _Bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(count);
    }
    return m_Socket >= 0;
}

std::optional<std::string> TRelayTestClient::ReadFrame(TMilliseconds _Patience) {
    const auto deadline = TClock::now() + _Patience;
    std::optional<std::string> frame = TakeFrame();
    while (!frame && Fill(deadline)) {
        frame = TakeFrame();
    }
    return frame;
}

std::optional<std::string> TRelayTestClient::ReadText(TMilliseconds _Patience) {
    const std::optional<std::string> frame = ReadFrame(_Patience);
    if (!frame) {
        return std::nullopt;
    }
    // Four characters are not text: two marks and two check digits. A frame of 10 characters thus
    // holds 6 of text, from index 1.
    const std::string text = frame->substr(1, frame->size() - 4);
    EXPECT_EQ(*frame, Frame(text)) << "the check of a received frame";
    return text;
}

std::optional<std::string> TRelayTestClient::Ask(std::string_view _Text, TMilliseconds _Patience) {
    return Send(_Text) ? ReadText(_Patience) : std::nullopt;
}

bool TRelayTestClient::WaitForClose(TMilliseconds _Patience) {
    const auto deadline = TClock::now() + _Patience;
    while (Fill(deadline)) {
        // What arrives is thrown away; just the end of the connection matters.
        m_Received.clear();
    }
    // Fill returns false for a timeout too, so the socket's state tells the two apart.
    return !IsConnected();
}

bool TRelayTestClient::Fill(TClock::time_point _Deadline) {
    if (m_Socket < 0) {
        return false;
    }
    pollfd watched{m_Socket, POLLIN, 0};
    if (poll(&watched, 1, MillisecondsLeft(_Deadline)) <= 0) {
        return false;
    }
    std::array<char, 4096> bytes{};
    const ssize_t count = recv(m_Socket, bytes.data(), bytes.size(), 0);
    if (count <= 0) {
        Disconnect();
        return false;
    }
    m_Received.append(bytes.data(), static_cast<std::size_t>(count));
    return true;
}

// A frame needs at least its two check digits between the marks.
std::optional<std::string> TRelayTestClient::TakeFrame() {
    const std::size_t start = m_Received.find(FrameStart);
    const std::size_t end = m_Received.find(FrameEnd, start);
    if (start == std::string::npos || end == std::string::npos) {
        return std::nullopt;
    }
    std::string frame = m_Received.substr(start, end - start + 1);
    // Bytes ahead of the start mark go too; those after the end mark stay for the next call.
    m_Received.erase(0, end + 1);
    if (frame.size() < 4) {
        ADD_FAILURE() << "a frame too short for its check";
        return std::nullopt;
    }
    return frame;
}
