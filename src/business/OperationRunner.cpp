#include "business/OperationRunner.h"

#include "business/ModuleDataStore.h"
#include "business/OperationFeed.h"
#include "common/Dispatcher.h"
#include "common/WorkerThread.h"
#include "connection/ConnectionControl.h"
#include "connection/DataSlot.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <utility>

namespace {

constexpr auto OfferRetry = std::chrono::milliseconds(250);

} // namespace

TOperationRunner::TOperationRunner(TWorkerThread& _Thread, TConnectionControl* _Connection,
                                   TModuleDataStore& _Store, TOperationFeed& _Feed)
    : m_Thread(_Thread), m_Connection(_Connection), m_Store(_Store), m_Feed(_Feed) {}

void TOperationRunner::AddSteps(const std::vector<TStepEntry>& _Entries) {
    for (const TStepEntry& entry : _Entries) {
        m_Steps[static_cast<std::size_t>(entry.Step)] = entry;
    }
}

TDataSlot* TOperationRunner::DataSlot() const {
    return m_Connection ? m_Connection->DataSlot() : nullptr;
}

TOperationRecord TOperationRunner::Operation() const {
    std::scoped_lock lock(m_Mutex);
    return m_Operation;
}

void TOperationRunner::Begin(TOperationKind _Kind, TDataType _DataType, TOperationDirection _Direction,
                             TStep _First) {
    ++m_Serial;
    {
        std::scoped_lock lock(m_Mutex);
        m_Operation = {_Kind, _DataType, _Direction};
    }
    m_State = TStepState{_First, false};
    m_Status = osInProgress;
    m_Thread.Wake();
}

void TOperationRunner::StartStep() {
    const TStepState state = m_State;
    if (state.Running || state.Step == TStep::None) {
        return;
    }
    if (const TStepEntry& entry = m_Steps[static_cast<std::size_t>(state.Step)]; entry.Start) {
        entry.Start();
    }
}

void TOperationRunner::Next(TStep _Step) {
    m_State = TStepState{_Step, false};
    m_Thread.Wake();
}

void TOperationRunner::Follow() {
    const TStep follows = m_Steps[static_cast<std::size_t>(TStepState(m_State).Step)].Follows;
    if (follows == TStep::None) {
        Done();
    } else {
        Next(follows);
    }
}

void TOperationRunner::Done() {
    m_State = TStepState{};
    Finish(osSuccess, {});
}

bool TOperationRunner::NamesARefusal(const std::string& _FailureKey) {
    static const std::set<std::string, std::less<>> Refusals{
        "",           "ReadFailure",   "WritingFailure", "SelectFailure",
        "AddFailure", "ModifyFailure", "DeleteFailure",  "ResetFailure"};
    return Refusals.contains(_FailureKey);
}

void TOperationRunner::Fail() {
    Fail(m_Feed.MessageText());
}

void TOperationRunner::Fail(const std::string& _FailureKey) {
    const TOperationRecord operation = Operation();
    // A refusal's key after the link went would blame the module: the failure names the link. A key that
    // tells what became of the module's data (a backup, a password row) stays.
    const TDataSlot* slot = DataSlot();
    const bool linkLost =
        NamesARefusal(_FailureKey) &&
        ((slot && (slot->LinkLost() || slot->JobLostLink())) || (m_Connection && !m_Connection->Connected()));
    // A failed backup has written nothing; any other failure of a write leaves the module's data unknown.
    if (IsDataWrite(operation.Kind) && TStepState(m_State).Step != TStep::BackUp) {
        m_Store.ForgetModuleData(operation.DataType);
    }
    m_Feed.NoteStopStep();
    m_State = TStepState{};
    Finish(osFailed, linkLost ? TDataSlot::LinkLostKey : _FailureKey);
}

// A cancelled job calls no callback: the upload's count is taken from its progress, which stands at the
// index of the last item the module took.
void TOperationRunner::Cancel() {
    const TOperationRecord operation = Operation();
    if (m_Status == osInProgress && IsDataWrite(operation.Kind)) {
        if (m_State == TStepState{TStep::UploadUsers, true}) {
            const int index = m_Feed.Index();
            m_Feed.EditWritten([index](TWriteSummary& _Written) {
                _Written.UserItemsDone = std::max(_Written.UserItemsDone, index);
                _Written.UserItemsExact = false;
            });
        }
        m_Store.ForgetModuleData(operation.DataType);
        m_Feed.NoteStopStep();
    }
    // A step that waits for the link to come up must not start after the cancel.
    m_State = TStepState{};
    ++m_Serial;
    if (TDataSlot* slot = DataSlot()) {
        slot->SetCancel(true);
    }
    Finish(osSuccess, {});
}

// The outcome is recorded before the status changes, so that whoever sees the status finds it.
void TOperationRunner::Finish(TOperationStatus _Status, std::string _FailureKey) {
    const TOperationRecord operation = Operation();
    m_Feed.RecordOutcome(
        {operation.Kind, operation.DataType, operation.Direction, _Status, std::move(_FailureKey), {}},
        IsDataWrite(operation.Kind));
    m_Status = _Status;
    WakeMainThread();
}

TJob TOperationRunner::StepJob(TJobType _JobType) {
    TJob job;
    job.JobType = _JobType;
    job.Recursion = 2;
    job.CallbackProcedureCaseOfFailure = [this](const std::string&) { Fail(); };
    return job;
}

// The callbacks of a job run only while its operation is the current one: a job that ends after a
// cancel (its last try failing as the cancel came) must not end the operation begun after it.
void TOperationRunner::OfferJob(TJob _Job) {
    const unsigned operation = m_Serial;
    for (TCallbackProcedure* callback : {&_Job.CallbackProcedure, &_Job.CallbackProcedureCaseOfFailure}) {
        if (*callback) {
            *callback = [this, operation, call = std::move(*callback)](const std::string& _Result) {
                if (operation == m_Serial) {
                    call(_Result);
                }
            };
        }
    }
    // The step's job is under way from here: its callbacks move on.
    TStepState state = m_State;
    if (state.Running || !m_State.compare_exchange_strong(state, TStepState{state.Step, true})) {
        return;
    }
    for (TDataSlot* slot = DataSlot(); slot && !m_Thread.StopRequested(); slot = DataSlot()) {
        if (slot->CreateJob(_Job)) {
            return;
        }
        slot->WaitUntilNoJob(OfferRetry);
    }
}
