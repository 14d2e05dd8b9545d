#pragma once

#include "connection/Connector.h"
#include "connection/Job.h"
#include "connection/Slot.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class TConnector;
struct TBatchItem;
struct TRecordCount;

// The slot on channel 6 through which every command and query reaches the module. It holds at most one
// queued job and runs it on its own thread; a direct job (ExecuteJob with _WaitingRequest) runs on the
// caller's thread while the queued one pauses between its requests. Over USB it also sends the status
// request on channel 4 every 50 seconds.
class TDataSlot final : public TSlot {
public:
    using TTime = std::chrono::steady_clock::time_point;
    // Whether the caller of a direct job has given it up (a disconnect, a cancel, a stop).
    using TAbandoned = std::function<bool()>;

    TDataSlot(TConnectionManager& _Manager, std::uint8_t _Index, TSplitMode _SplitMode,
              const std::shared_ptr<TConnector>& _Connector);
    ~TDataSlot() override;

    // Takes the job when none is held; false otherwise (and for a kind the slot cannot run).
    bool CreateJob(const TJob& _Job);
    // Runs the job now, on the calling thread. _UnansweredTries bounds the tries of a request that gets
    // no answer (a courtesy line needs one). _Abandoned is asked again whenever the slot is woken (Wake):
    // once it is true the job sends nothing more, its wait ends and no request is tried again. An error
    // inside the job fails it; nothing is thrown.
    void ExecuteJob(const TJob& _Job, bool _WaitingRequest, int _UnansweredTries = 255,
                    TAbandoned _Abandoned = {});

    bool HasJob() const { return m_HasJob; }
    void SetHasJob(bool _Value);
    bool Cancel() const { return m_Cancel; }
    void SetCancel(bool _Value);
    bool WaitingRequest() const { return m_WaitingRequest; }
    void SetWaitingRequest(bool _Value);
    bool WaitingOperationProgress() const { return m_WaitingOperationProgress; }
    TTime TimeOfLastWrite() const { return TTime(TTime::duration(m_TimeOfLastWrite.load())); }
    // The keep-alive request goes out 50 seconds after this time (at once for a time long past).
    void SetTimeOfLastWrite(TTime _Time);

    // The connection manager tells when the link to the module is lost and back: while it is lost, a
    // request fails at once instead of waiting for answers that cannot come.
    void SetLinkLost(bool _Value);
    bool LinkLost() const { return m_LinkLost; }
    // The failure key of a job that failed because the link went or did not take its request.
    static constexpr const char* LinkLostKey = "LinkLost";
    // Whether the last job that ended failed for that reason; cleared by the next job that ends.
    bool JobLostLink() const { return m_JobLostLink; }

    // Waits until no queued job is held, at most _Timeout; true when none is.
    bool WaitUntilNoJob(std::chrono::milliseconds _Timeout);

    // Divides every answer time-out, so that tests of silent modules stay fast.
    static void SetTimeOutDivisor(int _Divisor);

private:
    // What the requests and the handlers of one running job share.
    struct TRunContext {
        TJob Job;                  // the running copy; NoWaitJob tells a direct job
        int UnansweredTries = 255; // the most tries of a request that gets no answer
        TAbandoned Abandoned;      // set for a direct job whose caller may give it up
        std::string Result;        // handed to the callback; gathered as the job goes
        bool Compensating = false; // undoing a half-done change: a cancel does not stop it
        bool Completed = false;    // the completion rule has run
        bool Cleared = false;      // a queued job is no longer held
        bool LinkFailed = false;   // the last request failed because the link went
        bool NotSent = false;      // the link did not take the last request
        bool Queued() const { return !Job.NoWaitJob; }
    };
    // How one try of a request ended.
    enum TTry {
        trAnswered,
        trRefused,    // the module's error answer (or an error while trying)
        trUnanswered, // no answer before the deadline
        trNotSent,    // the link did not take the request
        trEnded       // cancelled, given up, giving way to a direct job or the link is lost: no retry
    };

    // Whether the link went under a request it did not take: a device that went away refuses the report
    // before the connection manager has seen it go, so that is waited for a moment.
    bool LinkWentUnder(const TRunContext& _Context);
    // The channel's connector holds an open link.
    bool LinkUp();

    void Sleep(std::uint64_t _Generation) override;
    void ConnectorChanged(const TConnector* _Connector) override;
    void Pass() override;
    void KeepAlive();
    // When the keep-alive request is due next; none while it cannot be sent (the link's change wakes
    // the slot) and over the relay server.
    std::optional<TTime> KeepAliveDue();
    void UpdateTraits(const TConnector* _Connector);
    TConnectorTraits Traits();
    std::shared_ptr<TChannel> CurrentChannel();

    void AwaitQueuedRequest(const TRunContext& _Context);
    void Dispatch(TRunContext& _Context);
    // A handler raised an error: the job ends as failed, leaving no flag, progress or held job behind.
    void Recover(TRunContext& _Context, const std::string& _Error);

    // The job is cancelled or given up by its caller.
    bool Stopped(const TRunContext& _Context) const;
    // A queued job stops using the channel while a direct job is pending.
    bool GivesWay(const TRunContext& _Context) const;
    // A queued job's failed request is made again after the pause.
    bool Paused(const TRunContext& _Context) const;

    // One request with its time-out and retries.
    bool Run(TRunContext& _Context, const std::string& _Command, bool _HasTimeOut, int _RecursionMax,
             std::string& _Answer, int& _ErrorCode);
    TTry RunOnce(TRunContext& _Context, const std::string& _Command, bool _HasTimeOut, int _Recursion,
                 std::string& _Answer, int& _ErrorCode);
    TTry AwaitAnswer(const TRunContext& _Context, TChannel& _Channel, const std::string& _Awaited,
                     TTime _Deadline, std::string& _Message);
    bool Repeats(const TRunContext& _Context, TTry _Try, int _Recursion, int _RecursionMax) const;
    // A request of a handler, with the pause rule: a queued job's request that fails while a direct job
    // is pending is made again after the pause.
    bool Request(TRunContext& _Context, const std::string& _Command, bool _HasTimeOut, int _RecursionMax,
                 std::string& _Answer, int& _ErrorCode, bool _RefuseWhilePaused = false);
    void Waiting(const TRunContext& _Context);

    void ReadModuleProperties(TRunContext& _Context);
    void WriteModuleProperties(TRunContext& _Context);
    void PropertyJob(TRunContext& _Context, bool _Read);
    void SelectRecords(TRunContext& _Context);
    void SingleRowJob(TRunContext& _Context);
    bool RowRequest(TRunContext& _Context);
    void DoMultiTodos(TRunContext& _Context);
    bool BatchRequest(TRunContext& _Context, const TBatchItem& _Item);
    void ChangePasswords(TRunContext& _Context);
    void ManageSchema(TRunContext& _Context);
    void FirmwareUpload(TRunContext& _Context);
    void GetStatusJob(TRunContext& _Context);

    bool GetRecordCount(TRunContext& _Context, const std::string& _Table, const std::string& _Filter,
                        TRecordCount& _Count);
    bool ResetTable(TRunContext& _Context, const std::string& _Table);
    bool DeleteRecord(TRunContext& _Context, const std::string& _Table, const std::string& _Filter);
    bool AddRecord(TRunContext& _Context, const std::string& _Table, const std::string& _Record);
    bool ModifyRecord(TRunContext& _Context, const std::string& _Table, const std::string& _Filter,
                      const std::string& _Record);
    bool TableRequest(TRunContext& _Context, const std::string& _Line, const char* _Sender);

    // Decides the outcome, posts the failure key and calls at most one callback with the result.
    void Complete(TRunContext& _Context, bool _Succeeded);
    void ShowMessageDlg(TMessageType _MessageType, const std::string& _Message);
    // A queued job is over: the slot holds none (once, so that a job offered since stays).
    void ClearJob(TRunContext& _Context);

    void InitProgressbar(bool _ProgressbarShow, int _ProgressbarPosition, int _ProgressbarMax);
    void RefreshProgressbar(bool _ProgressbarShow, int _ProgressbarPosition);
    void HideProgressbar();

    std::mutex m_JobMutex; // guards m_Job
    TJob m_Job;
    std::atomic<bool> m_HasJob{false};
    std::atomic<bool> m_Cancel{false};
    TConnectorTraits m_Traits; // of the channel's connector; guarded by m_CriticalSection
    std::atomic<bool> m_WaitingRequest{false};
    std::atomic<bool> m_WaitingOperationProgress{false};
    std::atomic<bool> m_LinkLost{false};
    std::atomic<bool> m_JobLostLink{false};
    std::atomic<int> m_QueuedRequests{0}; // a queued job is inside a request
    std::atomic<TTime::rep> m_TimeOfLastWrite{0};
    TWakeSignal m_StateSignal; // the job state changed: a job ended, a direct job ended
};
