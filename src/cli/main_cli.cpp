#include "app/LanguageSelection.h"
#include "app/StartupSequence.h"
#include "business/BusinessManager.h"
#include "business/ModuleFiles.h"
#include "business/ModuleIdentity.h"
#include "business/ModuleStatus.h"
#include "business/SettingKeys.h"
#include "business/SettingRules.h"
#include "business/UserEntry.h"
#include "business/UserReplacement.h"
#include "business/UserRules.h"
#include "business/UserUploadCheck.h"
#include "business/UsersFileLoad.h"
#include "cli/BackupCommand.h"
#include "cli/CliOptions.h"
#include "cli/CliPrint.h"
#include "cli/CliSession.h"
#include "cli/InterruptWatcher.h"
#include "cli/IsoTime.h"
#include "cli/JsonFailure.h"
#include "cli/LoadCheck.h"
#include "cli/ModuleListCommand.h"
#include "cli/NewPassword.h"
#include "cli/ProfileCommand.h"
#include "cli/RestoreCommand.h"
#include "cli/SettingsView.h"
#include "cli/StatusView.h"
#include "cli/StatusWatch.h"
#include "cli/TextTable.h"
#include "common/CommonMethods.h"
#include "common/LanguageManager.h"
#include "common/Logger.h"
#include "common/QueueDispatcher.h"
#include "connection/ConnectionManager.h"
#include "demo/DemoModule.h"
#include "storage/FileReport.h"
#include "transport/HIDBackend.h"
#include "transport/ReportSocketBackend.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr int EnglishLanguageId = 1033;

// One line that says what is wrong, then where the help is (or the help itself).
int UsageError(const ECliUsage& _Error) {
    std::cerr << "remoter-cli: " << _Error.what() << '\n';
    if (!_Error.Help().empty()) {
        std::cerr << '\n' << _Error.Help();
    } else {
        std::cerr << "see remoter-cli " << (_Error.Command().empty() ? "" : _Error.Command() + " ")
                  << "--help\n";
    }
    return ceUsage;
}

std::string Counted(std::size_t _Count, const std::string& _Thing) {
    return std::to_string(_Count) + " " + _Thing + (_Count == 1 ? "" : "s");
}

int About(const TCliOptions& _Options, TStartupSequence& _Sequence) {
    TConfigurationFile& configuration = _Sequence.Configuration();
    const auto languages = SelectableLanguages(*g_LanguageManager, configuration);
    if (_Options.Json) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto& language : languages) {
            list.push_back({{"id", language.Id}, {"name", language.Name}});
        }
        Print(_Options,
              {{"version", GetFileVersion("")},
               {"dataFolder", GetAppdataPath()},
               {"logFolder", TStartupSequence::LogFolder()},
               {"configurationFile", configuration.FileName()},
               {"configurationFileExists", configuration.Exists()},
               {"installedSeedFile", configuration.CommonFileName()},
               {"languageFolder", TStartupSequence::LanguageFolder()},
               {"languages", list}},
              {});
        return ceDone;
    }
    std::printf("Brenlo Remoter v%s\n", GetFileVersion("").c_str());
    std::printf("Data folder:          %s\n", GetAppdataPath().c_str());
    std::printf("Log folder:           %s\n", TStartupSequence::LogFolder().c_str());
    std::printf("Configuration file:   %s%s\n", configuration.FileName().c_str(),
                configuration.Exists() ? "" : " (none yet: settings are not kept)");
    std::printf("Installed seed file:  %s\n", configuration.CommonFileName().c_str());
    std::printf("Language folder:      %s\n", TStartupSequence::LanguageFolder().c_str());
    std::printf("Languages found:      %zu\n", languages.size());
    for (const auto& language : languages) {
        std::printf("  %5d  %s\n", language.Id, language.Name.c_str());
    }
    return ceDone;
}

// The module's answer to one property query, empty when none came.
std::string QueryProperty(TCliSession& _Session, const std::string& _Key) {
    TBusinessManager& business = _Session.Business();
    if (_Session.RunOperation([&] { business.Query(_Key); }, "query") != ceDone) {
        return {};
    }
    return business.QueryAnswer();
}

int Info(const TCliOptions& _Options, TCliSession& _Session) {
    const TModuleIdentity module =
        TModuleIdentity::Of(_Session.Connection(), _Session.Business().ModuleUID());
    const std::string verdict = module.Verdict == miYes ? "accepted" : "refused";
    nlohmann::ordered_json json = {{"type", module.Type},
                                   {"name", module.Name},
                                   {"firmwareGeneration", module.FirmwareGeneration},
                                   {"uid", module.Uid},
                                   {"userCapacity", module.UserCapacity},
                                   {"verdict", verdict}};
    Print(_Options, json,
          "Module:              " + module.Type + " (" + module.Name + ")\nFirmware generation: " +
              std::to_string(module.FirmwareGeneration) + "\nUID:                 " + module.Uid +
              "\nUser capacity:       " + std::to_string(module.UserCapacity) +
              "\nVerdict:             " + verdict + "\n");
    return ceDone;
}

// Every key of the module's status.
constexpr const char* StatusKeys[] = {"IN1S", "IN1V", "IN2S", "IN2V", "IN3S", "IN3V", "IN4S",
                                      "IN4V", "RE1",  "RE2",  "FWv",  "RFP",  "DID",  "DTS"};
// How long the records may take to complete a series after its clock came.
constexpr std::chrono::seconds StatusGatherTime(2);

int Status(const TCliOptions& _Options, TCliSession& _Session) {
    TBusinessManager& business = _Session.Business();
    for (std::string record; business.GetModuleStatus(record);) {
    }
    business.GetStatus();
    TModuleStatus status;
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    std::string text;
    // The module answers with a series of records, the clock last. The series sent at connection time
    // may still be arriving while the queue is emptied above, so its clock can come before the rest of
    // the answer: the records gather until every key has come, or for a moment after a clock.
    std::optional<std::chrono::steady_clock::time_point> clockSeen;
    _Session.WaitFor(
        [&] {
            for (std::string record; business.GetModuleStatus(record);) {
                if (const auto split = TModuleStatus::Split(record)) {
                    status.Apply(record);
                    json[split->first] = split->second;
                    text += record + "\n";
                }
            }
            if (std::ranges::all_of(StatusKeys, [&](const char* _Key) { return status.Has(_Key); })) {
                return true;
            }
            if (status.Has("DTS") && !clockSeen) {
                clockSeen = std::chrono::steady_clock::now();
            }
            return clockSeen && std::chrono::steady_clock::now() - *clockSeen > StatusGatherTime;
        },
        std::chrono::seconds(40));
    if (!status.Has("DTS")) {
        std::cerr << "remoter-cli: status: no status records came\n";
        return ceFailed;
    }
    if (_Options.Raw) {
        Print(_Options, json, text);
    } else {
        const TStatusView view(status);
        Print(_Options, view.Json(), view.Text());
    }
    return ceDone;
}

int FileResult(const TFileReport& _Report, const std::string& _FileName) {
    if (_Report.Success) {
        return ceDone;
    }
    std::cerr << "remoter-cli: " << _FileName << ": " << ReportError(_Report) << '\n';
    return ceBadFile;
}

int SettingsGet(const TCliOptions& _Options, TCliSession& _Session) {
    TBusinessManager& business = _Session.Business();
    if (const int exit = _Session.RunOperation([&] { business.Read(dtProperties); }, "settings get")) {
        return exit;
    }
    if (!_Options.Output.empty()) {
        return FileResult(business.Save(dtProperties, _Options.Output), _Options.Output);
    }
    const TSettingsSnapshot settings = business.SettingsSnapshot();
    if (!_Options.Raw) {
        const TSettingsView view(settings);
        Print(_Options, view.Json(), view.Text());
        return ceDone;
    }
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    std::string text;
    const auto add = [&](const std::string& _Key, const std::string& _Value) {
        json[_Key] = _Value;
        text += _Key + "=" + _Value + "\n";
    };
    for (const TProperty& property : settings.Properties) {
        add(property.Key, property.Value);
    }
    add("SHEMA.BEGIN", settings.ShemaBegin);
    add("SHEMA.END", settings.ShemaEnd);
    Print(_Options, json, text);
    return ceDone;
}

std::string GateOf(const TUserData& _User) {
    return _User.Out1 && _User.Out2 ? "A+B" : _User.Out1 ? "A" : "B";
}

// A users file leaves out the users whose texts it cannot hold: it is written, and they are named.
int SaveUsers(TCliSession& _Session, const std::string& _FileName) {
    const TFileReport report = _Session.Business().Save(dtUsers, _FileName);
    if (const int exit = FileResult(report, _FileName)) {
        return exit;
    }
    for (const std::string& name : report.LeftOut) {
        std::cerr << "remoter-cli: " << _FileName << ": left out, a users file cannot hold its \";\" or line "
                  << "break: " << name << '\n';
    }
    if (!report.LeftOut.empty()) {
        std::cerr << "remoter-cli: " << _FileName << ": saved without " << report.LeftOut.size()
                  << " user(s); a .CSV export keeps them\n";
        return ceBadFile;
    }
    return ceDone;
}

int UsersGet(const TCliOptions& _Options, TCliSession& _Session) {
    TBusinessManager& business = _Session.Business();
    if (const int exit = _Session.RunOperation([&] { business.Read(dtUsers); }, "users get")) {
        return exit;
    }
    if (!_Options.Output.empty()) {
        return SaveUsers(_Session, _Options.Output);
    }
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    std::string text;
    TTextTable table({"Name", "Phone", "Master", "Time", "Gate", "Recorder"});
    for (const TUserData& user : business.UsersSnapshot()) {
        table.Add({user.Name, user.PhoneNumber, user.Master ? "master" : "-",
                   user.AllTime ? "0-24" : "period", GateOf(user), user.Recorder});
        json.push_back({{"name", user.Name},
                        {"phone", user.PhoneNumber},
                        {"master", user.Master},
                        {"allTime", user.AllTime},
                        {"gate", GateOf(user)},
                        {"recorder", user.Recorder}});
        text += user.Name + ";" + user.PhoneNumber + ";" + (user.Master ? "master" : "-") + ";" +
                (user.AllTime ? "0-24" : "period") + ";" + GateOf(user) + ";" + user.Recorder + "\n";
    }
    Print(_Options, json, _Options.Raw ? text : table.Text(TerminalWidth()), "users");
    return ceDone;
}

int Events(const TCliOptions& _Options, TCliSession& _Session) {
    using namespace std::chrono;
    TEventRange range;
    try {
        range = CliEventRange(_Options, year_month_day(floor<days>(system_clock::now())));
    } catch (const ECliUsage& error) {
        return UsageError(ECliUsage(error.what(), "events"));
    }
    TBusinessManager& business = _Session.Business();
    if (const int exit =
            _Session.RunOperation([&] { business.Read(dtEvents, range.First, range.Last); }, "events")) {
        return exit;
    }
    const auto events = business.GetEvents();
    if (!_Options.Output.empty()) {
        const TLanguageManager& texts = *g_LanguageManager;
        return FileResult(ExportEvents(_Options.Output, events,
                                       {texts.Text("TXT_LOG_TIME"), texts.Text("TXT_LOG_TELEPHONE"),
                                        texts.Text("TXT_LOG_USER"), texts.Text("TXT_LOG_EVENT")}),
                          _Options.Output);
    }
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    std::string text;
    TTextTable table({"Time", "Phone", "Name", "Event"});
    for (const TEvent& event : events) {
        table.Add({ReadableTime(event.Time), event.Phone, event.Name,
                   event.Classification + ": " + event.Description});
        json.push_back({{"time", _Options.Raw ? event.Time : IsoTime(event.Time)},
                        {"phone", event.Phone},
                        {"name", event.Name},
                        {"classification", event.Classification},
                        {"description", event.Description}});
        text += event.Time + "  " + event.Phone + "  " + event.Name + "  " + event.Classification + ": " +
                event.Description + "\n";
    }
    Print(_Options, json, _Options.Raw ? text : table.Text(TerminalWidth()), "events");
    return ceDone;
}

// What a write would send, for --dry-run.
void PrintItems(const std::string& _Title, const std::string& _Items, char _Separator = '\r') {
    std::cout << _Title << ":\n";
    std::size_t start = 0;
    while (start < _Items.size()) {
        const auto end = std::min(_Items.find(_Separator, start), _Items.size());
        std::string item = _Items.substr(start, end - start);
        std::replace(item.begin(), item.end(), '\x03', ' ');
        std::cout << "  " << item << '\n';
        start = end + 1;
    }
}

int PrintSettingsDiff(const TCliOptions& _Options, const std::vector<TSettingsView::TChange>& _Changes) {
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    std::string text = _Changes.empty() ? "no setting would change\n" : "settings to change:\n";
    for (const TSettingsView::TChange& change : _Changes) {
        json.push_back(
            {{"key", change.Key}, {"name", change.Label}, {"old", change.OldJson}, {"new", change.NewJson}});
        text += "  " + change.Label + ": " + change.Old + " → " + change.New + "\n";
    }
    Print(_Options, {{"dryRun", true}, {"settings", json}}, text);
    return ceDone;
}

std::string SettingsWritten(const std::vector<TSettingsView::TChange>& _Changes) {
    const auto hours =
        static_cast<std::size_t>(std::count_if(_Changes.begin(), _Changes.end(), [](const auto& _Change) {
            return _Change.Key.rfind("SHEMA.", 0) == 0;
        }));
    const std::size_t settings = _Changes.size() - hours;
    return "wrote " + (settings > 0 ? Counted(settings, "setting") : std::string()) +
           (settings > 0 && hours > 0 ? " and " : "") + (hours > 0 ? "the access period" : "");
}

// _Module: the settings as the module holds them, read before the changes.
int WriteSettings(const TCliOptions& _Options, TCliSession& _Session, const TSettingsView& _Module) {
    TBusinessManager& business = _Session.Business();
    const auto changes =
        TSettingsView(business.SettingsSnapshot()).Changes(_Module, business.SettingsWritePlan());
    if (_Options.DryRun && !_Options.Raw) {
        return PrintSettingsDiff(_Options, changes);
    }
    if (_Options.DryRun) {
        PrintItems("property assignments", business.PropertyTodo(false));
        PrintItems("schedule", business.ScheduleTodo());
        PrintItems("network property assignments", business.PropertyTodo(true));
        return ceDone;
    }
    if (changes.empty()) {
        return Done(_Options, "nothing to write: no setting differs from the module's");
    }
    if (const int exit = _Session.RunOperation([&] { business.WriteSettings(); }, "settings write")) {
        return exit;
    }
    return Done(_Options, SettingsWritten(changes));
}

int SettingsSet(const TCliOptions& _Options, TCliSession& _Session) {
    const std::string& file = _Options.Arguments[0];
    TBusinessManager& business = _Session.Business();
    // The file's values go over the module's own, read first: what a file does not give keeps them.
    if (const int exit = _Session.RunOperation([&] { business.Read(dtProperties); }, "settings get")) {
        return exit;
    }
    const TSettingsView module(business.SettingsSnapshot());
    if (SettingsFileKind(file) == sfkTovik) {
        std::vector<TTextMessage> notes;
        const TFileReport report = business.ApplyTovikFile(file, notes);
        for (const TTextMessage& note : notes) {
            std::cerr << "remoter-cli: " << file << ": " << RenderMessage(note) << '\n';
        }
        if (const int exit = CheckLoad(_Options, report, file)) {
            return exit;
        }
        return WriteSettings(_Options, _Session, module);
    }
    std::vector<std::string> missing;
    const TFileReport report = business.LoadSettingsFile(file, _Options.Force, missing, _Options.Force);
    if (const int exit = CheckLoad(_Options, report, file)) {
        if (!missing.empty() && !_Options.Force) {
            std::cerr << "remoter-cli: " << file
                      << ": --force keeps the module's values for the missing keys\n";
        }
        return exit;
    }
    return WriteSettings(_Options, _Session, module);
}

// "KEY=VALUE" with the key in any letter case; empty and a message on stderr when it is no such
// assignment or the value breaks the key's rule.
std::optional<std::pair<std::string, std::string>> SettingAssignment(const std::string& _Assignment) {
    const auto equals = _Assignment.find('=');
    if (equals == std::string::npos) {
        std::cerr << "remoter-cli: settings put: not KEY=VALUE: " << _Assignment << '\n';
        return std::nullopt;
    }
    const std::string name = _Assignment.substr(0, equals);
    const std::string value = _Assignment.substr(equals + 1);
    const auto key = TSettingKeys::Find(name);
    if (!key) {
        std::string nearest;
        for (const std::string& known : TSettingKeys::Nearest(name)) {
            nearest += (nearest.empty() ? "" : ", ") + known;
        }
        std::cerr << "remoter-cli: settings put: no setting " << name << " (nearest: " << nearest << ")\n";
        return std::nullopt;
    }
    if (const auto rule = TSettingRules::Check(*key, value)) {
        std::cerr << "remoter-cli: settings put: " << TSettingRules::Message({*key, *rule}) << '\n';
        return std::nullopt;
    }
    return std::make_pair(*key, value);
}

int SettingsPut(const TCliOptions& _Options, TCliSession& _Session) {
    std::vector<std::pair<std::string, std::string>> assignments;
    for (const std::string& argument : _Options.Arguments) {
        const auto assignment = SettingAssignment(argument);
        if (!assignment) {
            return ceUsage;
        }
        assignments.push_back(*assignment);
    }
    TBusinessManager& business = _Session.Business();
    if (const int exit = _Session.RunOperation([&] { business.Read(dtProperties); }, "settings get")) {
        return exit;
    }
    const TSettingsView module(business.SettingsSnapshot());
    for (const auto& [key, value] : assignments) {
        if (!business.SetProperty(key, value)) {
            std::cerr << "remoter-cli: settings put: a value cannot hold a line break: " << key << '\n';
            return ceUsage;
        }
    }
    return WriteSettings(_Options, _Session, module);
}

int PrintUserDiff(const TCliOptions& _Options, const TUserChanges& _Changes) {
    std::string text = _Changes.Empty() ? "no user would change\n" : "";
    for (const auto& [what, names] :
         {std::pair{"add", &_Changes.Added}, std::pair{"change", &_Changes.Changed},
          std::pair{"delete", &_Changes.Deleted}}) {
        for (const std::string& name : *names) {
            text += std::string(what) + ": " + std::string(6 - std::string(what).size(), ' ') + name + "\n";
        }
    }
    Print(_Options,
          {{"dryRun", true},
           {"users", {{"add", _Changes.Added}, {"change", _Changes.Changed}, {"delete", _Changes.Deleted}}}},
          text);
    return ceDone;
}

// _Done: what the write did, said when it is done.
int UploadUsers(const TCliOptions& _Options, TCliSession& _Session, const std::string& _Done) {
    TBusinessManager& business = _Session.Business();
    if (_Options.DryRun && !_Options.Raw) {
        return PrintUserDiff(_Options, business.PendingUserChanges());
    }
    if (_Options.DryRun) {
        PrintItems("user batch", business.GetUserTodo());
        return ceDone;
    }
    if (const int exit = _Session.RunOperation([&] { business.Write(dtUsers); }, "users write")) {
        return exit;
    }
    return Done(_Options, _Done);
}

// A user's entry refused by the business rules: bad input, nothing written.
int RefuseEntry(const TCliOptions& _Options, const TUserFault& _Fault) {
    std::cerr << "remoter-cli: users " << _Options.Command[1] << ": "
              << (_Fault ? RenderMessage(*_Fault) : "") << '\n';
    return ceBadFile;
}

// The name under which the module's users hold NAME, after reading them; empty, with the message, when
// none does.
std::optional<std::string> ExistingUser(const TCliOptions& _Options, TCliSession& _Session) {
    const auto name = FindUserName(_Session.Business().GetUserNames(), _Options.Arguments[0]);
    if (!name) {
        std::cerr << "remoter-cli: users " << _Options.Command[1]
                  << ": no such user: " << _Options.Arguments[0] << '\n';
    }
    return name;
}

// The outputs as AddOrModifyUser takes them: the letters of the gates, none for a user of neither.
std::string Outputs(const TUserData& _User) {
    return std::string(_User.Out1 ? "A" : "") + (_User.Out2 ? "B" : "");
}

// The user of the list of that name, if the list shows one.
std::optional<TUserData> StoredUser(TCliSession& _Session, const std::string& _Name) {
    for (TUserData& user : _Session.Business().UsersSnapshot()) {
        if (user.Name == _Name) {
            return std::move(user);
        }
    }
    return std::nullopt;
}

int ReadUsers(TCliSession& _Session) {
    return _Session.RunOperation([&] { _Session.Business().Read(dtUsers); }, "users get");
}

int UsersAdd(const TCliOptions& _Options, TCliSession& _Session) {
    TBusinessManager& business = _Session.Business();
    const TUserData user = NewUser(_Options.Arguments[0], _Options.Arguments[1], _Options.User);
    if (const TUserFault fault = UserAddFault({}, user)) {
        return RefuseEntry(_Options, fault);
    }
    if (const int exit = ReadUsers(_Session)) {
        return exit;
    }
    if (const TUserFault fault = UserAddFault(business.GetUserNames(), user)) {
        return RefuseEntry(_Options, fault);
    }
    if (!business.AddOrModifyUser("", user.Name, user.PhoneNumber, user.Master, user.AllTime, Outputs(user),
                                  user.Recorder)) {
        std::cerr << "remoter-cli: users add: the user list is full: " << user.Name << '\n';
        return ceFailed;
    }
    return UploadUsers(_Options, _Session, "added user " + user.Name);
}

int UsersModify(const TCliOptions& _Options, TCliSession& _Session) {
    TBusinessManager& business = _Session.Business();
    if (const TUserFault fault = UserModifyFault({}, _Options.Arguments[0], _Options.User)) {
        return RefuseEntry(_Options, fault);
    }
    if (const int exit = ReadUsers(_Session)) {
        return exit;
    }
    const auto name = ExistingUser(_Options, _Session);
    if (!name) {
        return ceFailed;
    }
    if (const TUserFault fault = UserModifyFault(business.GetUserNames(), *name, _Options.User)) {
        return RefuseEntry(_Options, fault);
    }
    const TUserData user = ChangedUser(*StoredUser(_Session, *name), _Options.User);
    // A new name is the old user's deletion and the new one's addition, as on the user list page.
    if ((user.Name != *name && !business.DeleteUser(*name)) ||
        !business.AddOrModifyUser(*name, user.Name, user.PhoneNumber, user.Master, user.AllTime,
                                  Outputs(user), user.Recorder)) {
        return RefuseEntry(_Options, UserRecordFault(user));
    }
    if (StoredUser(_Session, user.Name)->Operation == oNone) {
        // The user list sends a user whose name, phone number, rights or gates differ; a recorder alone
        // is not sent.
        if (!_Options.Quiet) {
            std::cerr << "remoter-cli: users modify: nothing to send, the module holds these values already"
                      << (_Options.User.Recorder ? " (a new recorder goes with another change only)" : "")
                      << '\n';
        }
        return ceDone;
    }
    return UploadUsers(_Options, _Session,
                       "changed user " + *name + (user.Name == *name ? "" : ", now named " + user.Name));
}

int UsersDelete(const TCliOptions& _Options, TCliSession& _Session) {
    if (const TUserFault fault = UserDeleteFault(_Options.Arguments[0])) {
        return RefuseEntry(_Options, fault);
    }
    if (const int exit = ReadUsers(_Session)) {
        return exit;
    }
    const auto name = ExistingUser(_Options, _Session);
    if (!name || !_Session.Business().DeleteUser(*name)) {
        return ceFailed;
    }
    return UploadUsers(_Options, _Session, "deleted user " + *name);
}

// Every user of the file is checked before the module's table is emptied: a refused file writes
// nothing.
int UsersSet(const TCliOptions& _Options, TCliSession& _Session) {
    TBusinessManager& business = _Session.Business();
    const std::string& file = _Options.Arguments[0];
    TUsersFileLoad load = LoadUsersFile(file);
    if (const int exit = CheckUsersLoad(_Options, load, file)) {
        return exit;
    }
    const auto reasons =
        CheckUserUpload(load.Users, _Session.Connection().MaxUserCount(), _Options.AllowEmpty);
    for (const std::string& reason : reasons) {
        std::cerr << "remoter-cli: " << file << ": " << reason << '\n';
    }
    if (!reasons.empty()) {
        std::cerr << "remoter-cli: " << file << ": refused, nothing written"
                  << (load.Users.empty() ? " (--allow-empty empties the module's user table)" : "") << '\n';
        return ceBadFile;
    }
    std::vector<TUserData> users;
    for (TFileUser& fileUser : load.Users) {
        users.push_back(std::move(fileUser.User));
    }
    if (_Options.DryRun && !_Options.Raw) {
        if (const int exit = ReadUsers(_Session)) {
            return exit;
        }
        return PrintUserDiff(_Options, ReplacementChanges(business.UsersSnapshot(), users));
    }
    if (_Options.DryRun) {
        std::cout << "the module's user table would be emptied but for REMOTER, then:\n";
        PrintItems("user batch", TBusinessManager::ReplacementTodo(users));
        return ceDone;
    }
    std::vector<std::string> refused;
    const int exit = _Session.RunOperation([&] { refused = business.ReplaceUsers(users); }, "users write");
    for (const std::string& name : refused) {
        std::cerr << "remoter-cli: users set: user refused: " << name << '\n';
    }
    if (exit != ceDone) {
        return exit;
    }
    return Done(_Options, "replaced the module's users by the " +
                              Counted(users.size() - refused.size(), "user") + " of " + file);
}

int Password(const TCliOptions& _Options, const std::string& _NewPassword, TCliSession& _Session) {
    TBusinessManager& business = _Session.Business();
    if (const int exit = _Session.RunOperation(
            [&] { business.ChangeCurrentPassword("REMOTER", _Session.CurrentPassword(), _NewPassword); },
            "password")) {
        return exit;
    }
    return Done(_Options, "password changed");
}

// English unless another language is asked for by its id or its name.
bool SelectLanguage(const std::string& _Language, TStartupSequence& _Sequence) {
    if (_Language.empty()) {
        g_LanguageManager->SetLanguageId(EnglishLanguageId);
        return true;
    }
    for (const TLanguageEntry& language :
         SelectableLanguages(*g_LanguageManager, _Sequence.Configuration())) {
        if (std::to_string(language.Id) == _Language || language.Name == _Language) {
            g_LanguageManager->SetLanguageId(language.Id);
            return true;
        }
    }
    return false;
}

int Clock(const TCliOptions& _Options, TCliSession& _Session) {
    TBusinessManager& business = _Session.Business();
    if (const int exit = _Session.RunOperation(
            [&] { business.SetModuleClock(std::chrono::system_clock::now()); }, "clock")) {
        return exit;
    }
    const std::string clock = QueryProperty(_Session, "DateTime:NowStr");
    if (clock.empty()) {
        std::cerr << "remoter-cli: clock: the module did not say its clock\n";
        return ceFailed;
    }
    Print(_Options, {{"clock", _Options.Raw ? clock : IsoTime(clock)}},
          "Module clock: " + (_Options.Raw ? clock : ReadableTime(clock)) + " (set to UTC now)\n");
    return ceDone;
}

int RunCommand(const TCliOptions& _Options, TQueueDispatcher& _MainThread, TStartupSequence& _Sequence) {
    const std::string command =
        _Options.Command[0] + (_Options.Command.size() > 1 ? " " + _Options.Command[1] : "");
    std::string newPassword;
    if (command == "password") {
        if (const int exit = AskNewPassword(newPassword)) {
            return exit;
        }
    }
    TCliSession session(_Options, _MainThread, _Sequence.BusinessManager(), _Sequence.ConnectionManager());
    session.Business().SetBackupBeforeWrite(!_Options.NoBackup);
    if (const TCliExit exit = session.Connect()) {
        return exit;
    }
    if (command == "info") {
        return Info(_Options, session);
    }
    if (command == "status") {
        return _Options.Watch ? TStatusWatch(_Options, session).Run() : Status(_Options, session);
    }
    if (command == "backup") {
        return BackupModule(_Options, session);
    }
    if (command == "restore") {
        return RestoreModule(_Options, session);
    }
    if (command == "settings get") {
        return SettingsGet(_Options, session);
    }
    if (command == "users get") {
        return UsersGet(_Options, session);
    }
    if (command == "settings set") {
        return SettingsSet(_Options, session);
    }
    if (command == "settings put") {
        return SettingsPut(_Options, session);
    }
    if (command == "users set") {
        return UsersSet(_Options, session);
    }
    if (command == "users add") {
        return UsersAdd(_Options, session);
    }
    if (command == "users modify") {
        return UsersModify(_Options, session);
    }
    if (command == "users delete") {
        return UsersDelete(_Options, session);
    }
    if (command == "password") {
        return Password(_Options, newPassword, session);
    }
    if (command == "clock") {
        return Clock(_Options, session);
    }
    return Events(_Options, session);
}

} // namespace

// --json among the options, for a command line that cannot be read as a whole.
bool AsksForJson(const std::vector<std::string>& _Arguments) {
    const auto end = std::find(_Arguments.begin(), _Arguments.end(), "--");
    return std::find(_Arguments.begin(), end, "--json") != end;
}

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    TCliOptions options;
    {
        // The command line's own words are English, and so are the messages of the rules it applies to
        // the options before the program's language is chosen.
        TLanguageManager optionTexts;
        optionTexts.ScanForLangFiles(TStartupSequence::LanguageFolder());
        optionTexts.SetLanguageId(EnglishLanguageId);
        g_LanguageManager = &optionTexts;
        try {
            options = ParseCliOptions(arguments);
            g_LanguageManager = nullptr;
        } catch (const ECliUsage& error) {
            g_LanguageManager = nullptr;
            if (AsksForJson(arguments)) {
                const TJsonFailure failure(std::cerr);
                const int exit = UsageError(error);
                std::cout << failure.Json(exit);
                return exit;
            }
            return UsageError(error);
        }
    }
    if (!options.Help.empty()) {
        std::cout << options.Help;
        return ceDone;
    }
    std::optional<TJsonFailure> failure;
    if (options.Json) {
        failure.emplace(std::cerr);
    }
    TQueueDispatcher mainThread; // outlives the interrupt watcher, which wakes it
    const TInterruptWatcher
        interrupts; // before any other thread: every thread started later leaves the signals to it
    std::unique_ptr<TDemoModule> demo;
    if (options.Connection == ccDemo) {
        demo = std::make_unique<TDemoModule>();
    } else if (options.Connection == ccUSBSocket) {
        SetHIDBackend(std::make_shared<TReportSocketBackend>(options.SocketPath));
    }
    // The command line shares the windows program's configuration file and logs.
    TStartupSequence sequence("remoter", mainThread);
    const int exit = sequence.Run([&] {
        sequence.Configuration().CheckIniFile();
        if (const std::string problem = sequence.Configuration().ReadProblem(); !problem.empty()) {
            std::cerr << "remoter-cli: " << problem << "; the program goes on without its settings\n";
        }
        if (!SelectLanguage(options.Language, sequence)) {
            std::cerr << "remoter-cli: no language '" << options.Language << "' (see remoter-cli about)\n";
            return static_cast<int>(ceUsage);
        }
        if (options.Command[0] == "about") {
            return About(options, sequence);
        }
        if (options.Command[0] == "list") {
            return ListModules(options);
        }
        if (options.Command[0] == "profile") {
            return ProfileCommand(options, sequence.Configuration());
        }
        if (!options.Profile.empty()) {
            if (const int exit = UseProfile(options, sequence.Configuration())) {
                return exit;
            }
        }
        return RunCommand(options, mainThread, sequence);
    });
    // A signal's cancellation ends as the shell reports a process the signal ended.
    const int code = TInterruptWatcher::Signal() != 0 ? 128 + TInterruptWatcher::Signal() : exit;
    if (failure && code != ceDone) {
        std::cout << failure->Json(code);
    }
    return code;
}
