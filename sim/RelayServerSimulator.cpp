/*
 * Accepts loopback connections on one I/O thread and, unless the options refuse them, gives each a
 * session; all sessions share one hub. Each accept handler queues the next accept, which keeps the
 * thread in work. Once that thread runs, only it touches the acceptor and the session list, so
 * stopping posts the closing to it.
 */
#include "sim/RelayServerSimulator.h"

#include "sim/SimRelaySession.h"

#include <algorithm>
#include <asio/ip/address_v4.hpp>
#include <asio/post.hpp>
#include <system_error>

TRelayServerSimulator::TRelayServerSimulator(std::uint16_t _Port, TRelaySimOptions _Options)
    : m_Hub(std::move(_Options)), m_Acceptor(m_Io, {asio::ip::address_v4::loopback(), _Port}),
      m_Port(m_Acceptor.local_endpoint().port()) {
    // Queued before the thread starts, because run() returns at once when it has no work.
    Accept();
    m_Thread = std::thread([this] { m_Io.run(); });
}

TRelayServerSimulator::~TRelayServerSimulator() {
    Stop();
}

void TRelayServerSimulator::AddModule(std::string _SimId, TModuleSimulator& _Module) {
    m_Hub.AddModule(std::move(_SimId), _Module);
}

void TRelayServerSimulator::AddModule(const TModuleSimOptions& _ModuleOptions, TModuleSimulator& _Module) {
    AddModule(_ModuleOptions.SimIdentifier, _Module);
}

// The I/O thread runs out of work, and so ends, once the listening socket and every connection are closed.
void TRelayServerSimulator::Stop() {
    std::scoped_lock lock(m_StopMutex);
    // A repeated call, such as the destructor's after an explicit Stop, ends here.
    if (!m_Thread.joinable()) {
        return;
    }
    asio::post(m_Io, [this] { Shutdown(); });
    m_Thread.join();
}

void TRelayServerSimulator::Accept() {
    m_Acceptor.async_accept([this](std::error_code _Error, asio::ip::tcp::socket _Socket) {
        // Closing the acceptor completes the pending accept with an error; returning here ends the
        // chain, while other errors only lead to the next accept.
        if (!m_Acceptor.is_open()) {
            return;
        }
        if (!_Error) {
            Welcome(std::move(_Socket));
        }
        Accept();
    });
}

void TRelayServerSimulator::Welcome(asio::ip::tcp::socket _Socket) {
    if (m_Hub.Options().Refuse) {
        std::error_code ignored;
        _Socket.close(ignored);
        return;
    }
    // The weak pointers keep no session alive; without this sweep, entries of ended sessions would
    // pile up until shutdown.
    std::erase_if(m_Sessions,
                  [](const std::weak_ptr<TSimRelaySession>& _Session) { return _Session.expired(); });
    const auto session = std::make_shared<TSimRelaySession>(std::move(_Socket), m_Hub);
    m_Sessions.push_back(session);
    session->Start();
}

void TRelayServerSimulator::Shutdown() {
    std::error_code ignored;
    m_Acceptor.close(ignored);
    for (const std::weak_ptr<TSimRelaySession>& session : m_Sessions) {
        if (const auto open = session.lock()) {
            open->Close();
        }
    }
    m_Sessions.clear();
}
