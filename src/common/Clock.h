#pragma once

#include "common/WakeSignal.h"

#include <chrono>
#include <cstdint>
#include <memory>

using TDateTime = std::chrono::system_clock::time_point;

// The wall clock, replaceable in tests.
class TClock {
public:
    virtual ~TClock() = default;
    virtual TDateTime Now() const = 0;
    // Waits until _Signal has a notification newer than _Generation or this clock reads _Deadline
    // (TDateTime::max(): no deadline). A clock that a test moves by hand ends the wait when it moves, so
    // that the waiter looks at the time again.
    virtual void WaitUntil(TWakeSignal& _Signal, std::uint64_t _Generation, TDateTime _Deadline) const {
        if (_Deadline == TDateTime::max()) {
            _Signal.WaitUntil(_Generation, std::chrono::steady_clock::time_point::max());
        } else {
            _Signal.WaitUntil(_Generation, _Deadline);
        }
    }
};

class TSystemClock final : public TClock {
public:
    TDateTime Now() const override { return std::chrono::system_clock::now(); }

    static std::shared_ptr<const TClock> Instance() {
        static const auto clock = std::make_shared<const TSystemClock>();
        return clock;
    }
};
