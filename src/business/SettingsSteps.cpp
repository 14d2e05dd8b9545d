#include "business/SettingsSteps.h"

#include "business/ModuleDataStore.h"
#include "business/OperationFeed.h"
#include "business/OperationRunner.h"

#include <utility>

TSettingsSteps::TSettingsSteps(TOperationRunner& _Runner, TModuleDataStore& _Store, TOperationFeed& _Feed)
    : m_Runner(_Runner), m_Store(_Store), m_Feed(_Feed) {}

std::vector<TStepEntry> TSettingsSteps::Entries() {
    return {
        {TStep::ReadProperties, [this] { ReadProperties(); }, TStep::ReadSchedule},
        {TStep::ReadSchedule, [this] { ReadSchedule(); }, TStep::None},
        {TStep::WriteProperties, [this] { WriteProperties(false); }, TStep::WriteSchedule},
        {TStep::WriteSchedule, [this] { WriteSchedule(); }, TStep::None},
        {TStep::WriteNetworkProperties, [this] { WriteProperties(true); }, TStep::None},
    };
}

void TSettingsSteps::ReadProperties() {
    m_Feed.SetStepText("ReadProperties");
    TJob job = m_Runner.StepJob(jtRead);
    job.Todo = m_Store.PropertyQueries();
    job.CallbackProcedure = [this](const std::string& _Result) {
        m_Store.TakePropertyAnswers(_Result);
        m_Store.SetPropertiesRead();
        m_Runner.Follow();
    };
    m_Runner.OfferJob(std::move(job));
}

// An empty schedule table is no failure: both hours read "00".
void TSettingsSteps::ReadSchedule() {
    m_Feed.SetStepText("ReadSchedule");
    TJob job = m_Runner.StepJob(jtSelect);
    job.Table = "SCHEMAS";
    job.Filter = "<name=DEFAULT>";
    job.CallbackProcedure = [this](const std::string& _Result) {
        m_Store.TakeSchedule(_Result);
        m_Runner.Follow();
    };
    m_Runner.OfferJob(std::move(job));
}

void TSettingsSteps::WriteProperties(bool _Dialog) {
    m_Feed.SetStepText(_Dialog ? "WriteNetworkProperties" : "WriteProperties");
    TJob job = m_Runner.StepJob(jtWrite);
    job.Todo = m_Store.PropertyTodo(_Dialog);
    m_Store.SetPropertiesImported(false);
    // A group with nothing to send moves on as its job's success would.
    if (job.Todo.empty()) {
        return m_Runner.Follow();
    }
    job.CallbackProcedure = [this, _Dialog, todo = job.Todo](const std::string&) {
        WritePropertiesSuccess(_Dialog, todo);
    };
    m_Runner.OfferJob(std::move(job));
}

void TSettingsSteps::WritePropertiesSuccess(bool _Dialog, const std::string& _Todo) {
    m_Store.PropertiesSent(_Dialog, _Todo);
    m_Feed.EditWritten([_Dialog](TWriteSummary& _Written) {
        _Written.SettingsWritten.push_back(_Dialog ? "WriteNetworkProperties" : "WriteProperties");
    });
    m_Runner.Follow();
}

void TSettingsSteps::AfterSchedule() {
    if (m_NetworkAfterSchedule.exchange(false)) {
        m_Runner.Next(TStep::WriteNetworkProperties);
    } else {
        m_Runner.Done();
    }
}

void TSettingsSteps::WriteSchedule() {
    m_Feed.SetStepText("WriteSchedule");
    TJob job = m_Runner.StepJob(jtManageSchema);
    job.Table = "SCHEMAS";
    job.Filter = "<name=DEFAULT>";
    job.Todo = m_Store.ScheduleTodo();
    if (job.Todo.empty()) {
        return AfterSchedule();
    }
    std::string begin, end;
    m_Store.GetProperty("SHEMA.BEGIN", begin);
    m_Store.GetProperty("SHEMA.END", end);
    // Its callbacks run on the data slot's thread.
    job.CallbackProcedure = [this, begin, end](const std::string&) {
        m_Store.ScheduleSent(begin, end);
        m_Feed.EditWritten(
            [](TWriteSummary& _Written) { _Written.SettingsWritten.push_back("WriteSchedule"); });
        AfterSchedule();
    };
    // The schedule's modify posts no failure key of its own; the write still ends with one.
    job.CallbackProcedureCaseOfFailure = [this](const std::string&) { m_Runner.Fail("WritingFailure"); };
    m_Runner.OfferJob(std::move(job));
}
