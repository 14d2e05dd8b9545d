/*
 * Builds a progress line by trial: it joins the optional parts into a tail, gives the bar what is
 * left of the row, and drops the last part until the bar is wide enough. With no part left, the
 * name is cut to fit the percentage.
 */
#include "cli/ProgressLine.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int MinimumBar = 10;
constexpr int MaximumBar = 50;

std::string Rate(double _PerSecond) {
    char text[32];
    std::snprintf(text, sizeof text, _PerSecond < 10 ? "%.1f/s" : "%.0f/s", _PerSecond);
    return text;
}

// 3725 s reads 1:02:05 left, 125 s reads 2:05 left.
std::string Duration(int _Seconds) {
    char text[32];
    if (_Seconds >= 3600) {
        std::snprintf(text, sizeof text, "%d:%02d:%02d left", _Seconds / 3600, _Seconds / 60 % 60,
                      _Seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%d:%02d left", _Seconds / 60, _Seconds % 60);
    }
    return text;
}

std::string Bar(int _Done, int _Total, int _Width) {
    // Multiplied as long long, since done times width can exceed an int. Rounded down, so the bar
    // is full only at the total.
    const int filled = static_cast<int>(static_cast<long long>(_Done) * _Width / _Total);
    return " [" + std::string(filled, '#') + std::string(_Width - filled, '.') + "]";
}

} // namespace

std::string FormatProgressLine(const TProgressLine& _Line, int _Width) {
    const int room = std::max(_Width - 1, 1);
    const int total = std::max(_Line.Total, 1);
    const int done = std::clamp(_Line.Index, 0, total);
    const std::string percent = " " + std::to_string(static_cast<long long>(done) * 100 / total) + "%";
    // The parts after the percentage, in the order a narrow line gives them up (last first).
    std::vector<std::string> parts{" " + std::to_string(done) + "/" + std::to_string(total)};
    if (_Line.PerSecond && *_Line.PerSecond > 0) {
        parts.push_back(" " + Rate(*_Line.PerSecond));
        if (_Line.SecondsLeft && done < total) {
            parts.push_back(" " + Duration(*_Line.SecondsLeft));
        }
    }
    for (;;) {
        std::string tail = percent;
        for (const std::string& part : parts) {
            tail += part;
        }
        // The 3 are the bar's space and brackets. For 30/120 without a rate, a 10-letter name and
        // width 40: 39 - (10 + 11) - 3 = 15 cells, 3 of them filled.
        const int bar = std::min(MaximumBar, room - static_cast<int>(_Line.What.size() + tail.size()) - 3);
        if (bar >= MinimumBar) {
            return _Line.What + Bar(done, total, bar) + tail;
        }
        if (parts.empty()) {
            const auto name = static_cast<std::size_t>(std::max(room - static_cast<int>(percent.size()), 0));
            return (_Line.What.substr(0, name) + percent).substr(0, static_cast<std::size_t>(room));
        }
        parts.pop_back();
    }
}
