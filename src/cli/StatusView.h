#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

// The module's status records in words, as the state window shows them: inputs closed or open and
// whether that is their active state, relays on or off, the signal quality as bars and its value, the
// firmware, the SIM identifier and the clock.
class TStatusView {
public:
    explicit TStatusView(std::map<std::string, std::string> _Records);

    std::string Text() const;
    nlohmann::ordered_json Json() const;

private:
    std::string Record(const std::string& _Key) const;

    std::map<std::string, std::string> m_Records;
};
