#include "cli/LoadCheck.h"

#include "business/UsersFileLoad.h"
#include "cli/CliSession.h"

#include <iostream>

int CheckLoad(const TCliOptions& _Options, const TFileReport& _Report, const std::string& _FileName) {
    for (const TSkippedLine& line : _Report.SkippedLines) {
        std::cerr << "remoter-cli: " << _FileName << ": line " << line.Line
                  << " skipped: " << RenderMessage(line.Reason) << '\n';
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

int CheckUsersLoad(const TCliOptions& _Options, const TUsersFileLoad& _Load, const std::string& _FileName) {
    for (const TBadLine& line : _Load.BadLines) {
        std::cerr << "remoter-cli: " << _FileName << ": " << RenderMessage(line.Place)
                  << " skipped: " << RenderMessage(line.Reason) << '\n';
    }
    if (const auto refusal = UsersFileRefusal(_Load, _Options.Force)) {
        std::cerr << "remoter-cli: " << _FileName << ": " << RenderMessage(*refusal)
                  << (_Load.Error ? "" : " (--force writes the rest)") << '\n';
        return ceBadFile;
    }
    if (const auto note = LeftOutNote(_Load)) {
        std::cerr << "remoter-cli: " << _FileName << ": " << RenderMessage(*note) << '\n';
    }
    return ceDone;
}
