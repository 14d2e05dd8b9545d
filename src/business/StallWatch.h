#pragma once

#include "business/BusinessRecords.h"

#include <chrono>

// Tells when a running operation has made no progress for too long: progress is any change of its
// position, its count or its step's name, each of which moves as the module's answers arrive.
class TStallWatch {
public:
    using TClock = std::chrono::steady_clock;

    TStallWatch(std::chrono::milliseconds _Limit, TClock::time_point _Now);

    // Notes the progress seen at _Now.
    void Note(const TOperationProgress& _Progress, TClock::time_point _Now);
    // When the operation counts as stalled unless it moves before.
    TClock::time_point Deadline() const { return m_LastChange + m_Limit; }
    bool Stalled(TClock::time_point _Now) const { return _Now >= Deadline(); }

private:
    std::chrono::milliseconds m_Limit;
    TClock::time_point m_LastChange;
    TOperationProgress m_Seen;
};
