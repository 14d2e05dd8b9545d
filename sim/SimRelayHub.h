#pragma once

#include "sim/ModuleSimulator.h"
#include "sim/RelaySimOptions.h"
#include "sim/SimRelayJournal.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <string_view>

// The two seeds of one log-in's challenge.
struct TSimRelaySeeds {
    std::string First;
    std::string Second;
};

// What the connections of one relay server share: the modules by SIM identifier, the sessions handed
// out, the numbering of connections and command-stream lines, the journal. All members may be called from
// any thread; the modules must outlive the hub.
class TSimRelayHub {
public:
    static constexpr std::size_t SEED_SIZE = 8;

    // Throws std::invalid_argument for a fixed seed that is not 8 characters long.
    explicit TSimRelayHub(TRelaySimOptions _Options);

    const TRelaySimOptions& Options() const { return m_Options; }
    TSimRelayJournal& Journal() { return m_Journal; }
    const TSimRelayJournal& Journal() const { return m_Journal; }

    void AddModule(std::string _SimId, TModuleSimulator& _Module);
    TModuleSimulator* FindModule(std::string_view _SimId) const;
    // The session an identification that names _Requested belongs to: the same one when the server handed
    // it out before, a new one otherwise ("00000000" names none).
    std::string SessionFor(std::string_view _Requested);
    TSimRelaySeeds NextSeeds();
    std::uint64_t NextConnection() { return ++m_Connections; }
    std::uint64_t NextCommandLine() { return ++m_CommandLines; }
    // From now on the _Count-th command-stream line still reaches the module, but the connection ends
    // instead of its answer, as DropAfterCommandLine does for a number fixed in advance.
    void DropAfterCommandLineFromNow(std::uint64_t _Count) { m_DropAt = m_CommandLines + _Count; }
    // Whether the answer to command-stream line _Number is dropped with the connection.
    bool DropsAfter(std::uint64_t _Number) const {
        return _Number == m_Options.DropAfterCommandLine || _Number == m_DropAt;
    }

private:
    std::string MakeSeed();

    const TRelaySimOptions m_Options;
    TSimRelayJournal m_Journal;
    mutable std::mutex m_ModulesMutex;
    std::map<std::string, TModuleSimulator*, std::less<>> m_Modules;
    std::mutex m_SessionsMutex; // guards the sessions and the seed generator
    std::set<std::string, std::less<>> m_Sessions;
    std::mt19937 m_Random;
    std::atomic<std::uint64_t> m_Connections{0};
    std::atomic<std::uint64_t> m_CommandLines{0};
    std::atomic<std::uint64_t> m_DropAt{0};
};
