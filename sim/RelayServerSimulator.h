#pragma once

#include "sim/ModuleSimulator.h"
#include "sim/RelaySimOptions.h"
#include "sim/SimOptions.h"
#include "sim/SimRelayHub.h"
#include "sim/SimRelayJournal.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TSimRelaySession;

// The maker's relay server as the tool sees it, on the loopback address: it runs the log-in against the
// simulated modules by their SIM identifier, carries the command stream to a module's channel 6 and the
// status stream to its channel 4, and answers keep-alives. Any number of clients at once, on one I/O
// thread of its own. The modules must outlive the server.
class TRelayServerSimulator {
public:
    // Listens at once on 127.0.0.1:_Port, 0 for a port the system picks. Throws std::system_error when the
    // port cannot be had and std::invalid_argument for a fixed seed that is not 8 characters long.
    explicit TRelayServerSimulator(std::uint16_t _Port = 0, TRelaySimOptions _Options = {});
    ~TRelayServerSimulator();
    TRelayServerSimulator(const TRelayServerSimulator&) = delete;
    TRelayServerSimulator& operator=(const TRelayServerSimulator&) = delete;

    // Serves _Module under _SimId from now on; callable from any thread.
    void AddModule(std::string _SimId, TModuleSimulator& _Module);
    // Serves _Module under the SIM identifier of the options it was made with.
    void AddModule(const TModuleSimOptions& _ModuleOptions, TModuleSimulator& _Module);
    // The _Count-th command-stream line from now on reaches the module; its answer is never sent, the
    // connection ends instead. Callable from any thread.
    void DropAfterCommandLineFromNow(std::uint64_t _Count) { m_Hub.DropAfterCommandLineFromNow(_Count); }
    // Closes every connection and the listening socket; callable from any thread but the server's own.
    void Stop();

    std::uint16_t Port() const { return m_Port; }
    std::vector<TRelaySimJournalEntry> Journal() const { return m_Hub.Journal().Entries(); }

private:
    void Accept();
    void Welcome(asio::ip::tcp::socket _Socket);
    void Shutdown();

    TSimRelayHub m_Hub;
    asio::io_context m_Io;
    asio::ip::tcp::acceptor m_Acceptor;
    std::uint16_t m_Port = 0;
    std::vector<std::weak_ptr<TSimRelaySession>> m_Sessions; // the I/O thread's own
    std::mutex m_StopMutex;                                  // serialises Stop
    std::thread m_Thread;
};
