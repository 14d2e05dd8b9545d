#pragma once

#include "common/TextMessage.h"

#include <optional>
#include <string>

// The last N days of events, N counted back from today: N is a whole number from 0 to MaxEventDays, so
// that the first day is a real date the module can be asked for.
inline constexpr int MaxEventDays = 36500;

// N read from a text (spaces around it allowed); none when the text is not such a number.
std::optional<int> ParseEventDays(const std::string& _Text);
// Why the text cannot be taken as N; none when it can.
std::optional<TTextMessage> EventDaysFault(const std::string& _Text);
