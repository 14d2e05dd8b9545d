/*
 * Keeps named relay connections in the configuration file and turns one of them into connection
 * options. ProfileCommand sends the second command word on to Add, List or Delete, which work on
 * the file through TRecentRelays. Add and Delete first ask CheckStore whether the file can keep
 * profiles, while List goes straight to loading. UseProfile goes the other way: it finds a profile
 * by name, checks it as a relay target and fills in _Options, so it has to run before those
 * options are used to connect.
 */
#include "cli/ProfileCommand.h"

#include "app/ConfigurationFile.h"
#include "app/RecentRelays.h"
#include "business/RelayTarget.h"
#include "cli/CliPrint.h"
#include "cli/CliSession.h"
#include "common/TextMessage.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

// A colon in the server marks an IPv6 address, which needs brackets to keep its own colons apart
// from the port's: ::1 with port 5000 gives [::1]:5000, while relay with port 5000 gives
// relay:5000.
std::string Address(const TRecentRelay& _Relay) {
    const bool ipv6 = _Relay.Server.find(':') != std::string::npos;
    return (ipv6 ? "[" + _Relay.Server + "]" : _Relay.Server) + ":" + _Relay.Port;
}

bool HasControlCharacter(const std::string& _Text) {
    // The lambda takes an unsigned char so that bytes from 0x80 up, as in UTF-8 text, do not turn
    // negative and count as below 0x20. Names with accented letters therefore pass, while a tab, a
    // line break or DEL does not.
    return std::any_of(_Text.begin(), _Text.end(), [](unsigned char _C) { return _C < 0x20 || _C == 0x7F; });
}

// Profiles are kept in the configuration file only, which the program never makes from nothing.
int CheckStore(const TConfigurationFile& _Configuration) {
    // A problem in reading is told first and gives ceBadFile; a file that is simply absent gives
    // ceFailed.
    if (const std::string problem = _Configuration.ReadProblem(); !problem.empty()) {
        std::cerr << "remoter-cli: profile: " << problem << '\n';
        return ceBadFile;
    }
    if (!_Configuration.Exists()) {
        std::cerr << "remoter-cli: profile: there is no configuration file " << _Configuration.FileName()
                  << " to keep profiles in (the installer puts one there; an empty file will do)\n";
        return ceFailed;
    }
    return ceDone;
}

int Add(const TCliOptions& _Options, const TConfigurationFile& _Configuration) {
    const std::string& name = _Options.Arguments[0];
    if (_Options.Connection != ccTCP) {
        std::cerr
            << "remoter-cli: profile add: needs --tcp HOST[:PORT] and --sim ID\nsee remoter-cli profile add "
               "--help\n";
        return ceUsage;
    }
    // The relay target itself was checked with the options.
    if (name.empty() || HasControlCharacter(name)) {
        std::cerr << "remoter-cli: profile add: a name is text of one line\n";
        return ceUsage;
    }
    if (const int exit = CheckStore(_Configuration)) {
        return exit;
    }
    const TRecentRelays relays(_Configuration);
    // A name has to be unique, since deleting a profile and --profile pick the connection by its
    // name alone.
    if (relays.Find(name)) {
        std::cerr << "remoter-cli: profile add: there is a profile " << name << " already ('profile delete "
                  << name << "' first)\n";
        return ceUsage;
    }
    const TRecentRelay relay{_Options.Host, std::to_string(_Options.Port), _Options.SimIdentifier, name};
    // Remembering one more connection may push out the oldest, which comes back here so that it
    // can be told. The profile was added all the same, so the notice follows the success message
    // and the exit code stays 0.
    const std::optional<TRecentRelay> dropped = relays.Remember(relay);
    Done(_Options, "added profile " + name + ": SIM " + relay.SimIdentifier + " through " + Address(relay));
    if (dropped) {
        std::cerr << "remoter-cli: profile add: " << TRecentRelays::Limit
                  << " connections are kept; the oldest went: "
                  << (dropped->Name.empty() ? "" : dropped->Name + ", ") << "SIM " << dropped->SimIdentifier
                  << " through " << Address(*dropped) << '\n';
    }
    return ceDone;
}

int List(const TCliOptions& _Options, const TConfigurationFile& _Configuration) {
    const std::vector<TRecentRelay> relays = TRecentRelays(_Configuration).Load();
    if (_Options.Json) {
        nlohmann::ordered_json json = nlohmann::ordered_json::array();
        for (const TRecentRelay& relay : relays) {
            unsigned port = 0;
            // Port is kept as text. "5000" is listed as the number 5000, and text that does not
            // start with a digit leaves port at 0, so a damaged entry is still listed.
            std::from_chars(relay.Port.data(), relay.Port.data() + relay.Port.size(), port);
            json.push_back({{"name", relay.Name},
                            {"server", relay.Server},
                            {"port", port},
                            {"sim", relay.SimIdentifier}});
        }
        Print(_Options, json, {}, "profiles");
        return ceDone;
    }
    // 4 is the length of NAME. It also leaves room for the "-" of an unnamed connection, so width
    // - name.size() below cannot wrap around.
    std::size_t width = 4;
    for (const TRecentRelay& relay : relays) {
        width = std::max(width, relay.Name.size());
    }
    if (relays.empty()) {
        if (!_Options.Quiet) {
            std::cerr << "remoter-cli: no profiles (profile add NAME --tcp HOST[:PORT] --sim ID)\n";
        }
        return ceDone;
    }
    std::cout << std::string("NAME") + std::string(width - 4, ' ')
              << "  SIM                   RELAY SERVER\n";
    for (const TRecentRelay& relay : relays) {
        const std::string name = relay.Name.empty() ? "-" : relay.Name;
        std::string sim = relay.SimIdentifier;
        // Pads the identifier to 20 columns but never cuts it: one of 15 characters gets 5 blanks,
        // and one of 22 stays whole and pushes the address to the right.
        sim.resize(std::max<std::size_t>(sim.size(), 20), ' ');
        std::cout << name << std::string(width - name.size(), ' ') << "  " << sim << "  " << Address(relay)
                  << '\n';
    }
    return ceDone;
}

int Delete(const TCliOptions& _Options, const TConfigurationFile& _Configuration) {
    const std::string& name = _Options.Arguments[0];
    if (const int exit = CheckStore(_Configuration)) {
        return exit;
    }
    // Forget answers false when nothing has that name, which makes a mistyped name an error and
    // not a silent success.
    if (!TRecentRelays(_Configuration).Forget(name)) {
        std::cerr << "remoter-cli: profile delete: no profile " << name
                  << " (see remoter-cli profile list)\n";
        return ceUsage;
    }
    return Done(_Options, "deleted profile " + name);
}

} // namespace

int ProfileCommand(const TCliOptions& _Options, const TConfigurationFile& _Configuration) {
    const std::string& command = _Options.Command[1];
    if (command == "add") {
        return Add(_Options, _Configuration);
    }
    if (command == "list") {
        return List(_Options, _Configuration);
    }
    // Any second word other than add and list lands here, so the command words must have been
    // checked before this call.
    return Delete(_Options, _Configuration);
}

int UseProfile(TCliOptions& _Options, const TConfigurationFile& _Configuration) {
    const std::optional<TRecentRelay> relay = TRecentRelays(_Configuration).Find(_Options.Profile);
    if (!relay) {
        std::cerr << "remoter-cli: no profile " << _Options.Profile << " (see remoter-cli profile list)\n";
        return ceUsage;
    }
    // A profile kept in the file is judged as a relay target typed in.
    const TRelayTarget target(relay->Server, relay->Port, relay->SimIdentifier);
    if (const std::vector<TRelayTarget::TFault> faults = target.Check(); !faults.empty()) {
        std::cerr << "remoter-cli: profile " << _Options.Profile << " in " << _Configuration.FileName()
                  << " (" << Address(*relay) << "): ";
        for (std::size_t i = 0; i < faults.size(); ++i) {
            std::cerr << (i == 0 ? "" : " ") << RenderMessage(faults[i].Message);
        }
        std::cerr << '\n';
        return ceBadFile;
    }
    // _Options is changed only from here on, after the checks, so a failure leaves it as it was.
    // The port is dereferenced only once Check has found no fault.
    _Options.Connection = ccTCP;
    _Options.Host = relay->Server;
    _Options.Port = *target.Port();
    _Options.SimIdentifier = relay->SimIdentifier;
    return ceDone;
}
