/*
 * Lets a test decide when a timed wait ends: a waiter parks with no real-time limit, and moving
 * the clock notifies it to look again.
 */
#include "support/ManualClock.h"

#include <ctime>

// Registered before the time is looked at, so that a move in between ends the wait.
void TManualClock::WaitUntil(TWakeSignal& _Signal, std::uint64_t _Generation, TDateTime _Deadline) const {
    {
        std::scoped_lock lock(m_WaitersMutex);
        m_Waiters.insert(&_Signal);
    }
    if (Now() < _Deadline) {
        _Signal.WaitUntil(_Generation, std::chrono::steady_clock::time_point::max());
    }
    std::scoped_lock lock(m_WaitersMutex);
    // Erased by iterator, so one entry goes; the same signal may be registered by several waits at
    // once.
    m_Waiters.erase(m_Waiters.find(&_Signal));
}

void TManualClock::WakeWaiters() const {
    std::scoped_lock lock(m_WaitersMutex);
    for (TWakeSignal* signal : m_Waiters) {
        signal->Notify();
    }
}

TDateTime LocalDateTime(int _Year, int _Month, int _Day, int _Hour, int _Minute, int _Second,
                        int _Millisecond) {
    std::tm local{};
    local.tm_year = _Year - 1900;
    local.tm_mon = _Month - 1;
    local.tm_mday = _Day;
    local.tm_hour = _Hour;
    local.tm_min = _Minute;
    local.tm_sec = _Second;
    // Lets mktime find out whether daylight saving applies on that date.
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local)) +
           std::chrono::milliseconds(_Millisecond);
}
