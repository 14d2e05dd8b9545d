#include "cli/WriteReport.h"

#include <algorithm>
#include <map>

namespace {

// The keys are the step names found in TWriteSummary. SettingsReport looks up finished steps with
// at, which throws for a name that is not listed here.
const std::map<std::string, std::string> SettingsGroups = {
    {"WriteProperties", "the settings"},
    {"WriteSchedule", "the access period"},
    {"WriteNetworkProperties", "the network settings"}};

// One text stays as it is, two give "a and b", three give "a, b and c".
std::string Joined(const std::vector<std::string>& _Texts) {
    std::string text;
    for (std::size_t i = 0; i < _Texts.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == _Texts.size() ? " and " : ", ") + _Texts[i];
    }
    return text;
}

std::string Count(const TWriteSummary& _Written) {
    return (_Written.UserItemsExact ? "" : "at least ") + std::to_string(_Written.UserItemsDone) + " of " +
           std::to_string(_Written.UserItems);
}

std::string UsersReport(const TOperationOutcome& _Outcome) {
    const TWriteSummary& written = _Outcome.Written;
    // A plain write sends single changes and leaves the table standing, so its progress is counted
    // in changes; the other kinds matter only once the table was emptied.
    if (_Outcome.Kind == okWrite) {
        // A count of zero that is not exact is still reported, as "at least 0 of" the total, since
        // something may have reached the module.
        if (written.UserItemsDone == 0 && written.UserItemsExact) {
            return {};
        }
        return Count(written) + " changes were made; the module holds its users as before with those changes";
    }
    if (!written.UserTableEmptied) {
        return {};
    }
    if (_Outcome.Kind == okClearUsers || written.UserItems == 0) {
        return "the table was emptied; the module now holds only the program's own row";
    }
    return "the table was emptied and " + Count(written) +
           " users were added; the module now holds the program's own row and the users added";
}

std::string SettingsReport(const TWriteSummary& _Written) {
    std::vector<std::string> done, left;
    for (const std::string& step : _Written.SettingsWritten) {
        done.push_back(SettingsGroups.at(step));
    }
    // A step that is known here but not among the finished ones was cut off midway, so its group
    // may hold a mixture of new and old values.
    const auto cut = SettingsGroups.find(_Written.Step);
    const bool partly = cut != SettingsGroups.end() &&
                        std::find(_Written.SettingsWritten.begin(), _Written.SettingsWritten.end(),
                                  _Written.Step) == _Written.SettingsWritten.end();
    if (done.empty() && !partly) {
        return {};
    }
    std::string text = done.empty() ? std::string() : Joined(done) + " were written";
    if (partly) {
        text += (text.empty() ? "" : "; ") + cut->second + " were being written";
    }
    text += "; the module now holds ";
    if (!done.empty()) {
        text += "the new " + Joined(done);
    }
    if (partly) {
        text += std::string(done.empty() ? "" : ", ") + cut->second + " partly new, partly old";
    }
    return text + ", the rest as before";
}

} // namespace

std::string WriteReport(const TOperationOutcome& _Outcome) {
    const bool data =
        _Outcome.Kind == okWrite || _Outcome.Kind == okClearUsers || _Outcome.Kind == okReplaceUsers;
    if (!data) {
        return {};
    }
    const TWriteSummary& written = _Outcome.Written;
    if (!written.BackupError.empty()) {
        return "the module's data could not be saved first (" + RenderMessages(written.BackupError, "; ") +
               "); nothing was written (--no-backup writes without a backup)";
    }
    const bool users = _Outcome.DataType == dtUsers;
    const std::string report = users ? UsersReport(_Outcome) : SettingsReport(written);
    if (report.empty()) {
        return "nothing was written";
    }
    if (written.BackupPath.empty()) {
        return report + "; no backup was made";
    }
    return report + "; to restore what it held before: remoter-cli " + (users ? "users" : "settings") +
           " set \"" + written.BackupPath + "\"";
}
