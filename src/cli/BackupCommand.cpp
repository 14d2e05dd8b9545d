#include "cli/BackupCommand.h"

#include "business/BackupFolder.h"
#include "business/BusinessFacade.h"
#include "business/PendingBackup.h"
#include "cli/CliPrint.h"
#include "cli/CliSession.h"
#include "cli/EventsCommand.h"
#include "cli/ModuleUID.h"
#include "common/PrivateFiles.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace {

constexpr int DefaultEventDays = 30;

int SaveSettings(TCliSession& _Session, const std::string& _FileName) {
    TBusinessFacade& business = _Session.Business();
    if (const int exit = _Session.RunOperation([&] { business.Read(dtProperties); }, "settings get")) {
        return exit;
    }
    return FileResult(business.Save(dtProperties, _FileName), _FileName);
}

// A user whose texts a users file cannot hold would be missing from the backup: said, and a failure.
int SaveUsers(TCliSession& _Session, const std::string& _FileName) {
    TBusinessFacade& business = _Session.Business();
    if (const int exit = _Session.RunOperation([&] { business.Read(dtUsers); }, "users get")) {
        return exit;
    }
    return UsersFileResult(business.Save(dtUsers, _FileName), _FileName);
}

int SaveEvents(TCliSession& _Session, const TEventRange& _Days, const std::string& _FileName) {
    TBusinessFacade& business = _Session.Business();
    if (const int exit =
            _Session.RunOperation([&] { business.Read(dtEvents, _Days.First, _Days.Last); }, "events")) {
        return exit;
    }
    return SaveEventsFile(_FileName, business.GetEvents());
}

} // namespace

int BackupModule(const TCliOptions& _Options, TCliSession& _Session) {
    using namespace std::chrono;
    const std::string& folder = _Options.Arguments[0];
    const year_month_day today(floor<days>(system_clock::now()));
    TCliOptions lastDays;
    lastDays.Days = _Options.Days.value_or(DefaultEventDays);
    TEventRange range;
    try {
        range = CliEventRange(lastDays, today);
    } catch (const ECliUsage& error) {
        std::cerr << "remoter-cli: backup: " << error.what() << "\nsee remoter-cli backup --help\n";
        return ceUsage;
    }
    // The backup holds the users' phone numbers: a folder made for it is the owner's only.
    if (!CreatePrivateFolders(folder)) {
        std::cerr << "remoter-cli: backup: " << folder << " cannot be made a folder\n";
        return ceBadFile;
    }
    const std::string uid = QueryModuleUID(_Session);
    if (uid.empty()) {
        return ceFailed;
    }
    // Written aside and named when whole: a backup cut short is no backup that restore could take.
    TPendingBackup backup(TBackupFolder(folder).NewStem(uid, today));
    std::string problem;
    if (!backup.Begin(problem)) {
        std::cerr << "remoter-cli: backup: " << problem << '\n';
        return ceBadFile;
    }
    const auto cutShort = [&](int _Exit) {
        std::cerr << "remoter-cli: backup: not complete, so none is kept in " << folder << '\n';
        return _Exit;
    };
    if (const int exit = SaveSettings(_Session, backup.File(".BRBS"))) {
        return cutShort(exit);
    }
    if (const int exit = SaveUsers(_Session, backup.File(".BRBU"))) {
        return cutShort(exit);
    }
    if (const int exit = SaveEvents(_Session, range, backup.File(".xlsx"))) {
        return cutShort(exit);
    }
    if (!backup.Complete(problem)) {
        std::cerr << "remoter-cli: backup: " << problem << '\n';
        return cutShort(ceBadFile);
    }
    const std::string stem =
        (std::filesystem::path(backup.Folder()) / std::filesystem::path(backup.Folder()).filename()).string();
    return Done(_Options, "backed up module " + uid + " to " + stem + ".{BRBS,BRBU,xlsx}: the settings, " +
                              std::to_string(_Session.Business().UsersSnapshot().size()) + " users and " +
                              std::to_string(_Session.Business().GetEvents().size()) +
                              " events of the last " + std::to_string(*lastDays.Days) + " days");
}
