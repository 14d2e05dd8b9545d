#pragma once

#include "common/TextMessage.h"

#include <optional>
#include <string>
#include <vector>

// A relay connection as a front end takes it from the user, before it is used: the relay server's
// address, its port as typed and the module's SIM identifier. Check says whether it can be used and,
// when not, why, field by field; both front ends refuse what it refuses, with its messages.
class TRelayTarget {
public:
    static constexpr unsigned LowestPort = 1;
    static constexpr unsigned HighestPort = 65535;

    enum TField { rfServer, rfPort, rfSimIdentifier };
    struct TFault {
        TField Field;
        TTextMessage Message;
        bool operator==(const TFault&) const = default;
    };

    TRelayTarget(std::string _ServerAddress, std::string _Port, std::string _SimIdentifier);

    // Every fault, in the order of the fields; empty when the target can be used.
    std::vector<TFault> Check() const;
    // The port as a number, when it is a whole number from LowestPort to HighestPort: digits only, no
    // sign, no blanks.
    std::optional<unsigned> Port() const;

    const std::string& ServerAddress() const { return m_ServerAddress; }
    const std::string& SimIdentifier() const { return m_SimIdentifier; }

private:
    std::string m_ServerAddress;
    std::string m_Port;
    std::string m_SimIdentifier;
};
