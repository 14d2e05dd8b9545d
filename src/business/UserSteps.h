#pragma once

#include "business/OperationStep.h"

#include <string>
#include <vector>

class TModuleDataStore;
class TOperationFeed;
class TOperationRunner;

// The steps of the user list's reads and writes: reading the table USER, uploading the pending changes as
// one batch, clearing the pending marks afterwards, and emptying the table but for the program's row.
class TUserSteps {
public:
    TUserSteps(TOperationRunner& _Runner, TModuleDataStore& _Store, TOperationFeed& _Feed);

    std::vector<TStepEntry> Entries();

private:
    void ReadUsers();
    void UploadUsers();
    void UploadUsersSuccess();
    void UploadUsersFailure(const std::string& _Result);
    void ClearUserMarks();
    void ResetUserTable();
    void ResetUserTableSuccess();

    TOperationRunner& m_Runner;
    TModuleDataStore& m_Store;
    TOperationFeed& m_Feed;
};
