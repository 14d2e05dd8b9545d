#include "cli/LoadCheck.h"

#include "cli/CliSession.h"

#include <iostream>

int CheckLoad(const TCliOptions& _Options, const TFileReport& _Report, const std::string& _FileName) {
    for (const TSkippedLine& line : _Report.SkippedLines) {
        std::cerr << "remoter-cli: " << _FileName << ": line " << line.Line << " skipped: " << line.Reason
                  << '\n';
    }
    if (!_Report.Success) {
        std::cerr << "remoter-cli: " << _FileName << ": " << ReportError(_Report) << '\n';
        return ceBadFile;
    }
    if (_Report.SkippedCount > 0 && !_Options.Force) {
        std::cerr << "remoter-cli: " << _FileName << ": " << _Report.SkippedCount
                  << " line(s) could not be read; nothing written (--force writes the rest)\n";
        return ceBadFile;
    }
    return ceDone;
}
