#include "business/UserSteps.h"

#include "business/ModuleDataStore.h"
#include "business/OperationFeed.h"
#include "business/OperationRunner.h"
#include "storage/UserRows.h"

#include <utility>

namespace {

// The program's own row, which an emptied table gets back.
constexpr const char* RemoterRecord =
    "<mphnr=REMOTER><phnr=><name=REMOTER><schem=><master=A><callb=0><csmsr=0><out1=1><out2=1><ovrm=><ovrt=>"
    "<ovrs=><ovre=><ring=0><cam1=0><cam2=0><pushe=0>";

} // namespace

TUserSteps::TUserSteps(TOperationRunner& _Runner, TModuleDataStore& _Store, TOperationFeed& _Feed)
    : m_Runner(_Runner), m_Store(_Store), m_Feed(_Feed) {}

std::vector<TStepEntry> TUserSteps::Entries() {
    return {
        {TStep::ReadUsers, [this] { ReadUsers(); }, TStep::None},
        {TStep::UploadUsers, [this] { UploadUsers(); }, TStep::ClearUserMarks},
        {TStep::ClearUserMarks, [this] { ClearUserMarks(); }, TStep::None},
        // Only a replacement goes on to the upload; a plain emptying ends there.
        {TStep::ResetUserTable, [this] { ResetUserTable(); }, TStep::UploadUsers},
    };
}

void TUserSteps::ReadUsers() {
    m_Feed.SetStepText("ReadUsers");
    TJob job = m_Runner.StepJob(jtSelect);
    job.Table = "USER";
    job.CallbackProcedure = [this](const std::string& _Result) {
        m_Store.TakeUsers(UsersFromUserRows(_Result));
        m_Store.SetUsersRead();
        m_Runner.Follow();
    };
    m_Runner.OfferJob(std::move(job));
}

void TUserSteps::UploadUsers() {
    m_Feed.SetStepText("UploadUsers");
    TJob job = m_Runner.StepJob(jtMultiTodo);
    job.Table = "USER";
    job.Todo = m_Store.UserTodo();
    const int items = m_Store.UserTodoItems();
    m_Feed.EditWritten([items](TWriteSummary& _Written) { _Written.UserItems = items; });
    job.CallbackProcedure = [this](const std::string&) { UploadUsersSuccess(); };
    job.CallbackProcedureCaseOfFailure = [this](const std::string& _Result) { UploadUsersFailure(_Result); };
    m_Runner.OfferJob(std::move(job));
}

void TUserSteps::UploadUsersSuccess() {
    m_Store.UploadSucceeded();
    m_Feed.EditWritten([](TWriteSummary& _Written) { _Written.UserItemsDone = _Written.UserItems; });
    m_Store.SetUsersImported(false);
    m_Store.SetUsersRead();
    m_Runner.Follow();
}

// The failure's result is the number of items the module took.
void TUserSteps::UploadUsersFailure(const std::string& _Result) {
    std::size_t count = 0;
    for (const char digit : _Result) {
        count = count * 10 + static_cast<std::size_t>(digit - '0');
    }
    m_Store.UploadStoppedAt(count);
    m_Feed.EditWritten(
        [count](TWriteSummary& _Written) { _Written.UserItemsDone = static_cast<int>(count); });
    m_Runner.Fail();
}

void TUserSteps::ClearUserMarks() {
    m_Store.UsersSent();
    m_Runner.Follow();
}

void TUserSteps::ResetUserTable() {
    m_Feed.SetStepText("ResetUsers");
    TJob job = m_Runner.StepJob(jtReset);
    job.Table = "USER";
    job.Todo = RemoterRecord;
    job.SilentMode = true;
    // The emptying must be known to have worked: adding users beside the old ones would leave a list
    // in the module that nobody asked for.
    job.CallbackProcedure = [this](const std::string&) { ResetUserTableSuccess(); };
    job.CallbackProcedureCaseOfFailure = [this](const std::string&) {
        m_Feed.SetMessage(mtError, "ResetFailure");
        m_Runner.Fail("ResetFailure");
    };
    m_Runner.OfferJob(std::move(job));
}

void TUserSteps::ResetUserTableSuccess() {
    m_Store.TableEmptied();
    m_Feed.EditWritten([](TWriteSummary& _Written) { _Written.UserTableEmptied = true; });
    if (m_Runner.Operation().Kind != okReplaceUsers) {
        m_Runner.Done();
        return;
    }
    m_Store.AddReplacementUsers();
    m_Runner.Follow();
}
