#pragma once

#include <string>

// One entry of the module's event log, every field exactly as the module sends it.
struct TEvent {
    std::string Time;
    std::string Phone;
    std::string Name;
    std::string Classification;
    std::string Description;
};
