/*
 * Maps the typed words to a handler and carries a command from the options to its exit code. A
 * Local handler runs straight away and needs no session. For the others the profile is applied
 * first, then the user is asked for input, then the session is built and connected, and only then
 * does the handler run. The first step with a non-zero exit code ends the sequence, and that code
 * is returned.
 */
#include "cli/CommandTable.h"

#include "app/StartupSequence.h"
#include "business/BusinessFacade.h"
#include "cli/AboutCommand.h"
#include "cli/BackupCommand.h"
#include "cli/CliSession.h"
#include "cli/ClockCommand.h"
#include "cli/EventsCommand.h"
#include "cli/InfoCommand.h"
#include "cli/ModuleListCommand.h"
#include "cli/NewPassword.h"
#include "cli/PasswordCommand.h"
#include "cli/ProfileCommand.h"
#include "cli/RestoreCommand.h"
#include "cli/SettingsCommands.h"
#include "cli/StatusCommand.h"
#include "cli/UsersCommands.h"

#include <iostream>

namespace {

int ListLocal(const TCliOptions& _Options, TStartupSequence&) {
    return ListModules(_Options);
}

int ProfileLocal(const TCliOptions& _Options, TStartupSequence& _Sequence) {
    return ProfileCommand(_Options, _Sequence.Configuration());
}

int AskPassword(TCliOptions& _Options) {
    return AskNewPassword(_Options.NewPassword);
}

// Each entry sets exactly one of Local and OnModule. RunCliCommand calls OnModule unchecked when
// Local is null, so an entry with neither would call a null pointer.
constexpr TCliCommand Commands[] = {
    {.Words = "about", .Local = AboutCommand},
    {.Words = "info", .OnModule = InfoCommand},
    {.Words = "status", .OnModule = StatusCommand},
    {.Words = "list", .Local = ListLocal},
    {.Words = "password", .Ask = AskPassword, .OnModule = PasswordCommand},
    {.Words = "clock", .OnModule = ClockCommand},
    {.Words = "events", .OnModule = EventsCommand},
    {.Words = "settings get", .OnModule = SettingsGet},
    {.Words = "settings set", .OnModule = SettingsSet},
    {.Words = "settings put", .OnModule = SettingsPut},
    {.Words = "users get", .OnModule = UsersGet},
    {.Words = "users set", .OnModule = UsersSet},
    {.Words = "users add", .OnModule = UsersAdd},
    {.Words = "users modify", .OnModule = UsersModify},
    {.Words = "users delete", .OnModule = UsersDelete},
    {.Words = "backup", .OnModule = BackupModule},
    {.Words = "restore", .OnModule = RestoreModule},
    {.Words = "profile add", .Local = ProfileLocal},
    {.Words = "profile list", .Local = ProfileLocal},
    {.Words = "profile delete", .Local = ProfileLocal},
};

} // namespace

std::span<const TCliCommand> CliCommands() {
    return Commands;
}

// Joins the words with single spaces and compares the whole text: {"settings", "get"} becomes
// "settings get" and matches, while {"settings"} alone gives nullptr. The pointer leads into the
// static table, so it stays valid and must not be deleted.
const TCliCommand* FindCliCommand(const std::vector<std::string>& _Words) {
    std::string words;
    for (const std::string& word : _Words) {
        words += (words.empty() ? "" : " ") + word;
    }
    for (const TCliCommand& command : Commands) {
        if (command.Words == words) {
            return &command;
        }
    }
    return nullptr;
}

int RunCliCommand(TCliOptions& _Options, TQueueDispatcher& _MainThread, TStartupSequence& _Sequence) {
    const TCliCommand* command = FindCliCommand(_Options.Command);
    if (!command) {
        // The command line reads only the commands of the table.
        std::cerr << "remoter-cli: no command to run\n";
        return ceUsage;
    }
    if (command->Local) {
        return command->Local(_Options, _Sequence);
    }
    // UseProfile takes the options as changeable, so it has to run before Ask and the session read
    // them.
    if (!_Options.Profile.empty()) {
        if (const int exit = UseProfile(_Options, _Sequence.Configuration())) {
            return exit;
        }
    }
    // Asking comes before connecting, so a refused or failed input ends the command without the
    // module being contacted.
    if (command->Ask) {
        if (const int exit = command->Ask(_Options)) {
            return exit;
        }
    }
    TCliSession session(_Options, _MainThread, _Sequence.BusinessFacade(), _Sequence.ConnectionControl());
    session.Business().SetBackupBeforeWrite(!_Options.NoBackup);
    // ceDone is 0 and so counts as false here; the other exit codes enter the branch and are
    // returned unchanged.
    if (const TCliExit exit = session.Connect()) {
        return exit;
    }
    return command->OnModule(_Options, session);
}
