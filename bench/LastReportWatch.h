#pragma once

#include "sim/SimulatedHidDevice.h"

#include <atomic>
#include <chrono>
#include <thread>

// When the simulated device last handed an input report to its host, the report socket server that sends
// it on at once: the time the module's last answer left. The device tells no one, so a thread of this
// watch looks at its report count every PollPeriod.
class TLastReportWatch {
public:
    using TClock = std::chrono::steady_clock;
    static constexpr std::chrono::microseconds PollPeriod{100};

    explicit TLastReportWatch(const TSimulatedHIDDevice& _Device);

    // The time of the last report seen; the watch's start when none was.
    TClock::time_point Last() const { return TClock::time_point(TClock::duration(m_Last.load())); }

private:
    void Watch(std::stop_token _Stop);

    const TSimulatedHIDDevice& m_Device;
    std::atomic<TClock::rep> m_Last;
    std::jthread m_Thread; // last: it uses the fields above
};
