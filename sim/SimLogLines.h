#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The module's own log messages on the log channel, one every interval; none with an interval of 0.
// The count starts at the first call; lines missed by a late call are made up, at most MAX_BURST at once.
class TSimLogLines {
public:
    static constexpr std::size_t MAX_BURST = 16;

    explicit TSimLogLines(std::chrono::milliseconds _Interval) : m_Interval(_Interval) {}

    bool IsOn() const { return m_Interval.count() > 0; }
    // The messages due by _Now, without time stamp or line end.
    std::vector<std::string> Due(std::chrono::steady_clock::time_point _Now);

private:
    std::chrono::milliseconds m_Interval;
    std::optional<std::chrono::steady_clock::time_point> m_NextDue;
    std::size_t m_Sent = 0;
};
