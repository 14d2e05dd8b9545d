#pragma once

#include "common/Clock.h"

#include <string>
#include <string_view>

// _Time in UTC, written by _Format: %Y is the year in four digits, %m %d %H %M %S the month, day, hour,
// minute and second in two, %% a percent sign; everything else is copied. Fractions of a second are cut
// off, never rounded.
std::string FormatUtcTime(TDateTime _Time, std::string_view _Format);
