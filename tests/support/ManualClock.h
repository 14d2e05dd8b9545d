#pragma once

#include "common/Clock.h"

#include <atomic>

// A clock that stands still until the test moves it; safe to move from one thread while others read it.
class TManualClock final : public TClock {
public:
    explicit TManualClock(TDateTime _Start) : m_Ticks(_Start.time_since_epoch().count()) {}

    TDateTime Now() const override { return TDateTime(TDateTime::duration(m_Ticks.load())); }
    void Set(TDateTime _Time) { m_Ticks = _Time.time_since_epoch().count(); }
    template <class Duration>
    void Advance(Duration _Step) {
        m_Ticks += std::chrono::duration_cast<TDateTime::duration>(_Step).count();
    }

private:
    std::atomic<TDateTime::rep> m_Ticks;
};

// A point in local time, as the logger and the file names see it.
TDateTime LocalDateTime(int _Year, int _Month, int _Day, int _Hour, int _Minute, int _Second,
                        int _Millisecond = 0);
