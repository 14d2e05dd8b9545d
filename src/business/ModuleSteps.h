#pragma once

#include "business/OperationStep.h"

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

class TModuleDataStore;
class TOperationFeed;
class TOperationRunner;

// The one-job operations on the module beside its settings and users: the event log's read for a range
// of days, one property asked for, the clock set, the program's password changed. Each keeps what its
// request gave until its step builds the job.
class TModuleSteps {
public:
    using TDate = std::chrono::year_month_day;

    TModuleSteps(TOperationRunner& _Runner, TModuleDataStore& _Store, TOperationFeed& _Feed);

    std::vector<TStepEntry> Entries();

    void SetEventDays(TDate _Begin, TDate _End);
    // The key without "?"; the answer starts empty.
    void SetQuery(const std::string& _Key);
    std::string QueryAnswer() const;
    // The module's clock as "YYYY.MM.DD. hh:mm:ss".
    void SetClockStamp(std::string _Stamp);
    void SetPasswords(const std::string& _UserName, const std::string& _CurrentPassword,
                      const std::string& _NewPassword);

private:
    std::string EventFilter() const;
    void ReadEvents();
    void QueryProperty();
    void SetClock();
    void ChangePassword();

    TOperationRunner& m_Runner;
    TModuleDataStore& m_Store;
    TOperationFeed& m_Feed;

    mutable std::mutex m_Mutex; // guards the requests' texts below
    TDate m_EventsBegin{};
    TDate m_EventsEnd{};
    std::string m_QueryKey, m_QueryAnswer;
    std::string m_ClockStamp;
    std::string m_UserName, m_CurrentPassword, m_NewPassword;
};
