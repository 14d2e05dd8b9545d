#pragma once

#include "business/OperationStep.h"

#include <atomic>
#include <string>
#include <vector>

class TModuleDataStore;
class TOperationFeed;
class TOperationRunner;

// The steps of the settings' reads and writes: the 32 properties, the access period's schedule and the
// network group, each one job.
class TSettingsSteps {
public:
    TSettingsSteps(TOperationRunner& _Runner, TModuleDataStore& _Store, TOperationFeed& _Feed);

    std::vector<TStepEntry> Entries();
    // Whether a settings write goes on to the network group after the schedule; decided when the write
    // is asked for, before a step clears the imported mark.
    void SetNetworkAfterSchedule(bool _Value) { m_NetworkAfterSchedule = _Value; }

private:
    void ReadProperties();
    void ReadSchedule();
    void WriteProperties(bool _Dialog);
    void WritePropertiesSuccess(bool _Dialog, const std::string& _Todo);
    void WriteSchedule();
    // After the schedule (written or with nothing to send): the network group when it has changes.
    void AfterSchedule();

    TOperationRunner& m_Runner;
    TModuleDataStore& m_Store;
    TOperationFeed& m_Feed;
    std::atomic<bool> m_NetworkAfterSchedule{false};
};
