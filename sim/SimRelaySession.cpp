/*
 * Drives one client connection through asynchronous callbacks: bytes read are cut into frames,
 * journaled and answered by the conversation, and the answers wait in m_Outgoing. m_Writing marks
 * a running write or a wait for a due time; only one of them runs at once, so frames leave in
 * queue order. Each callback holds a shared pointer to the session, which must therefore be owned
 * by one before Start is called.
 */
#include "sim/SimRelaySession.h"

#include "sim/SimRelayFrame.h"

#include <asio/buffer.hpp>
#include <asio/write.hpp>
#include <system_error>

namespace {

constexpr std::string_view SERVER_PING = "SRPING=90";

} // namespace

TSimRelaySession::TSimRelaySession(asio::ip::tcp::socket _Socket, TSimRelayHub& _Hub)
    : m_Socket(std::move(_Socket)), m_WriteTimer(m_Socket.get_executor()),
      m_PingTimer(m_Socket.get_executor()), m_Hub(_Hub), m_Connection(_Hub.NextConnection()),
      m_Conversation(_Hub) {}

// Every frame goes out as soon as it is due, not held back to be sent with the next one.
void TSimRelaySession::Start() {
    std::error_code ignored;
    m_Socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    Read();
    // A silent server still reads and journals, but sends neither answers nor pings.
    if (!m_Hub.Options().Silent) {
        Ping();
    }
}

void TSimRelaySession::Close() {
    if (m_Closed) {
        return;
    }
    m_Closed = true;
    std::error_code ignored;
    m_Socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    m_Socket.close(ignored);
    // Cancelled waits still run their callbacks; m_Closed, set above, keeps those from sending or
    // starting anything.
    m_WriteTimer.cancel();
    m_PingTimer.cancel();
    m_Outgoing.clear();
}

void TSimRelaySession::Read() {
    m_Socket.async_read_some(asio::buffer(m_ReadBuffer),
                             [this, self = shared_from_this()](std::error_code _Error, std::size_t _Count) {
                                 if (m_Closed) {
                                     return;
                                 }
                                 if (_Error) {
                                     Close();
                                     return;
                                 }
                                 Receive({m_ReadBuffer.data(), _Count});
                                 if (!m_Closed) {
                                     // The next read overwrites m_ReadBuffer, so it starts only
                                     // when Receive has finished with the bytes.
                                     Read();
                                 }
                             });
}

void TSimRelaySession::Receive(std::string_view _Bytes) {
    for (const TSimRelayFrame& frame : m_Reader.Feed(_Bytes)) {
        // An earlier frame of the same batch may have closed the connection; the rest are then
        // neither journaled nor answered.
        if (m_Closed) {
            return;
        }
        Handle(frame);
    }
}

void TSimRelaySession::Handle(const TSimRelayFrame& _Frame) {
    // Journaled before the conversation answers, so an identification line is entered under the
    // session the connection had before it.
    m_Hub.Journal().Add(m_Connection, m_Conversation.SessionId(), _Frame.Text, _Frame.CheckOk);
    if (_Frame.CheckOk && !m_Hub.Options().Silent) {
        Send(m_Conversation.Answer(_Frame.Text));
    }
}

void TSimRelaySession::Send(const TSimRelayReply& _Reply) {
    // All texts of one reply share a due time: the latency delays the reply, not each frame in
    // turn.
    const TClock::time_point due = TClock::now() + m_Hub.Options().Latency;
    for (const std::string& text : _Reply.Texts) {
        m_Outgoing.push_back({due, EncodeSimRelayFrame(text)});
    }
    if (_Reply.Close) {
        // An empty frame stands for closing the connection. It cannot be mistaken for a real one,
        // which has at least its marks and check digits, and its place in the queue lets earlier
        // frames leave first.
        m_Outgoing.push_back({due, {}});
    }
    WriteNext();
}

void TSimRelaySession::WriteNext() {
    if (m_Writing || m_Closed || m_Outgoing.empty()) {
        return;
    }
    const TOutgoing& front = m_Outgoing.front();
    if (front.Frame.empty()) {
        Close();
        return;
    }
    if (front.Due <= TClock::now()) {
        WriteFront();
        return;
    }
    m_Writing = true;
    m_WriteTimer.expires_at(front.Due);
    m_WriteTimer.async_wait([this, self = shared_from_this()](std::error_code) {
        // The wait is over, so the flag must be cleared first; otherwise WriteNext would return at
        // once and the queue would stall.
        m_Writing = false;
        WriteNext();
    });
}

void TSimRelaySession::WriteFront() {
    m_Writing = true;
    asio::async_write(m_Socket, asio::buffer(m_Outgoing.front().Frame),
                      [this, self = shared_from_this()](std::error_code _Error, std::size_t) {
                          m_Writing = false;
                          if (m_Closed) {
                              return;
                          }
                          if (_Error) {
                              Close();
                              return;
                          }
                          // The write buffer only refers to the frame's bytes, so the frame stays
                          // in the queue until the write is done.
                          m_Outgoing.pop_front();
                          WriteNext();
                      });
}

void TSimRelaySession::Ping() {
    const auto interval = m_Hub.Options().ServerPingInterval;
    // An interval of zero turns the server's own pings off.
    if (interval <= interval.zero()) {
        return;
    }
    m_PingTimer.expires_after(interval);
    m_PingTimer.async_wait([this, self = shared_from_this()](std::error_code _Error) {
        if (_Error || m_Closed) {
            return;
        }
        // Pings take the same queue as answers, so they are delayed by the latency too and never
        // cut into a frame being written.
        Send({{std::string(SERVER_PING)}});
        Ping();
    });
}
