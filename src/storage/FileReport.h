#pragma once

#include "common/TextMessage.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A line of a file that a reader passed over, 1-based, and why.
struct TSkippedLine {
    std::size_t Line;
    TTextMessage Reason;
};

// The outcome of reading or writing one file. A reader that succeeds may still have skipped lines; a
// reader or writer that fails has changed nothing and says why in Reasons.
struct TFileReport {
    static constexpr std::size_t MaxListedLines = 100;

    bool Success = true;
    // Every line the reader passed over; the first MaxListedLines of them are listed.
    std::size_t SkippedCount = 0;
    std::vector<TSkippedLine> SkippedLines;
    // What a writer that succeeded left out of the file, each named, because the file cannot hold it.
    std::vector<std::string> LeftOut;
    // Why the file was refused or could not be written, for each front end to render: the reader's or
    // writer's own failure first, then what a rule above it found.
    std::vector<TTextMessage> Reasons;
};

// Why the file was refused, in the current language: each reason, separated by "; ".
std::string ReportError(const TFileReport& _Report);

// Counts a skipped line and, while the list is not full, lists it and logs it as a warning. The line's
// content is never logged: it may hold a password.
void ReportSkippedLine(TFileReport& _Report, std::string_view _Sender, std::size_t _Line,
                       TTextMessage _Reason);
// A failed report with the error, logged as an error.
TFileReport FailedReport(std::string_view _Sender, TTextMessage _Error);
