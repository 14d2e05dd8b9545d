#pragma once

#include "sim/SimRelayConversation.h"
#include "sim/SimRelayFrameReader.h"
#include "sim/SimRelayHub.h"

#include <array>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

// One client connection of the relay server: frames in, the conversation's answers out after the
// configured latency, the server's own keep-alive now and then. Lives on the server's I/O thread, which
// alone calls its members; the pending operations keep it alive until it is closed.
class TSimRelaySession : public std::enable_shared_from_this<TSimRelaySession> {
public:
    static constexpr std::size_t READ_SIZE = 4096;

    TSimRelaySession(asio::ip::tcp::socket _Socket, TSimRelayHub& _Hub);

    void Start();
    // Ends the connection; what is still queued is not sent.
    void Close();

private:
    using TClock = std::chrono::steady_clock;

    struct TOutgoing {
        TClock::time_point Due;
        std::string Frame; // empty: the connection ends here
    };

    void Read();
    void Receive(std::string_view _Bytes);
    void Handle(const TSimRelayFrame& _Frame);
    void Send(const TSimRelayReply& _Reply);
    void WriteNext();
    void WriteFront();
    void Ping();

    asio::ip::tcp::socket m_Socket;
    asio::steady_timer m_WriteTimer;
    asio::steady_timer m_PingTimer;
    TSimRelayHub& m_Hub;
    const std::uint64_t m_Connection;
    TSimRelayConversation m_Conversation;
    TSimRelayFrameReader m_Reader;
    std::array<char, READ_SIZE> m_ReadBuffer{};
    std::deque<TOutgoing> m_Outgoing; // in sending order; all wait the same latency, so their times are too
    bool m_Writing = false;           // a write or a wait for the front's time is under way
    bool m_Closed = false;
};
