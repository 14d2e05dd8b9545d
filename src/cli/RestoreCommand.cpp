/*
 * Brings a module back to the latest backup kept for its UID. RestoreModule finds the backup, and
 * PlanSettings and PlanUsers check its files and compare them with what the module holds,
 * collecting the differences in a TRestorePlan. The plan is then shown as text or JSON, confirmed
 * and carried out by Write. Everything up to the confirmation only reads from the module, so a bad
 * file, a dry run or a refusal leaves it unchanged. The loaded settings stay in the session's
 * business object between planning and writing, so the steps must share one session.
 */
#include "cli/RestoreCommand.h"

#include "business/BackupFolder.h"
#include "business/BusinessFacade.h"
#include "business/ModuleFiles.h"
#include "business/SnapshotDiff.h"
#include "cli/CliPrint.h"
#include "cli/CliSession.h"
#include "cli/InterruptWatcher.h"
#include "cli/LoadCheck.h"
#include "cli/ModuleUID.h"
#include "connection/ConnectionControl.h"

#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What the restore writes: the settings that differ and the users that replace the module's.
struct TRestorePlan {
    std::vector<TSettingChange> Settings;
    std::optional<std::vector<TUserData>> Users; // none without a users file
    // Stays empty until PlanUsers has compared the lists; it serves the display and tells Write
    // whether the users need writing at all.
    TUserChanges UserChanges;
};

// The backup's settings go over the module's as settings set puts a file: refused with a missing key
// unless --force.
int PlanSettings(const TCliOptions& _Options, TCliSession& _Session, const std::string& _File,
                 TRestorePlan& _Plan) {
    TBusinessFacade& business = _Session.Business();
    // The module's settings must be read before the file is loaded over them: they are what the
    // file's values are compared with, and what --force keeps for missing keys.
    if (const int exit = _Session.RunOperation([&] { business.Read(dtProperties); }, "settings get")) {
        return exit;
    }
    if (const int exit = LoadSettingsToWrite(_Options, business, _File)) {
        return exit;
    }
    _Plan.Settings = business.SettingsWritePlan();
    return ceDone;
}

// The backup's users are checked as users set checks a file, before anything is written.
int PlanUsers(const TCliOptions& _Options, TCliSession& _Session, const std::string& _File,
              TRestorePlan& _Plan) {
    std::vector<TUserData> users;
    // The file is checked before the module's users are read, so a refused file ends the command
    // without that transfer.
    if (const int exit = LoadUsersToWrite(_Options, _Session.Connection().MaxUserCount(), _File, users)) {
        return exit;
    }
    TBusinessFacade& business = _Session.Business();
    if (const int exit = _Session.RunOperation([&] { business.Read(dtUsers); }, "users get")) {
        return exit;
    }
    // The comparison has to come before the move below, which leaves the local list without its
    // users.
    _Plan.UserChanges = CompareUsers(business.UsersSnapshot(), users);
    _Plan.Users = std::move(users);
    return ceDone;
}

// Gives one indented line for each name: the mark + and the name user1 give "  + user1". An empty
// list gives an empty string, so its group vanishes from the text.
std::string NameLines(const char* _Mark, const std::vector<std::string>& _Names) {
    std::string text;
    for (const std::string& name : _Names) {
        text += "  " + std::string(_Mark) + " " + name + "\n";
    }
    return text;
}

std::string PlanText(const TRestorePlan& _Plan, const TBackupSet& _Backup, const std::string& _UID) {
    std::string text = "restore " + BackupName(_Backup) + " onto module " + _UID + ":\n";
    if (!_Plan.Settings.empty()) {
        text += "settings:\n";
        for (const TSettingChange& change : _Plan.Settings) {
            text += "  " + change.Key + ": " + change.Old + " \u2192 " + change.New + "\n";
        }
    }
    const TUserChanges& users = _Plan.UserChanges;
    if (!users.Empty()) {
        text += "users: " + std::to_string(users.Added.size()) + " to add, " +
                std::to_string(users.Changed.size()) + " to change, " + std::to_string(users.Deleted.size()) +
                " to delete\n" + NameLines("+", users.Added) + NameLines("~", users.Changed) +
                NameLines("-", users.Deleted);
    }
    return text;
}

nlohmann::ordered_json PlanJson(const TRestorePlan& _Plan, const TBackupSet& _Backup,
                                const std::string& _UID) {
    // Made an array explicitly, so that a plan without setting changes shows [] and not null.
    nlohmann::ordered_json settings = nlohmann::ordered_json::array();
    for (const TSettingChange& change : _Plan.Settings) {
        settings.push_back({{"key", change.Key}, {"old", change.Old}, {"new", change.New}});
    }
    const TUserChanges& users = _Plan.UserChanges;
    return {{"backup", BackupName(_Backup)},
            {"uid", _UID},
            {"settings", settings},
            {"users", {{"added", users.Added}, {"changed", users.Changed}, {"deleted", users.Deleted}}}};
}

// --yes, else a "y" typed on the terminal; without one nothing is written.
int Confirmed(const TCliOptions& _Options) {
    if (_Options.Yes) {
        return ceDone;
    }
    // Without a terminal the question is not asked at all, so a "y" piped into standard input does
    // not confirm anything; scripts have to pass --yes.
    if (!isatty(STDIN_FILENO)) {
        std::cerr << "remoter-cli: restore: not confirmed, nothing written (--yes writes without asking)\n";
        return ceUsage;
    }
    // The question goes to standard error, which keeps standard output for the plan and the
    // result.
    std::cerr << "Write this to the module? [y/N] " << std::flush;
    std::string answer;
    {
        // The braces end this guard as soon as the answer is in, so that it does not reach into
        // the writing that follows.
        const TOutsideWait typing;
        std::getline(std::cin, answer);
    }
    // Anything else means no, including "Yes", a bare Enter and the end of input, which leaves the
    // answer empty.
    if (answer == "y" || answer == "Y" || answer == "yes") {
        return ceDone;
    }
    std::cerr << "remoter-cli: restore: not confirmed, nothing written\n";
    return ceFailed;
}

int Write(const TRestorePlan& _Plan, TCliSession& _Session) {
    TBusinessFacade& business = _Session.Business();
    // The plan's settings only tell whether there is something to write. WriteSettings takes no
    // list: it writes what the business object has held since PlanSettings loaded the file into
    // it.
    if (!_Plan.Settings.empty()) {
        if (const int exit = _Session.RunOperation([&] { business.WriteSettings(); }, "settings write")) {
            return exit;
        }
    }
    // ReplaceUsers gets the whole list of the backup, not just the differences, so it is skipped
    // when the comparison found none. Settings go first, and a failure there returns before the
    // users are touched.
    if (_Plan.Users && !_Plan.UserChanges.Empty()) {
        std::vector<std::string> refused;
        const int exit =
            _Session.RunOperation([&] { refused = business.ReplaceUsers(*_Plan.Users); }, "users write");
        // Refused names are printed before the exit code is looked at, so they also show when the
        // operation failed.
        for (const std::string& name : refused) {
            std::cerr << "remoter-cli: restore: user refused: " << name << '\n';
        }
        return exit;
    }
    return ceDone;
}

} // namespace

int RestoreModule(const TCliOptions& _Options, TCliSession& _Session) {
    const std::string uid = QueryModuleUID(_Session);
    if (uid.empty()) {
        return ceFailed;
    }
    std::string problem;
    const std::optional<TBackupSet> backup = TBackupFolder(_Options.Arguments[0]).Latest(uid, problem);
    if (!backup) {
        std::cerr << "remoter-cli: restore: " << problem << '\n';
        return ceBadFile;
    }
    // A backup without one of its parts was cut short or taken apart: restoring the rest would leave the
    // module half as it was.
    if (const std::string lacking = LackingParts(*backup); !lacking.empty()) {
        std::cerr << "remoter-cli: restore: " << BackupName(*backup) << " lacks " << lacking
                  << ", so it is no whole backup; nothing written\n";
        return ceBadFile;
    }
    TRestorePlan plan;
    if (const int exit = PlanSettings(_Options, _Session, backup->SettingsFile, plan)) {
        return exit;
    }
    if (const int exit = PlanUsers(_Options, _Session, backup->UsersFile, plan)) {
        return exit;
    }
    // Comes before the dry run and the question: with nothing to write, both would be pointless,
    // and --dry-run gets this message too.
    if (plan.Settings.empty() && plan.UserChanges.Empty()) {
        return Done(_Options, "module " + uid + " holds the settings and users of " + BackupName(*backup) +
                                  " already: nothing to write");
    }
    nlohmann::ordered_json json = PlanJson(plan, *backup, uid);
    if (_Options.DryRun) {
        json["dryRun"] = true;
        Print(_Options, json, PlanText(plan, *backup, uid));
        return ceDone;
    }
    // With --json the plan is not printed here, as it is part of the one document printed at the
    // end.
    if (!_Options.Json) {
        std::cout << PlanText(plan, *backup, uid);
    }
    if (const int exit = Confirmed(_Options)) {
        return exit;
    }
    if (const int exit = Write(plan, _Session)) {
        return exit;
    }
    // The counts come from the plan: 2 settings, 1 added user, none changed and 3 deleted give
    // "restored 2 setting(s) and 1 user(s) added, 0 changed, 3 deleted".
    const std::string done = "restored " + std::to_string(plan.Settings.size()) + " setting(s) and " +
                             std::to_string(plan.UserChanges.Added.size()) + " user(s) added, " +
                             std::to_string(plan.UserChanges.Changed.size()) + " changed, " +
                             std::to_string(plan.UserChanges.Deleted.size()) + " deleted";
    json["done"] = done;
    Print(_Options, json, done + "\n");
    return ceDone;
}
