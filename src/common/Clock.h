#pragma once

#include <chrono>
#include <memory>

using TDateTime = std::chrono::system_clock::time_point;

// The wall clock, replaceable in tests.
class TClock {
public:
    virtual ~TClock() = default;
    virtual TDateTime Now() const = 0;
};

class TSystemClock final : public TClock {
public:
    TDateTime Now() const override { return std::chrono::system_clock::now(); }

    static std::shared_ptr<const TClock> Instance() {
        static const auto clock = std::make_shared<const TSystemClock>();
        return clock;
    }
};
