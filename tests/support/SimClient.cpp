/*
 * Plays the host end of a Unix stream socket that carries fixed-size reports. Send encodes a
 * message into frames, packs their joined bytes into reports and writes them; ReadAnswer goes the
 * other way, decoding reports into one text buffer per channel until TakeAnswer finds an ending in
 * the command channel's buffer. Connect must succeed first and begins with a fresh encoder,
 * decoder and buffers. m_Socket is -1 while disconnected, which ReadReport also sets when the peer
 * closes.
 */
#include "support/SimClient.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

constexpr std::uint16_t CommandChannel = 6;
constexpr std::string_view OkEnd = "\r\nOK\r\n";
constexpr std::string_view ErrorEnd = "\r\nERROR\r\n";
constexpr std::chrono::milliseconds ConnectRetry{10};

int ConnectOnce(const std::filesystem::path& _Path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = _Path.string();
    // Strictly shorter than sun_path, so the zero-initialised array keeps a terminating zero after
    // the copy.
    if (text.size() >= sizeof(address.sun_path)) {
        return -1;
    }
    std::copy(text.begin(), text.end(), address.sun_path);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (socket >= 0 && connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        return socket;
    }
    if (socket >= 0) {
        close(socket);
    }
    return -1;
}

int MillisecondsLeft(TClock::time_point _Deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(_Deadline - TClock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

} // namespace

TSimClient::~TSimClient() {
    Disconnect();
}

bool TSimClient::Connect(const std::filesystem::path& _Path, TMilliseconds _Patience) {
    Disconnect();
    const auto deadline = TClock::now() + _Patience;
    // The attempt precedes the clock test, so zero patience still gets one try; retrying covers a
    // server that has not started listening yet.
    while ((m_Socket = ConnectOnce(_Path)) < 0 && TClock::now() < deadline) {
        std::this_thread::sleep_for(ConnectRetry);
    }
    m_Encoder = {};
    m_Decoder = {};
    m_Received.clear();
    return m_Socket >= 0;
}

void TSimClient::Disconnect() {
    if (m_Socket >= 0) {
        close(m_Socket);
        m_Socket = -1;
    }
}

bool TSimClient::Send(std::uint16_t _Channel, std::string_view _Message) {
    std::vector<std::uint8_t> stream;
    for (const TSimFrame& frame : m_Encoder.EncodeMessage(_Channel, _Message)) {
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    // Rounds up the number of 60-byte shares: 130 bytes give (130 + 59) / 60 = 3, and an empty
    // stream gives none.
    const std::vector<std::size_t> sizes((stream.size() + 59) / 60, 60);
    for (const TSimHidReport& report : TSimFrameEncoder::PackReports(stream, sizes)) {
        if (!SendReport(report)) {
            return false;
        }
    }
    return true;
}

bool TSimClient::SendReport(const TSimHidReport& _Report) {
    std::size_t sent = 0;
    while (m_Socket >= 0 && sent < _Report.size()) {
        const ssize_t count = send(m_Socket, _Report.data() + sent, _Report.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(count);
    }
    // Also false when not connected, as nothing was sent then.
    return sent == _Report.size();
}

std::optional<TSimHidReport> TSimClient::ReadReport(TMilliseconds _Patience) {
    const auto deadline = TClock::now() + _Patience;
    TSimHidReport report{};
    std::size_t received = 0;
    // A stream socket keeps no report borders, so one report may take several recv calls; they
    // share the same deadline.
    while (m_Socket >= 0 && received < report.size()) {
        pollfd watched{m_Socket, POLLIN, 0};
        if (poll(&watched, 1, MillisecondsLeft(deadline)) <= 0) {
            return std::nullopt;
        }
        const ssize_t count = recv(m_Socket, report.data() + received, report.size() - received, 0);
        if (count <= 0) {
            Disconnect();
            return std::nullopt;
        }
        received += static_cast<std::size_t>(count);
    }
    if (received < report.size()) {
        return std::nullopt;
    }
    return report;
}

std::optional<std::string> TSimClient::ReadAnswer(TMilliseconds _Patience) {
    const auto deadline = TClock::now() + _Patience;
    while (true) {
        // Looks at the buffer first: an earlier report may already have brought this answer.
        if (auto answer = TakeAnswer()) {
            return answer;
        }
        const auto report = ReadReport(std::chrono::duration_cast<TMilliseconds>(deadline - TClock::now()));
        if (!report) {
            return std::nullopt;
        }
        for (const TSimChannelBytes& piece : m_Decoder.DecodeReport(*report)) {
            m_Received[piece.Channel] += piece.Bytes;
        }
    }
}

std::optional<std::string> TSimClient::Request(std::string_view _Line, TMilliseconds _Patience) {
    // Drops what an earlier request left unread, which would otherwise be taken for this line's
    // answer.
    m_Received[CommandChannel].clear();
    if (!Send(CommandChannel, _Line)) {
        return std::nullopt;
    }
    return ReadAnswer(_Patience);
}

bool TSimClient::WaitForClose(TMilliseconds _Patience) {
    const auto deadline = TClock::now() + _Patience;
    while (m_Socket >= 0 && TClock::now() < deadline) {
        // The report is of no interest; the call matters because it disconnects at the end of the
        // stream, which ends the loop.
        ReadReport(std::chrono::duration_cast<TMilliseconds>(deadline - TClock::now()));
    }
    return m_Socket < 0;
}

std::optional<std::string> TSimClient::TakeAnswer() {
    std::string& bytes = m_Received[CommandChannel];
    const std::size_t ok = bytes.find(OkEnd);
    const std::size_t error = bytes.find(ErrorEnd);
    // npos is the largest size_t, so min picks the ending that was found, or the earlier of two.
    // With OK's ending at 5, its 6 characters make the cut 11.
    const std::size_t end = std::min(ok == std::string::npos ? ok : ok + OkEnd.size(),
                                     error == std::string::npos ? error : error + ErrorEnd.size());
    if (end == std::string::npos) {
        return std::nullopt;
    }
    std::string answer = bytes.substr(0, end);
    bytes.erase(0, end);
    return answer;
}
