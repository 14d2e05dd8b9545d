#pragma once

#include "common/Logger.h"

#include <string_view>

// Writes a debug line about the traffic on the link. The text is put together only when debug lines are
// written, so that a busy link costs no formatting when they are not.
template <class TMakeText>
void LogTraffic(std::string_view _Sender, TMakeText _MakeText) {
    if (AppLogOn(ltDebug)) {
        AppLog(ltDebug, _Sender, _MakeText());
    }
}
