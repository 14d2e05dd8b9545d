#pragma once

#include <string>
#include <vector>

class TConfigurationFile;

// A relay connection the user made: where, which module, and the name the user gave it. Never the
// password.
struct TRecentRelay {
    std::string Server;
    std::string Port;
    std::string SimIdentifier;
    std::string Name;
};

// The relay connections used, most recent first, kept in the configuration file's RecentRelays section
// (nothing is kept without the file).
class TRecentRelays {
public:
    static constexpr std::size_t Limit = 10;

    explicit TRecentRelays(const TConfigurationFile& _Configuration);

    std::vector<TRecentRelay> Load() const;
    // Puts the connection first; an earlier entry of the same server, port and SIM identifier goes.
    void Remember(const TRecentRelay& _Relay) const;

private:
    const TConfigurationFile& m_Configuration;
};
