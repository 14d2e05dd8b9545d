/*
 * Runs a scripted TCP peer on one background thread that owns the client socket and its buffers.
 * Accept keeps one current client; Read feeds Take, which cuts frames, journals them, notifies
 * waiters and lets Respond queue the scripted answers through Write. Calls from the test's thread
 * reach the socket by being posted to that thread, while the script, journal and connection count
 * are shared under m_Mutex. Read and write handlers compare their captured socket with m_Socket,
 * so those of a replaced connection do nothing.
 */
#include "support/ScriptedRelayServer.h"

#include "common/CRC.h"
#include "transport/RelayFrame.h"

#include <asio/connect.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>

namespace {

const asio::ip::tcp::endpoint LoopbackAny(asio::ip::address_v4::loopback(), 0);

// Compares the high and then the low half of the CRC: 0xA7 needs the symbols at 10 and 7. The size
// test comes first, so a short check is not indexed.
bool CheckIsRight(const std::string& _Text, std::string_view _Check) {
    const std::uint16_t crc = GetCRC8(_Text);
    return _Check.size() == 2 && _Check[0] == HEX_SYMBOLS[crc >> 4] && _Check[1] == HEX_SYMBOLS[crc & 0x0F];
}

} // namespace

TScriptedRelayServer::TScriptedRelayServer(TScriptedRelayKind _Kind)
    : m_Work(asio::make_work_guard(m_IoContext)), m_Acceptor(m_IoContext), m_Kind(_Kind) {
    m_Acceptor.open(LoopbackAny.protocol());
    m_Acceptor.bind(LoopbackAny);
    // Port 0 let the system choose; the real number is known once bind is done.
    m_Port = m_Acceptor.local_endpoint().port();
    m_Script = {
        {"SRID=", {std::string("SRSID=") + SessionId}},
        {"SRDEVID=", {std::string("SRDEVSEED=") + FirstSeed + "," + SecondSeed}},
        {"SRCAUTH=", {"SRSTATUS=0"}},
        {"SROPENECHO=CM", {"SRSTATUS=0"}},
        {"CMBR => PERM?", {"CMBR => PERM=A\r\nOK\r\n"}},
        {"SROPEN=ST", {"SRSTATUS=0"}},
    };
    if (m_Kind != srkNeverAccepting) {
        m_Acceptor.listen();
        Accept();
    } else {
        // With a backlog of 0 the one connection that is never accepted fills the queue; every later
        // attempt stays unanswered.
        m_Acceptor.listen(0);
        m_Filler.emplace(m_IoContext);
        m_Filler->connect(m_Acceptor.local_endpoint());
    }
    // Started last: until here the constructor has the script, acceptor and sockets to itself and
    // needs no lock.
    m_Thread = std::thread([this] { m_IoContext.run(); });
}

TScriptedRelayServer::~TScriptedRelayServer() {
    // The work guard keeps run() from returning by itself, so it has to be stopped before the
    // join, and the join must come before the members the handlers use are destroyed.
    m_IoContext.stop();
    m_Thread.join();
}

void TScriptedRelayServer::Answer(const std::string& _Prefix, std::vector<std::string> _Texts) {
    std::scoped_lock lock(m_Mutex);
    m_Script[_Prefix] = std::move(_Texts);
}

void TScriptedRelayServer::Send(const std::string& _Text) {
    SendRaw(BuildRelayFrame(_Text));
}

void TScriptedRelayServer::SendRaw(const std::string& _Bytes) {
    asio::post(m_IoContext, [this, _Bytes] { Write(_Bytes); });
}

void TScriptedRelayServer::Disconnect() {
    asio::post(m_IoContext, [this] {
        if (m_Socket) {
            std::error_code ignored;
            m_Socket->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            m_Socket->close(ignored);
            // Makes pending handlers of this connection see a different socket and stop; Write
            // drops its bytes until the next client.
            m_Socket.reset();
        }
    });
}

std::vector<TRelayLine> TScriptedRelayServer::Journal() const {
    std::scoped_lock lock(m_Mutex);
    return m_Journal;
}

std::vector<std::string> TScriptedRelayServer::Lines(const std::string& _Prefix) const {
    std::vector<std::string> lines;
    for (const TRelayLine& line : Journal()) {
        if (line.Text.starts_with(_Prefix)) {
            lines.push_back(line.Text);
        }
    }
    return lines;
}

int TScriptedRelayServer::Connections() const {
    std::scoped_lock lock(m_Mutex);
    return m_Connections;
}

bool TScriptedRelayServer::WaitUntil(const std::function<bool()>& _Done, std::chrono::milliseconds _Timeout) {
    const auto deadline = std::chrono::steady_clock::now() + _Timeout;
    for (;;) {
        // Taken before _Done is asked, so a line arriving between the question and the wait ends
        // the wait at once. _Done runs without m_Mutex held and may call Journal or Lines.
        const auto generation = m_Changed.Generation();
        if (_Done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        m_Changed.WaitUntil(generation, deadline);
    }
}

void TScriptedRelayServer::Accept() {
    m_Acceptor.async_accept([this](const std::error_code& _Error, asio::ip::tcp::socket _Socket) {
        if (_Error) {
            return;
        }
        if (m_Socket) {
            std::error_code ignored;
            m_Socket->close(ignored);
        }
        m_Socket = std::make_shared<asio::ip::tcp::socket>(std::move(_Socket));
        m_Pending.clear();
        m_Outbox.clear();
        {
            std::scoped_lock lock(m_Mutex);
            ++m_Connections;
        }
        m_Changed.Notify();
        if (m_Kind == srkClosingAtOnce) {
            m_Socket.reset();
        } else {
            Read();
        }
        Accept();
    });
}

void TScriptedRelayServer::Read() {
    // The copy keeps the socket alive until the handler has run, even if m_Socket is reset or
    // replaced meanwhile.
    auto socket = m_Socket;
    socket->async_read_some(asio::buffer(m_ReadBuffer),
                            [this, socket](const std::error_code& _Error, std::size_t _Count) {
                                if (_Error || socket != m_Socket) {
                                    return;
                                }
                                Take(std::string_view(m_ReadBuffer.data(), _Count));
                                Read();
                            });
}

void TScriptedRelayServer::Take(std::string_view _Bytes) {
    m_Pending += _Bytes;
    for (;;) {
        const auto start = m_Pending.find(RelayFrameStart);
        const auto end = m_Pending.find(RelayFrameEnd, start == std::string::npos ? 0 : start);
        if (start == std::string::npos || end == std::string::npos) {
            return;
        }
        const std::string body = m_Pending.substr(start + 1, end - start - 1);
        m_Pending.erase(0, end + 1);
        // The last two characters are the check: a body of 8 gives 6 of text. A body under 2
        // counts as empty text with a wrong check.
        const std::size_t textSize = body.size() < 2 ? 0 : body.size() - 2;
        TRelayLine line{0, body.substr(0, textSize),
                        CheckIsRight(body.substr(0, textSize), body.substr(textSize))};
        {
            std::scoped_lock lock(m_Mutex);
            line.Connection = m_Connections;
            m_Journal.push_back(line);
        }
        m_Changed.Notify();
        Respond(line.Text);
    }
}

void TScriptedRelayServer::Respond(const std::string& _Text) {
    std::vector<std::string> answers;
    {
        std::scoped_lock lock(m_Mutex);
        std::size_t matched = 0;
        for (const auto& [prefix, texts] : m_Script) {
            // The longest match wins whatever the map's order. Two matching prefixes of equal
            // length would be the same key, so ties can't occur; an empty prefix serves as the
            // fallback.
            if (_Text.starts_with(prefix) && prefix.size() >= matched) {
                matched = prefix.size();
                answers = texts;
            }
        }
    }
    for (const std::string& answer : answers) {
        Write(BuildRelayFrame(answer));
    }
}

void TScriptedRelayServer::Write(std::string _Bytes) {
    if (!m_Socket) {
        return;
    }
    m_Outbox.push_back(std::move(_Bytes));
    // One entry means no write is under way; otherwise the running write's handler sends this one
    // in its turn, which keeps answers in order and unmixed.
    if (m_Outbox.size() == 1) {
        WriteNext();
    }
}

void TScriptedRelayServer::WriteNext() {
    auto socket = m_Socket;
    asio::async_write(*socket, asio::buffer(m_Outbox.front()),
                      [this, socket](const std::error_code& _Error, std::size_t) {
                          if (socket != m_Socket) {
                              return;
                          }
                          // Removed after the write has ended, since async_write reads from the
                          // front string until then.
                          m_Outbox.pop_front();
                          if (!_Error && !m_Outbox.empty()) {
                              WriteNext();
                          }
                      });
}

std::uint16_t UnusedLoopbackPort() {
    asio::io_context context;
    asio::ip::tcp::acceptor acceptor(context, LoopbackAny);
    // The acceptor closes on return, which frees the port again.
    return acceptor.local_endpoint().port();
}

bool Eventually(const std::function<bool()>& _Done, std::chrono::milliseconds _Timeout) {
    const auto deadline = std::chrono::steady_clock::now() + _Timeout;
    while (!_Done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
