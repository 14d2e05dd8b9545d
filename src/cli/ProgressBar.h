#pragma once

#include "business/BusinessRecords.h"

#include <chrono>
#include <optional>
#include <string>

// Decides what an operation's progress line shows and when it is drawn again. Each job of an operation
// (a step with its own name) announces its own total and counts up to it; the line follows the running
// job, measuring its rate from the job's start once it has run a second. Nothing is drawn before a job
// has announced its total, the line stays as it is while none is announced, and it is redrawn at most
// ten times a second.
class TProgressBar {
public:
    using TClock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds RedrawInterval{100};
    // A rate measured over less than this is noise: it is not shown before.
    static constexpr std::chrono::duration<double> RateSpan{1.0};

    explicit TProgressBar(std::string _What);

    // The line to draw for the progress seen at _Now, or nothing when it is not to be redrawn yet.
    std::optional<std::string> Update(const TOperationProgress& _Progress, TClock::time_point _Now,
                                      int _Width);
    // When a progress seen but not drawn is due, if one is.
    std::optional<TClock::time_point> Pending() const;
    // The closing line of an operation that succeeded: the last job at its total. Nothing when no line
    // was drawn.
    std::optional<std::string> Finish(TClock::time_point _Now, int _Width) const;
    bool Drawn() const { return m_LastDraw.has_value(); }

private:
    std::string Line(int _Index, TClock::time_point _Now, int _Width) const;

    std::string m_What;
    int m_Total = 0;      // the running job's total, 0 before any
    std::string m_Step;   // and its step's name
    int m_Index = 0;      // its furthest position seen
    int m_StartIndex = 0; // its position when its total was first seen
    TClock::time_point m_Start;
    std::optional<TClock::time_point> m_LastDraw;
    bool m_Pending = false;
};
