#pragma once

#include "business/OperationStep.h"
#include "connection/Job.h"

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class TConnectionControl;
class TDataSlot;
class TModuleDataStore;
class TOperationFeed;
class TWorkerThread;

// Runs one operation at a time as a sequence of named steps. A front end's request begins it at its first
// step; the business manager's thread starts each step on its next pass (StartStep), the step offers its
// job, and the job's callbacks move on to the next step, end the operation or fail it. The callbacks of a
// job act only while the operation it was offered in is the current one.
//
// Its lock guards the operation's record (kind, data type, direction); the step, the status and the
// serial are single atomic words. It never holds the lock while it calls the store or the feed.
class TOperationRunner {
public:
    // _Thread is the business manager's thread, woken when a step is due; _Connection is the link, none
    // without one.
    TOperationRunner(TWorkerThread& _Thread, TConnectionControl* _Connection, TModuleDataStore& _Store,
                     TOperationFeed& _Feed);
    TOperationRunner(const TOperationRunner&) = delete;
    TOperationRunner& operator=(const TOperationRunner&) = delete;

    // Fills the step table; before the thread starts.
    void AddSteps(const std::vector<TStepEntry>& _Entries);

    void Begin(TOperationKind _Kind, TDataType _DataType, TOperationDirection _Direction, TStep _First);
    // On the business manager's thread: starts the step that waits to be started, if any.
    void StartStep();
    // Cancels the running operation; a write cancelled part-way leaves the module's data unknown and its
    // summary says where it stopped.
    void Cancel();

    // For the steps: move on to _Step, to the step the table names after the current one, end the
    // operation well, or fail it (with the failure key the data slot posted, or with _FailureKey).
    void Next(TStep _Step);
    void Follow();
    void Done();
    void Fail();
    // Fails the operation with _FailureKey, or with the lost link's key when a refusal's key (or none)
    // follows a lost link.
    void Fail(const std::string& _FailureKey);
    // A job of the step type, try limit 2, whose failure fails the operation.
    TJob StepJob(TJobType _JobType);
    // Offers the current step's job to the data slot, retrying until it takes it or the thread stops.
    void OfferJob(TJob _Job);

    TOperationStatus Status() const { return m_Status; }
    TStepState State() const { return m_State; }
    TOperationRecord Operation() const;
    TDataSlot* DataSlot() const;

private:
    // Whether the key says the module refused a request, which a lost link can also cause.
    static bool NamesARefusal(const std::string& _FailureKey);
    void Finish(TOperationStatus _Status, std::string _FailureKey);

    TWorkerThread& m_Thread;
    TConnectionControl* const m_Connection;
    TModuleDataStore& m_Store;
    TOperationFeed& m_Feed;
    std::array<TStepEntry, static_cast<std::size_t>(TStep::Count)> m_Steps; // filled before the thread runs

    mutable std::mutex m_Mutex; // guards m_Operation
    TOperationRecord m_Operation;
    std::atomic<TStepState> m_State{TStepState{}};
    std::atomic<TOperationStatus> m_Status{osSuccess};
    // Counts the operations begun and cancelled: a job's callbacks belong to the one it was offered in.
    std::atomic<unsigned> m_Serial{0};
};
