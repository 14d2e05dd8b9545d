/*
 * Polls the device's report count on its own thread and stores the time of each change as a clock
 * tick count, which an atomic can hold for Last to read.
 */
#include "LastReportWatch.h"

TLastReportWatch::TLastReportWatch(const TSimulatedHIDDevice& _Device)
    : m_Device(_Device), m_Last(TClock::now().time_since_epoch().count()),
      m_Thread([this](std::stop_token _Stop) { Watch(_Stop); }) {}

void TLastReportWatch::Watch(std::stop_token _Stop) {
    // Reports sent before the thread starts are the baseline and do not count as seen.
    std::uint64_t seen = m_Device.OutboundReports();
    while (!_Stop.stop_requested()) {
        std::this_thread::sleep_for(PollPeriod);
        if (const std::uint64_t count = m_Device.OutboundReports(); count != seen) {
            seen = count;
            m_Last = TClock::now().time_since_epoch().count();
        }
    }
}
