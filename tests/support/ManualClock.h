#pragma once

#include "common/Clock.h"

#include <atomic>
#include <mutex>
#include <set>

// A clock that stands still until the test moves it; safe to move from one thread while others read it
// or wait on it. Moving it wakes every waiter.
class TManualClock final : public TClock {
public:
    explicit TManualClock(TDateTime _Start) : m_Ticks(_Start.time_since_epoch().count()) {}

    TDateTime Now() const override { return TDateTime(TDateTime::duration(m_Ticks.load())); }
    void WaitUntil(TWakeSignal& _Signal, std::uint64_t _Generation, TDateTime _Deadline) const override;
    void Set(TDateTime _Time) {
        m_Ticks = _Time.time_since_epoch().count();
        WakeWaiters();
    }
    template <class Duration>
    void Advance(Duration _Step) {
        m_Ticks += std::chrono::duration_cast<TDateTime::duration>(_Step).count();
        WakeWaiters();
    }

private:
    void WakeWaiters() const;

    std::atomic<TDateTime::rep> m_Ticks;
    mutable std::mutex m_WaitersMutex; // guards m_Waiters
    mutable std::multiset<TWakeSignal*> m_Waiters;
};

// A point in local time, as the logger and the file names see it.
TDateTime LocalDateTime(int _Year, int _Month, int _Day, int _Hour, int _Minute, int _Second,
                        int _Millisecond = 0);
