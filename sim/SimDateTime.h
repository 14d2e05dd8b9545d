#pragma once

#include "common/Clock.h"

#include <optional>
#include <string>
#include <string_view>

// Date-times as the module writes them, "yyyy.mm.dd. hh:nn:ss" (2024.03.01. 00:00:00), in the module's
// own time, which the simulator keeps as UTC. Years before 1970 or after 2199 are not read.
std::optional<TDateTime> ParseModuleDateTime(std::string_view _Text);
std::string FormatModuleDateTime(TDateTime _Time);
