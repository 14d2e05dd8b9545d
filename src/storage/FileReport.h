#pragma once

#include "common/TextMessage.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A line of a file that a reader passed over, 1-based, and why.
struct TSkippedLine {
    std::size_t Line;
    std::string Reason;
};

// The outcome of reading or writing one file. A reader that succeeds may still have skipped lines; a
// reader or writer that fails has changed nothing and says why in Error.
struct TFileReport {
    static constexpr std::size_t MaxListedLines = 100;

    bool Success = true;
    std::string Error;
    // Every line the reader passed over; the first MaxListedLines of them are listed.
    std::size_t SkippedCount = 0;
    std::vector<TSkippedLine> SkippedLines;
    // What a writer that succeeded left out of the file, each named, because the file cannot hold it.
    std::vector<std::string> LeftOut;
    // Why a reader refused the file, for each front end to render (after Error, when both are there).
    std::vector<TTextMessage> Reasons;
};

// Why the file was refused, in the current language: Error, then each reason, separated by "; ".
std::string ReportError(const TFileReport& _Report);

// Counts a skipped line and, while the list is not full, lists it and logs it as a warning. The line's
// content is never logged: it may hold a password.
void ReportSkippedLine(TFileReport& _Report, std::string_view _Sender, std::size_t _Line,
                       std::string _Reason);
// A failed report with the error, logged as an error.
TFileReport FailedReport(std::string_view _Sender, std::string _Error);
