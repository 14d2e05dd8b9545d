#pragma once

#include <optional>
#include <string>

// What one drawing of an operation's progress line shows.
struct TProgressLine {
    std::string What;                // the operation, as the command names it
    int Index = 0;                   // the items done
    int Total = 0;                   // the items the running job announced; above 0
    std::optional<double> PerSecond; // items a second, once measured
    std::optional<int> SecondsLeft;  // at that rate, while items remain
};

// The line in at most _Width - 1 columns, so that the terminal never wraps it: the name, a bar that
// takes the room left, the percentage, the count, the rate and the time left. A narrow terminal loses
// the time left, then the rate, then the count, then the bar, and last the end of the name.
std::string FormatProgressLine(const TProgressLine& _Line, int _Width);
