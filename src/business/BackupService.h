#pragma once

#include "business/OperationStep.h"

#include <atomic>
#include <vector>

class TModuleDataStore;
class TOperationFeed;
class TOperationRunner;

// The backup before a settings or users write: what the module holds of the written data type is saved
// under TModuleBackup's folder before the write's first step. Data not known are read from the module
// first, into the store's copy of what the module holds only, so that the program's edited copy stays
// as it is. A backup that cannot be saved fails the write with "BackupFailure" before it writes.
class TBackupService {
public:
    TBackupService(TOperationRunner& _Runner, TModuleDataStore& _Store, TOperationFeed& _Feed);

    std::vector<TStepEntry> Entries();

    void SetEnabled(bool _Enabled) { m_Enabled = _Enabled; }
    // The first step of a write whose own first step is _First: the backup, when backups are on.
    TStep FirstStep(TStep _First);

private:
    void BackUp();
    void ReadModuleSettings();
    void ReadModuleSchedule();
    void ReadModuleUsers();

    TOperationRunner& m_Runner;
    TModuleDataStore& m_Store;
    TOperationFeed& m_Feed;
    std::atomic<bool> m_Enabled{false};
    std::atomic<TStep> m_StepAfterBackup{TStep::None};
};
