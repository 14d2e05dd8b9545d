#include "app/LanguageSelection.h"
#include "app/StartupSequence.h"
#include "business/BusinessManager.h"
#include "business/ModuleFiles.h"
#include "cli/CliOptions.h"
#include "cli/CliSession.h"
#include "cli/InterruptWatcher.h"
#include "cli/NewPassword.h"
#include "common/CommonMethods.h"
#include "common/LanguageManager.h"
#include "common/Logger.h"
#include "common/QueueDispatcher.h"
#include "connection/ConnectionManager.h"
#include "sim/ModuleSimulator.h"
#include "sim/SimulatedHIDEndpoint.h"
#include "sim/SimulatedHidDevice.h"
#include "storage/FileReport.h"
#include "transport/HIDBackend.h"
#include "transport/ReportSocketBackend.h"
#include "transport/SimulatedHIDBackend.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace {

constexpr int EnglishLanguageId = 1033;

// The built-in simulated module of --demo: a served type with a realistic state.
struct TDemoModule {
    TDemoModule() : Module(Options()), Device(Module), Endpoint(Device) {
        Module.SetProperty("GATE:CMOD.MOD", "3");
        Module.SetProperty("GATE:CMOD.X", "2");
        Module.SetProperty("GATE:IN1.SMS", "Kapu nyitva");
        Module.SetProperty("GATE:IN2.POL", "NC");
        Module.SetProperty("CALL:FWNR1.PN", "+36301234567");
        Module.SetProperty("GPRS:APN1.APN", "internet");
        SetHIDBackend(std::make_shared<TSimulatedHIDBackend>(Endpoint));
    }
    ~TDemoModule() {
        SetHIDBackend(nullptr);
        Device.Close();
    }
    static TModuleSimOptions Options() {
        TModuleSimOptions options;
        options.HardwareDescription = "BRM1L*#5";
        options.SeedUsers = 120;
        options.SeedEvents = 300;
        options.SeedEventDays = 30;
        return options;
    }
    TModuleSimulator Module;
    TSimulatedHIDDevice Device;
    TSimulatedHIDEndpoint Endpoint;
};

void Print(const TCliOptions& _Options, const nlohmann::ordered_json& _Json, const std::string& _Text) {
    std::cout << (_Options.Json ? _Json.dump(2) + "\n" : _Text);
}

int About(TStartupSequence& _Sequence) {
    TConfigurationFile& configuration = _Sequence.Configuration();
    std::printf("Brenlo Remoter v%s\n", GetFileVersion("").c_str());
    std::printf("Data folder:          %s\n", GetAppdataPath().c_str());
    std::printf("Log folder:           %s\n", TStartupSequence::LogFolder().c_str());
    std::printf("Configuration file:   %s%s\n", configuration.FileName().c_str(),
                configuration.Exists() ? "" : " (none yet: settings are not kept)");
    std::printf("Installed seed file:  %s\n", configuration.CommonFileName().c_str());
    std::printf("Language folder:      %s\n", TStartupSequence::LanguageFolder().c_str());
    const auto languages = SelectableLanguages(*g_LanguageManager, configuration);
    std::printf("Languages found:      %zu\n", languages.size());
    for (const auto& language : languages) {
        std::printf("  %5d  %s\n", language.Id, language.Name.c_str());
    }
    return ceDone;
}

// The module's answer to one property query, empty when none came.
std::string QueryProperty(TCliSession& _Session, const std::string& _Key) {
    TBusinessManager& business = CliBusiness();
    if (_Session.RunOperation([&] { business.Query(_Key); }, "query") != ceDone) {
        return {};
    }
    return business.QueryAnswer();
}

int Info(const TCliOptions& _Options, TCliSession& _Session) {
    const std::string description = QueryProperty(_Session, "Version:HW_Description");
    const std::string uid = QueryProperty(_Session, "ID:UID");
    const auto marker = description.find("*#");
    const std::string generation = marker == std::string::npos ? "4" : description.substr(marker + 2);
    const std::string type = description.substr(0, marker);
    std::string name;
    try {
        name = LangConstant(type);
    } catch (const ELanguageError&) {
    }
    const int capacity = CliConnection().MaxUserCount();
    nlohmann::ordered_json json = {{"type", type},
                                   {"name", name},
                                   {"firmwareGeneration", generation},
                                   {"uid", uid},
                                   {"userCapacity", capacity},
                                   {"verdict", "accepted"}};
    Print(_Options, json,
          "Module:              " + type + " (" + name + ")\nFirmware generation: " + generation +
              "\nUID:                 " + uid + "\nUser capacity:       " + std::to_string(capacity) +
              "\nVerdict:             accepted\n");
    return ceDone;
}

int Status(const TCliOptions& _Options, TCliSession& _Session) {
    TBusinessManager& business = CliBusiness();
    for (std::string record; business.GetModuleStatus(record);) {
    }
    business.GetStatus();
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    std::string text;
    // The module answers with a series of records; the clock comes last.
    _Session.WaitFor(
        [&] {
            for (std::string record; business.GetModuleStatus(record);) {
                const auto equals = record.find('=');
                if (equals != std::string::npos) {
                    json[record.substr(0, equals)] = record.substr(equals + 1);
                    text += record + "\n";
                }
            }
            return json.contains("DTS");
        },
        std::chrono::seconds(40));
    if (!json.contains("DTS")) {
        std::cerr << "remoter-cli: status: no status records came\n";
        return ceFailed;
    }
    Print(_Options, json, text);
    return ceDone;
}

int FileResult(const TFileReport& _Report, const std::string& _FileName) {
    if (_Report.Success) {
        return ceDone;
    }
    std::cerr << "remoter-cli: " << _FileName << ": " << _Report.Error << '\n';
    return ceBadFile;
}

int SettingsGet(const TCliOptions& _Options, TCliSession& _Session) {
    TBusinessManager& business = CliBusiness();
    if (const int exit = _Session.RunOperation([&] { business.Read(dtProperties); }, "settings get")) {
        return exit;
    }
    if (!_Options.Output.empty()) {
        return FileResult(business.Save(dtProperties, _Options.Output), _Options.Output);
    }
    const TSettingsSnapshot settings = business.SettingsSnapshot();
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

int UsersGet(const TCliOptions& _Options, TCliSession& _Session) {
    TBusinessManager& business = CliBusiness();
    if (const int exit = _Session.RunOperation([&] { business.Read(dtUsers); }, "users get")) {
        return exit;
    }
    if (!_Options.Output.empty()) {
        return FileResult(business.Save(dtUsers, _Options.Output), _Options.Output);
    }
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    std::string text;
    for (const TUserData& user : business.UsersSnapshot()) {
        json.push_back({{"name", user.Name},
                        {"phone", user.PhoneNumber},
                        {"master", user.Master},
                        {"allTime", user.AllTime},
                        {"gate", GateOf(user)},
                        {"recorder", user.Recorder}});
        text += user.Name + ";" + user.PhoneNumber + ";" + (user.Master ? "master" : "-") + ";" +
                (user.AllTime ? "0-24" : "period") + ";" + GateOf(user) + ";" + user.Recorder + "\n";
    }
    Print(_Options, json, text);
    return ceDone;
}

int Events(const TCliOptions& _Options, TCliSession& _Session) {
    using namespace std::chrono;
    TEventRange range;
    try {
        range = CliEventRange(_Options, year_month_day(floor<days>(system_clock::now())));
    } catch (const ECliUsage& error) {
        std::cerr << "remoter-cli: events: " << error.what() << '\n';
        return ceUsage;
    }
    TBusinessManager& business = CliBusiness();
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
    for (const TEvent& event : events) {
        json.push_back({{"time", event.Time},
                        {"phone", event.Phone},
                        {"name", event.Name},
                        {"classification", event.Classification},
                        {"description", event.Description}});
        text += event.Time + "  " + event.Phone + "  " + event.Name + "  " + event.Classification + ": " +
                event.Description + "\n";
    }
    Print(_Options, json, text);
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

// A file whose lines could not all be read is written only with --force; nothing is written after a
// failure.
int CheckLoad(const TCliOptions& _Options, const TFileReport& _Report, const std::string& _FileName) {
    for (const TSkippedLine& line : _Report.SkippedLines) {
        std::cerr << "remoter-cli: " << _FileName << ": line " << line.Line << " skipped: " << line.Reason
                  << '\n';
    }
    if (!_Report.Success) {
        std::cerr << "remoter-cli: " << _FileName << ": " << _Report.Error << '\n';
        return ceBadFile;
    }
    if (_Report.SkippedCount > 0 && !_Options.Force) {
        std::cerr << "remoter-cli: " << _FileName << ": " << _Report.SkippedCount
                  << " line(s) could not be read; nothing written (--force writes the rest)\n";
        return ceBadFile;
    }
    return ceDone;
}

int WriteSettings(const TCliOptions& _Options, TCliSession& _Session) {
    TBusinessManager& business = CliBusiness();
    if (_Options.DryRun) {
        PrintItems("property assignments", business.PropertyTodo(false));
        PrintItems("schedule", business.ScheduleTodo());
        PrintItems("network property assignments",
                   business.PropertiesImported() ? std::string() : business.PropertyTodo(true));
        return ceDone;
    }
    return _Session.RunOperation([&] { business.WriteSettings(); }, "settings write");
}

int SettingsSet(const TCliOptions& _Options, TCliSession& _Session) {
    const std::string& file = _Options.Arguments[0];
    TBusinessManager& business = CliBusiness();
    if (SettingsFileKind(file) == sfkTovik) {
        // The file gives part of the settings: they go over the module's own, read first.
        if (const int exit = _Session.RunOperation([&] { business.Read(dtProperties); }, "settings get")) {
            return exit;
        }
        std::vector<std::string> notes;
        const TFileReport report = business.ApplyTovikFile(file, notes);
        for (const std::string& note : notes) {
            std::cerr << "remoter-cli: " << file << ": " << note << '\n';
        }
        if (const int exit = CheckLoad(_Options, report, file)) {
            return exit;
        }
        return WriteSettings(_Options, _Session);
    }
    if (const int exit = CheckLoad(_Options, business.Load(dtProperties, file), file)) {
        return exit;
    }
    business.SetPropertiesImported(true);
    return WriteSettings(_Options, _Session);
}

int SettingsPut(const TCliOptions& _Options, TCliSession& _Session) {
    TBusinessManager& business = CliBusiness();
    if (const int exit = _Session.RunOperation([&] { business.Read(dtProperties); }, "settings get")) {
        return exit;
    }
    for (const std::string& assignment : _Options.Arguments) {
        const auto equals = assignment.find('=');
        if (equals == std::string::npos ||
            !business.SetProperty(assignment.substr(0, equals), assignment.substr(equals + 1))) {
            std::cerr << "remoter-cli: settings put: not a known KEY=VALUE: " << assignment << '\n';
            return ceUsage;
        }
    }
    return WriteSettings(_Options, _Session);
}

int UploadUsers(const TCliOptions& _Options, TCliSession& _Session) {
    TBusinessManager& business = CliBusiness();
    if (_Options.DryRun) {
        PrintItems("user batch", business.GetUserTodo());
        return ceDone;
    }
    return _Session.RunOperation([&] { business.Write(dtUsers); }, "users write");
}

int UsersAddOrDelete(const TCliOptions& _Options, TCliSession& _Session) {
    TBusinessManager& business = CliBusiness();
    if (const int exit = _Session.RunOperation([&] { business.Read(dtUsers); }, "users get")) {
        return exit;
    }
    const std::string& name = _Options.Arguments[0];
    const bool add = _Options.Command[1] == "add";
    const bool changed = add ? business.AddOrModifyUser("", name, _Options.Arguments[1], _Options.Master,
                                                        _Options.AllTime, _Options.Gate, _Options.Recorder)
                             : business.DeleteUser(name);
    if (!changed) {
        std::cerr << "remoter-cli: users " << _Options.Command[1] << ": "
                  << (add ? "the user list is full or the user's texts cannot be sent" : "no such user")
                  << ": " << name << '\n';
        return ceFailed;
    }
    return UploadUsers(_Options, _Session);
}

int UsersSet(const TCliOptions& _Options, TCliSession& _Session) {
    TBusinessManager& business = CliBusiness();
    const std::string& file = _Options.Arguments[0];
    std::vector<TUserData> users;
    if (const int exit = CheckLoad(_Options, ReadUsersFile(file, users), file)) {
        return exit;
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
    return exit;
}

int Password(const std::string& _NewPassword, TCliSession& _Session) {
    TBusinessManager& business = CliBusiness();
    return _Session.RunOperation(
        [&] { business.ChangeCurrentPassword("REMOTER", _Session.CurrentPassword(), _NewPassword); },
        "password");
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

int Clock(const TCliOptions&, TCliSession& _Session) {
    TBusinessManager& business = CliBusiness();
    if (const int exit = _Session.RunOperation(
            [&] { business.SetModuleClock(std::chrono::system_clock::now()); }, "clock")) {
        return exit;
    }
    const std::string clock = QueryProperty(_Session, "DateTime:NowStr");
    std::cout << "Module clock: " << (clock.empty() ? "(no answer)" : clock) << " (set to UTC now)\n";
    return clock.empty() ? ceFailed : ceDone;
}

int RunCommand(const TCliOptions& _Options, TQueueDispatcher& _MainThread) {
    const std::string command =
        _Options.Command[0] + (_Options.Command.size() > 1 ? " " + _Options.Command[1] : "");
    std::string newPassword;
    if (command == "password") {
        if (const int exit = AskNewPassword(newPassword)) {
            return exit;
        }
    }
    TCliSession session(_Options, _MainThread);
    if (const TCliExit exit = session.Connect()) {
        return exit;
    }
    if (command == "info") {
        return Info(_Options, session);
    }
    if (command == "status") {
        return Status(_Options, session);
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
    if (command == "users add" || command == "users delete") {
        return UsersAddOrDelete(_Options, session);
    }
    if (command == "password") {
        return Password(newPassword, session);
    }
    if (command == "clock") {
        return Clock(_Options, session);
    }
    return Events(_Options, session);
}

} // namespace

int main(int argc, char** argv) {
    TCliOptions options;
    try {
        options = ParseCliOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const ECliUsage& error) {
        std::cerr << "remoter-cli: " << error.what() << "\n\n" << CliUsage();
        return ceUsage;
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
    return sequence.Run([&] {
        sequence.Configuration().CheckIniFile();
        if (const std::string problem = sequence.Configuration().ReadProblem(); !problem.empty()) {
            std::cerr << "remoter-cli: " << problem << "; the program goes on without its settings\n";
        }
        if (!SelectLanguage(options.Language, sequence)) {
            std::cerr << "remoter-cli: no language '" << options.Language << "' (see remoter-cli about)\n";
            return static_cast<int>(ceUsage);
        }
        return options.Command[0] == "about" ? About(sequence) : RunCommand(options, mainThread);
    });
}
