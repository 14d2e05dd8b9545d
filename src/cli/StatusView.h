#pragma once

#include "business/ModuleStatus.h"

#include <nlohmann/json.hpp>
#include <string>

// The module's status in words, as the state window shows it: inputs closed or open and whether that
// is their active state, relays on or off, the signal quality as bars and its value, the firmware, the
// SIM identifier and the clock.
class TStatusView {
public:
    explicit TStatusView(TModuleStatus _Status);

    std::string Text() const;
    nlohmann::ordered_json Json() const;

private:
    TModuleStatus m_Status;
};
