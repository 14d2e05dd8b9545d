/*
 * Builds the reports that file readers and writers return, logging each failure or listed skipped
 * line as it is recorded.
 */
#include "storage/FileReport.h"

#include "common/Logger.h"

void ReportSkippedLine(TFileReport& _Report, std::string_view _Sender, std::size_t _Line,
                       TTextMessage _Reason) {
    if (++_Report.SkippedCount > TFileReport::MaxListedLines) {
        return;
    }
    // Rendered for the log before the reason is moved away.
    AppLog(ltWarning, _Sender, "Line " + std::to_string(_Line) + " skipped: " + RenderMessage(_Reason));
    _Report.SkippedLines.push_back({_Line, std::move(_Reason)});
}

TFileReport FailedReport(std::string_view _Sender, TTextMessage _Error) {
    AppLog(ltError, _Sender, RenderMessage(_Error));
    TFileReport report;
    report.Success = false;
    report.Reasons.push_back(std::move(_Error));
    return report;
}

std::string ReportError(const TFileReport& _Report) {
    return RenderMessages(_Report.Reasons, "; ");
}
