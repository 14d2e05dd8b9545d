/*
 * Folds progress readings into the state of the running job and gives back a line when one is due.
 * A change that comes too soon after the last drawing stays in m_Pending; Pending tells the caller
 * when to call Update again for it. Finish needs an earlier drawing and changes nothing.
 */
#include "cli/ProgressBar.h"

#include "cli/ProgressLine.h"

#include <algorithm>
#include <cmath>

TProgressBar::TProgressBar(std::string _What) : m_What(std::move(_What)) {}

std::optional<std::string> TProgressBar::Update(const TOperationProgress& _Progress, TClock::time_point _Now,
                                                int _Width) {
    if (_Progress.Total <= 0) {
        return std::nullopt;
    }
    // A new total or step name is a new job: position and clock restart, so the rate never mixes
    // two jobs.
    if (_Progress.Total != m_Total || _Progress.Text != m_Step) {
        m_Total = _Progress.Total;
        m_Step = _Progress.Text;
        m_Index = m_StartIndex = _Progress.Index;
        m_Start = _Now;
        m_Pending = true;
    }
    // A job hides its progress by zeroing the position and then the total: the position seen between
    // the two is not a step back.
    if (_Progress.Index > m_Index) {
        m_Index = _Progress.Index;
        m_Pending = true;
    }
    if (!m_Pending || (m_LastDraw && _Now < *m_LastDraw + RedrawInterval)) {
        return std::nullopt;
    }
    m_Pending = false;
    m_LastDraw = _Now;
    return Line(m_Index, _Now, _Width);
}

std::optional<TProgressBar::TClock::time_point> TProgressBar::Pending() const {
    if (!m_Pending || !m_LastDraw) {
        return std::nullopt;
    }
    return *m_LastDraw + RedrawInterval;
}

std::optional<std::string> TProgressBar::Finish(TClock::time_point _Now, int _Width) const {
    if (!m_LastDraw) {
        return std::nullopt;
    }
    return Line(m_Total, _Now, _Width);
}

std::string TProgressBar::Line(int _Index, TClock::time_point _Now, int _Width) const {
    TProgressLine line{m_What, _Index, m_Total, std::nullopt, std::nullopt};
    const double seconds = std::chrono::duration<double>(_Now - m_Start).count();
    if (seconds >= RateSpan.count() && _Index > m_StartIndex) {
        // Counted from where the job was first seen: from 20 to 50 in 3 s is 10 a second, and a
        // total of 120 leaves 7 s.
        const double perSecond = (_Index - m_StartIndex) / seconds;
        line.PerSecond = perSecond;
        // Bounded so that a stalled crawl's estimate stays an int.
        line.SecondsLeft = static_cast<int>(std::min(std::ceil((m_Total - _Index) / perSecond), 1e9));
    }
    return FormatProgressLine(line, _Width);
}
