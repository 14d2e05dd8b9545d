/*
 * Turns four kinds of request into single jobs for the module. A setter stores the request's
 * values under m_Mutex; later the runner starts the step through its entry, and the step builds
 * the job from those values and offers it. So the setter must be called before the operation
 * begins. The job's callbacks then move the runner on or fail the operation. Events that were read
 * go to the data store, while a query's answer waits here for QueryAnswer.
 */
#include "business/ModuleSteps.h"

#include "business/ModuleDataStore.h"
#include "business/OperationFeed.h"
#include "business/OperationRunner.h"
#include "common/UtcTime.h"
#include "storage/LogRows.h"

#include <utility>

namespace {

std::string ModuleDay(std::chrono::year_month_day _Day) {
    return FormatUtcTime(std::chrono::sys_days(_Day), "%Y.%m.%d. 00:00:00");
}

} // namespace

TModuleSteps::TModuleSteps(TOperationRunner& _Runner, TModuleDataStore& _Store, TOperationFeed& _Feed)
    : m_Runner(_Runner), m_Store(_Store), m_Feed(_Feed) {}

std::vector<TStepEntry> TModuleSteps::Entries() {
    // The runner keeps these entries, and their functions hold this object's address, so it must
    // outlive their use. With None as the following step, Follow ends the operation as a success.
    return {
        {TStep::ReadEvents, [this] { ReadEvents(); }, TStep::None},
        {TStep::QueryProperty, [this] { QueryProperty(); }, TStep::None},
        {TStep::SetClock, [this] { SetClock(); }, TStep::None},
        {TStep::ChangePassword, [this] { ChangePassword(); }, TStep::None},
    };
}

void TModuleSteps::SetEventDays(TDate _Begin, TDate _End) {
    std::scoped_lock lock(m_Mutex);
    m_EventsBegin = _Begin;
    m_EventsEnd = _End;
}

void TModuleSteps::SetQuery(const std::string& _Key) {
    std::scoped_lock lock(m_Mutex);
    m_QueryKey = _Key;
    // Otherwise a failed query would leave the previous key's answer to be taken for this one's.
    m_QueryAnswer.clear();
}

std::string TModuleSteps::QueryAnswer() const {
    std::scoped_lock lock(m_Mutex);
    return m_QueryAnswer;
}

void TModuleSteps::SetClockStamp(std::string _Stamp) {
    std::scoped_lock lock(m_Mutex);
    m_ClockStamp = std::move(_Stamp);
}

void TModuleSteps::SetPasswords(const std::string& _UserName, const std::string& _CurrentPassword,
                                const std::string& _NewPassword) {
    std::scoped_lock lock(m_Mutex);
    m_UserName = _UserName;
    m_CurrentPassword = _CurrentPassword;
    m_NewPassword = _NewPassword;
}

// From the first day's midnight to the midnight after the last day.
std::string TModuleSteps::EventFilter() const {
    std::scoped_lock lock(m_Mutex);
    // Going through sys_days carries the extra day over month and year ends: 2024.02.29. becomes
    // 2024.03.01.
    const auto dayAfterEnd = TDate(std::chrono::sys_days(m_EventsEnd) + std::chrono::days(1));
    return "${dtime}&t$'" + ModuleDay(m_EventsBegin) + "'<AND>${dtime}&u$'" + ModuleDay(dayAfterEnd) + "'";
}

void TModuleSteps::ReadEvents() {
    m_Feed.SetStepText("ReadEvents");
    TJob job = m_Runner.StepJob(jtSelect);
    job.Table = "LOG";
    // EventFilter takes m_Mutex itself, so it must not be called with the lock held.
    job.Filter = EventFilter();
    job.CallbackProcedure = [this](const std::string& _Result) {
        // The events are stored before Follow, which ends the operation and wakes the main thread,
        // so they are there once success is seen. A failure takes StepJob's default callback,
        // which fails with the feed's message text.
        m_Store.SetEvents(EventsFromLogRows(_Result));
        m_Runner.Follow();
    };
    m_Runner.OfferJob(std::move(job));
}

void TModuleSteps::QueryProperty() {
    m_Feed.SetStepText("Query");
    TJob job = m_Runner.StepJob(jtGetStatus);
    {
        // The lock ends with this block, because OfferJob may wait long for a free slot and the
        // setters must not wait with it.
        std::scoped_lock lock(m_Mutex);
        job.Todo = m_QueryKey + "?";
    }
    job.SilentMode = true;
    job.CallbackProcedure = [this](const std::string& _Result) {
        const auto equals = _Result.find('=');
        {
            std::scoped_lock lock(m_Mutex);
            // "FWv=1.2" gives "1.2". A reply without "=" gives an empty answer, yet the step still
            // succeeds.
            m_QueryAnswer = equals == std::string::npos ? std::string() : _Result.substr(equals + 1);
        }
        m_Runner.Follow();
    };
    // This key is one of the runner's general refusals, so after a lost link the outcome names the
    // link instead.
    job.CallbackProcedureCaseOfFailure = [this](const std::string&) { m_Runner.Fail("ReadFailure"); };
    m_Runner.OfferJob(std::move(job));
}

void TModuleSteps::SetClock() {
    m_Feed.SetStepText("SetClock");
    TJob job = m_Runner.StepJob(jtWrite);
    {
        std::scoped_lock lock(m_Mutex);
        // The stamp is passed on unchecked and must follow the layout before the bar, as in
        // "2024.03.05. 14:30:00".
        job.Todo = "DateTime:NowStr=YYYY.MM.DD. hh:mm:ss|" + m_ClockStamp;
    }
    job.SilentMode = true;
    job.Recursion = 1;
    job.CallbackProcedure = [this](const std::string&) { m_Runner.Follow(); };
    job.CallbackProcedureCaseOfFailure = [this](const std::string&) { m_Runner.Fail("WritingFailure"); };
    m_Runner.OfferJob(std::move(job));
}

void TModuleSteps::ChangePassword() {
    m_Feed.SetStepText("ChangePassword");
    TJob job = m_Runner.StepJob(jtChangePasswords);
    {
        std::scoped_lock lock(m_Mutex);
        job.Todo = m_UserName + "\r" + m_CurrentPassword + "\r" + m_NewPassword;
    }
    job.SilentMode = true;
    job.CallbackProcedure = [this](const std::string&) { m_Runner.Follow(); };
    // The job's own result becomes the failure key here, where the query and the clock use a fixed
    // one.
    job.CallbackProcedureCaseOfFailure = [this](const std::string& _Result) { m_Runner.Fail(_Result); };
    m_Runner.OfferJob(std::move(job));
}
