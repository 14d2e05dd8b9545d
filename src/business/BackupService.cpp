/*
 * Saves the module's settings or users to a file as the opening steps of a write. FirstStep
 * remembers the write's own first step and puts BackUp before it. BackUp takes the data from the
 * store; if they are not there, it sends the operation through the read steps, which fill the
 * store and lead back to BackUp. Once the file is saved, the operation goes on to the remembered
 * step.
 */
#include "business/BackupService.h"

#include "business/ModuleBackup.h"
#include "business/ModuleDataStore.h"
#include "business/OperationFeed.h"
#include "business/OperationRunner.h"
#include "common/Logger.h"
#include "storage/UserRows.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>

TBackupService::TBackupService(TOperationRunner& _Runner, TModuleDataStore& _Store, TOperationFeed& _Feed)
    : m_Runner(_Runner), m_Store(_Store), m_Feed(_Feed) {}

// Settings take two reads, properties and then the schedule, while users take one. BackUp has no
// fixed successor because it chooses the next step itself. The actions capture this, so the
// service must outlive the entries.
std::vector<TStepEntry> TBackupService::Entries() {
    return {
        {TStep::BackUp, [this] { BackUp(); }, TStep::None},
        {TStep::BackupReadSettings, [this] { ReadModuleSettings(); }, TStep::BackupReadSchedule},
        {TStep::BackupReadSchedule, [this] { ReadModuleSchedule(); }, TStep::BackUp},
        {TStep::BackupReadUsers, [this] { ReadModuleUsers(); }, TStep::BackUp},
    };
}

// The step is remembered even when backups are off; BackUp needs it later, possibly after several
// reads.
TStep TBackupService::FirstStep(TStep _First) {
    m_StepAfterBackup = _First;
    return m_Enabled ? TStep::BackUp : _First;
}

void TBackupService::BackUp() {
    const bool users = m_Runner.Operation().DataType == dtUsers;
    // Only the optional of the operation's data type is filled; the other stays empty and must not
    // be dereferenced below.
    const std::optional<TSettingsSnapshot> settings = users ? std::nullopt : m_Store.ModuleSettings();
    const std::optional<std::vector<TUserData>> moduleUsers = users ? m_Store.ModuleUsers() : std::nullopt;
    if (users ? !moduleUsers : !settings) {
        m_Runner.Next(users ? TStep::BackupReadUsers : TStep::BackupReadSettings);
        return;
    }
    m_Feed.SetStepText("Backup");
    const TModuleBackup backup(TModuleBackup::DefaultFolder());
    const std::string uid = m_Store.ModuleUID();
    const auto now = std::chrono::system_clock::now();
    std::string path;
    const TFileReport report = users ? backup.SaveUsers(uid, now, *moduleUsers, path)
                                     : backup.SaveSettings(uid, now, *settings, path);
    // The path or the reasons are recorded before the operation moves on or fails, so that its
    // summary carries them.
    m_Feed.EditWritten([&](TWriteSummary& _Written) {
        if (report.Success) {
            _Written.BackupPath = path;
            _Written.BackupLeftOut = report.LeftOut;
        } else {
            _Written.BackupError = report.Reasons;
        }
    });
    if (!report.Success) {
        m_Runner.Fail("BackupFailure");
        return;
    }
    AppLog(ltInfo, "BackUp (BusinessManager)", "The module's data were saved to " + path);
    m_Runner.Next(m_StepAfterBackup);
}

void TBackupService::ReadModuleSettings() {
    m_Feed.SetStepText("BackupReadProperties");
    TJob job = m_Runner.StepJob(jtRead);
    job.Todo = m_Store.PropertyQueries();
    // The answers must be in the store before Follow, since a later step relies on them.
    job.CallbackProcedure = [this](const std::string& _Result) {
        m_Store.TakeModulePropertyAnswers(_Result);
        m_Runner.Follow();
    };
    m_Runner.OfferJob(std::move(job));
}

void TBackupService::ReadModuleSchedule() {
    m_Feed.SetStepText("BackupReadSchedule");
    TJob job = m_Runner.StepJob(jtSelect);
    job.Table = "SCHEMAS";
    job.Filter = "<name=DEFAULT>";
    job.CallbackProcedure = [this](const std::string& _Result) {
        m_Store.TakeModuleSchedule(_Result);
        m_Runner.Follow();
    };
    m_Runner.OfferJob(std::move(job));
}

void TBackupService::ReadModuleUsers() {
    m_Feed.SetStepText("BackupReadUsers");
    TJob job = m_Runner.StepJob(jtSelect);
    job.Table = "USER";
    job.CallbackProcedure = [this](const std::string& _Result) {
        m_Store.SetModuleUsers(UsersFromUserRows(_Result));
        m_Runner.Follow();
    };
    m_Runner.OfferJob(std::move(job));
}
