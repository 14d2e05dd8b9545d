/*
 * Checks a typed relay connection field by field and reports faults as message keys with their
 * arguments, leaving the wording to whoever renders them. Check takes its verdict on the port from
 * Port, so the number handed out and the fault reported cannot disagree.
 */
#include "business/RelayTarget.h"

#include <algorithm>

namespace {

// Taking each byte as unsigned char matters: the bytes of accented UTF-8 letters would be negative
// as signed char and count as control characters.
bool HasControlCharacter(const std::string& _Text) {
    return std::any_of(_Text.begin(), _Text.end(), [](unsigned char _C) { return _C < 0x20 || _C == 0x7F; });
}

// Also refuses the space (0x20), which a SIM identifier may contain but a server address may not.
bool HasBlankOrControl(const std::string& _Text) {
    return std::any_of(_Text.begin(), _Text.end(), [](unsigned char _C) { return _C <= 0x20 || _C == 0x7F; });
}

} // namespace

TRelayTarget::TRelayTarget(std::string _ServerAddress, std::string _Port, std::string _SimIdentifier)
    : m_ServerAddress(std::move(_ServerAddress)), m_Port(std::move(_Port)),
      m_SimIdentifier(std::move(_SimIdentifier)) {}

std::optional<unsigned> TRelayTarget::Port() const {
    // Five digits at most: a longer text is out of range whatever it holds, and never overflows.
    if (m_Port.empty() || m_Port.size() > 5 ||
        !std::all_of(m_Port.begin(), m_Port.end(), [](char _C) { return _C >= '0' && _C <= '9'; })) {
        return std::nullopt;
    }
    const unsigned port = static_cast<unsigned>(std::stoul(m_Port));
    // "65536" and "0" pass the digit test and stop here; "00080" gives 80.
    if (port < LowestPort || port > HighestPort) {
        return std::nullopt;
    }
    return port;
}

std::vector<TRelayTarget::TFault> TRelayTarget::Check() const {
    std::vector<TFault> faults;
    if (m_ServerAddress.empty()) {
        faults.push_back({rfServer, {"TXT_RELAY_SERVER_MISSING", {}}});
    } else if (HasBlankOrControl(m_ServerAddress)) {
        faults.push_back({rfServer, {"TXT_RELAY_SERVER_BLANK", {}}});
    }
    if (!Port()) {
        faults.push_back(
            {rfPort,
             {"TXT_RELAY_PORT_RANGE", {m_Port, std::to_string(LowestPort), std::to_string(HighestPort)}}});
    }
    if (m_SimIdentifier.empty()) {
        faults.push_back({rfSimIdentifier, {"TXT_RELAY_SIM_MISSING", {}}});
    } else if (HasControlCharacter(m_SimIdentifier)) {
        faults.push_back({rfSimIdentifier, {"TXT_RELAY_SIM_ONE_LINE", {}}});
    }
    return faults;
}
