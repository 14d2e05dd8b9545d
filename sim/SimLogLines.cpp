/*
 * Turns elapsed time into a batch of fixed messages for a caller that polls. Between calls,
 * m_NextDue holds the schedule and m_Sent the place in the rotation.
 */
#include "sim/SimLogLines.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 6> MESSAGES = {
    "GSM: registered, home network", "GSM: signal quality checked", "GPRS: relay server link alive",
    "IN1: state unchanged",          "SYS: supply voltage 12.1 V",  "SYS: watchdog ok",
};

} // namespace

std::vector<std::string> TSimLogLines::Due(std::chrono::steady_clock::time_point _Now) {
    std::vector<std::string> lines;
    if (m_Interval.count() <= 0) {
        return lines;
    }
    if (!m_NextDue) {
        m_NextDue = _Now + m_Interval;
        return lines;
    }
    while (*m_NextDue <= _Now && lines.size() < MAX_BURST) {
        lines.emplace_back(MESSAGES[m_Sent++ % MESSAGES.size()]);
        *m_NextDue += m_Interval;
    }
    // Still behind after a full burst: the rest of the backlog is dropped and the schedule
    // restarts from now.
    if (*m_NextDue <= _Now) {
        m_NextDue = _Now + m_Interval;
    }
    return lines;
}
