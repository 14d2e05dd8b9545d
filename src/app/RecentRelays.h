#pragma once

#include <optional>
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
// (nothing is kept without the file). The windows offer them to pick from; the command line reaches
// the named ones as profiles.
class TRecentRelays {
public:
    static constexpr std::size_t Limit = 10;

    explicit TRecentRelays(const TConfigurationFile& _Configuration);

    std::vector<TRecentRelay> Load() const;
    // Puts the connection first; an earlier entry of the same server, port and SIM identifier goes. Gives
    // the oldest entry when it had to go to keep the Limit.
    std::optional<TRecentRelay> Remember(const TRecentRelay& _Relay) const;
    // The entry of that name (names compare exactly); none for an empty name.
    std::optional<TRecentRelay> Find(const std::string& _Name) const;
    // Drops the entries of that name; false when there was none.
    bool Forget(const std::string& _Name) const;

private:
    void Store(const std::vector<TRecentRelay>& _Relays) const;

    const TConfigurationFile& m_Configuration;
};
