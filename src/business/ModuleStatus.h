#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The module's status as its status records tell it: each record is KEY=VALUE (the braces gone), and
// the latest value of each key counts. The four inputs with their contact types and levels, the two
// relay outputs, the GSM signal quality, the firmware version, the SIM identifier and the clock; what
// they mean is decided here, once, for every front end.
class TModuleStatus {
public:
    static constexpr int Inputs = 4;
    static constexpr int Relays = 2;
    static constexpr int MaxSignal = 4;

    struct TInput {
        std::string Contact; // "NO" or "NC" as sent under INnS; empty while unknown
        std::string Level;   // "0" or "1" as sent under INnV; empty while unknown

        // The level "0" means a closed contact, "1" an open one; nullopt for anything else.
        std::optional<bool> Closed() const;
        // A normally closed input is active at level "1", any other at level "0".
        bool Active() const;
        // Active with its contact type known, "NO" or "NC".
        bool ActiveByItsContact() const;
    };

    enum TChange { scIgnored, scSame, scChanged };

    // A record's key and value, split at its first "="; nullopt for a record without one, which carries
    // nothing.
    static std::optional<std::pair<std::string, std::string>> Split(const std::string& _Record);

    // Takes one record: scIgnored for one without "=", scSame when its key had this value already.
    // Unknown keys are kept among the records and mean nothing.
    TChange Apply(const std::string& _Record);

    // _Number 1 to Inputs.
    const TInput& Input(int _Number) const;
    // _Number 1 to Relays: the value as sent, and whether it is on ("1") or off ("0"); nullopt for
    // anything else.
    const std::string& Relay(int _Number) const;
    std::optional<bool> RelayOn(int _Number) const;
    // The signal quality as sent, and as a number when it is one of "0" to "4".
    const std::string& SignalValue() const { return Value("RFP"); }
    std::optional<int> Signal() const;
    const std::string& Firmware() const { return Value("FWv"); }
    const std::string& SimIdentifier() const { return Value("DID"); }
    const std::string& Clock() const { return Value("DTS"); }

    // Whether a record of the key has come.
    bool Has(const std::string& _Key) const;
    // The latest value of a key, empty when none came.
    const std::string& Value(const std::string& _Key) const;
    // Every key with its latest value, in the order the keys first came.
    const std::vector<std::pair<std::string, std::string>>& Records() const { return m_Records; }

private:
    std::vector<std::pair<std::string, std::string>> m_Records;
    std::array<TInput, Inputs> m_Inputs;
    std::array<std::string, Relays> m_Relays;
};
