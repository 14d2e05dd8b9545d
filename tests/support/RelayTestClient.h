#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A blocking client of a relay server on the loopback address, with frames built by hand the way the tool
// builds them.
class TRelayTestClient {
public:
    using TMilliseconds = std::chrono::milliseconds;

    TRelayTestClient() = default;
    ~TRelayTestClient();
    TRelayTestClient(const TRelayTestClient&) = delete;
    TRelayTestClient& operator=(const TRelayTestClient&) = delete;

    bool Connect(std::uint16_t _Port);
    void Disconnect();
    bool IsConnected() const { return m_Socket >= 0; }

    // 0x1A, the text, its CRC-8 as two upper-case hexadecimal digits, 0x1B.
    static std::string Frame(std::string_view _Text);
    bool SendBytes(std::string_view _Bytes);
    bool Send(std::string_view _Text) { return SendBytes(Frame(_Text)); }
    // The next frame received, marks included; nothing when the connection ends or _Patience passes.
    std::optional<std::string> ReadFrame(TMilliseconds _Patience);
    // The text of the next frame; a frame whose check is wrong is a test failure.
    std::optional<std::string> ReadText(TMilliseconds _Patience);
    std::optional<std::string> Ask(std::string_view _Text, TMilliseconds _Patience);
    // Reads until the server ends the connection; false if it stays open for _Patience.
    bool WaitForClose(TMilliseconds _Patience);

private:
    using TClock = std::chrono::steady_clock;

    // Waits for more bytes; false at the deadline or when the connection has ended.
    bool Fill(TClock::time_point _Deadline);
    std::optional<std::string> TakeFrame();

    int m_Socket = -1;
    std::string m_Received;
};
