#include "storage/FileReport.h"

#include "common/Logger.h"

void ReportSkippedLine(TFileReport& _Report, std::string_view _Sender, std::size_t _Line,
                       std::string _Reason) {
    if (++_Report.SkippedCount > TFileReport::MaxListedLines) {
        return;
    }
    AppLog(ltWarning, _Sender, "Line " + std::to_string(_Line) + " skipped: " + _Reason);
    _Report.SkippedLines.push_back({_Line, std::move(_Reason)});
}

TFileReport FailedReport(std::string_view _Sender, std::string _Error) {
    AppLog(ltError, _Sender, _Error);
    return {false, std::move(_Error), 0, {}, {}, {}};
}

std::string ReportError(const TFileReport& _Report) {
    const std::string reasons = RenderMessages(_Report.Reasons, "; ");
    return _Report.Error.empty() || reasons.empty() ? _Report.Error + reasons
                                                    : _Report.Error + "; " + reasons;
}
