/*
 * Decides whether a loaded settings or users file may go to the module, and tells the reasons on
 * standard error. CheckLoad and CheckUsersLoad judge how the reading went; LoadSettingsToWrite and
 * LoadUsersToWrite load a file, pass it through one of them and add their own conditions. Skipped
 * lines are also recorded in TBadFileLines, from which the JSON failure report takes them. A
 * result of 0 lets the caller go on, and another value is the exit code to end with.
 */
#include "cli/LoadCheck.h"

#include "business/BusinessFacade.h"
#include "business/UserUploadCheck.h"
#include "business/UsersFileLoad.h"
#include "cli/BadFileLines.h"
#include "cli/CliSession.h"

#include <iostream>
#include <string>
#include <utility>

int CheckLoad(const TCliOptions& _Options, const TFileReport& _Report, const std::string& _FileName) {
    for (const TSkippedLine& line : _Report.SkippedLines) {
        TBadFileLines::AddLine(line.Line, RenderMessage(line.Reason));
        std::cerr << "remoter-cli: " << _FileName << ": line " << line.Line
                  << " skipped: " << RenderMessage(line.Reason) << '\n';
    }
    if (!_Report.Success) {
        std::cerr << "remoter-cli: " << _FileName << ": " << ReportError(_Report) << '\n';
        return ceBadFile;
    }
    // The count decides here, not the list: with SkippedCount at 2 the file is refused without
    // --force and accepted with it. A report without Success has returned above, so --force does
    // not override that.
    if (_Report.SkippedCount > 0 && !_Options.Force) {
        std::cerr << "remoter-cli: " << _FileName << ": " << _Report.SkippedCount
                  << " line(s) could not be read; nothing written (--force writes the rest)\n";
        return ceBadFile;
    }
    return ceDone;
}

int CheckUsersLoad(const TCliOptions& _Options, const TUsersFileLoad& _Load, const std::string& _FileName) {
    for (const TBadLine& line : _Load.BadLines) {
        // A place without arguments has no number to record and is named on standard error only.
        // The first argument must start with a number, since stoul throws on other text.
        if (!line.Place.Args.empty()) {
            const std::size_t number = std::stoul(line.Place.Args[0]);
            if (line.Place.Key == "TXT_USERS_RECORD") {
                TBadFileLines::AddRecord(number, RenderMessage(line.Reason));
            } else {
                TBadFileLines::AddLine(number, RenderMessage(line.Reason));
            }
        }
        std::cerr << "remoter-cli: " << _FileName << ": " << RenderMessage(line.Place)
                  << " skipped: " << RenderMessage(line.Reason) << '\n';
    }
    if (const auto refusal = UsersFileRefusal(_Load, _Options.Force)) {
        // The hint is left out when the load has an error of its own.
        std::cerr << "remoter-cli: " << _FileName << ": " << RenderMessage(*refusal)
                  << (_Load.Error ? "" : " (--force writes the rest)") << '\n';
        return ceBadFile;
    }
    if (const auto note = LeftOutNote(_Load)) {
        std::cerr << "remoter-cli: " << _FileName << ": " << RenderMessage(*note) << '\n';
    }
    return ceDone;
}

int LoadSettingsToWrite(const TCliOptions& _Options, TBusinessFacade& _Business,
                        const std::string& _FileName) {
    std::vector<std::string> missing;
    const TFileReport report = _Business.LoadSettingsFile(_FileName, _Options.Force, missing, _Options.Force);
    if (const int exit = CheckLoad(_Options, report, _FileName)) {
        // The load fills in the missing keys, so this hint follows the failure that CheckLoad has
        // already printed.
        if (!missing.empty() && !_Options.Force) {
            std::cerr << "remoter-cli: " << _FileName
                      << ": --force keeps the module's values for the missing keys\n";
        }
        return exit;
    }
    return ceDone;
}

int LoadUsersToWrite(const TCliOptions& _Options, int _Capacity, const std::string& _FileName,
                     std::vector<TUserData>& _Users) {
    TUsersFileLoad load = LoadUsersFile(_FileName);
    if (const int exit = CheckUsersLoad(_Options, load, _FileName)) {
        return exit;
    }
    const auto reasons = CheckUserUpload(load.Users, _Capacity, _Options.AllowEmpty);
    // All reasons are printed before the refusal, so that one run shows everything to be corrected
    // in the file.
    for (const std::string& reason : reasons) {
        std::cerr << "remoter-cli: " << _FileName << ": " << reason << '\n';
    }
    if (!reasons.empty()) {
        std::cerr << "remoter-cli: " << _FileName << ": refused, nothing written"
                  << (load.Users.empty() ? " (--allow-empty empties the module's user table)" : "") << '\n';
        return ceBadFile;
    }
    // _Users is touched only after both checks have passed: a refused file leaves the caller's
    // list as it was.
    _Users.clear();
    for (TFileUser& fileUser : load.Users) {
        _Users.push_back(std::move(fileUser.User));
    }
    return ceDone;
}
