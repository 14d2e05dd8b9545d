/*
 * Restarts the stall clock when a progress report differs from the last one seen; a repeated
 * report leaves the deadline alone.
 */
#include "business/StallWatch.h"

TStallWatch::TStallWatch(std::chrono::milliseconds _Limit, TClock::time_point _Now)
    : m_Limit(_Limit), m_LastChange(_Now) {}

void TStallWatch::Note(const TOperationProgress& _Progress, TClock::time_point _Now) {
    if (_Progress.Index != m_Seen.Index || _Progress.Total != m_Seen.Total || _Progress.Text != m_Seen.Text) {
        m_Seen = _Progress;
        m_LastChange = _Now;
    }
}
