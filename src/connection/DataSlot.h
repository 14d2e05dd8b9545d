#pragma once

#include "connection/Connector.h"
#include "connection/Job.h"
#include "connection/Slot.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TConnector;

// The slot on channel 6 through which every command and query reaches the module. It holds at most one
// queued job and runs it on its own thread; a direct job (ExecuteJob with _WaitingRequest) runs on the
// caller's thread while the queued one pauses between its requests. Over USB it also sends the status
// request on channel 4 every 50 seconds.
class TDataSlot final : public TSlot {
public:
    using TTime = std::chrono::steady_clock::time_point;

    TDataSlot(std::uint8_t _Index, TSplitMode _SplitMode, const std::shared_ptr<TConnector>& _Connector);
    ~TDataSlot() override;

    // Takes the job when none is held; false otherwise (and for a kind the slot cannot run).
    bool CreateJob(const TJob& _Job);
    // _UnansweredTries bounds the tries of a request that gets no answer (a courtesy line needs one).
    void ExecuteJob(const TJob& _Job, bool _WaitingRequest, int _UnansweredTries = 255);

    bool HasJob() const { return m_HasJob; }
    void SetHasJob(bool _Value);
    bool Cancel() const { return m_Cancel; }
    void SetCancel(bool _Value);
    bool WaitingRequest() const { return m_WaitingRequest; }
    void SetWaitingRequest(bool _Value);
    bool WaitingOperationProgress() const { return m_WaitingOperationProgress; }
    TTime TimeOfLastWrite() const { return TTime(TTime::duration(m_TimeOfLastWrite.load())); }
    void SetTimeOfLastWrite(TTime _Time) { m_TimeOfLastWrite = _Time.time_since_epoch().count(); }

    // The connection manager tells when the link to the module is lost and back: while it is lost, a
    // request fails at once instead of waiting for answers that cannot come.
    void SetLinkLost(bool _Value);
    bool LinkLost() const { return m_LinkLost; }

    // Waits until no queued job is held, at most _Timeout; true when none is.
    bool WaitUntilNoJob(std::chrono::milliseconds _Timeout);

    // Divides every answer time-out, so that tests of silent modules stay fast.
    static void SetTimeOutDivisor(int _Divisor);

private:
    void Execute() override;
    void ConnectorChanged(const TConnector* _Connector) override;
    void Pass();
    void KeepAlive();
    std::chrono::milliseconds NextWait() const;
    void UpdateTraits(const TConnector* _Connector);
    TConnectorTraits Traits();
    std::shared_ptr<TChannel> CurrentChannel();

    // One request with its time-out and retries.
    bool Run(const std::string& _Command, bool _HasTimeOut, int _RecursionMax, std::string& _Answer,
             int& _ErrorCode);
    bool RunOnce(const std::string& _Command, bool _HasTimeOut, int _Recursion, std::string& _Answer,
                 int& _ErrorCode);
    // A request of a handler, with the pause rule: a queued job's request that fails while a direct job
    // is pending is made again after the pause.
    bool Request(const TJob& _Job, const std::string& _Command, bool _HasTimeOut, int _RecursionMax,
                 std::string& _Answer, int& _ErrorCode, bool _RefuseWhilePaused = false);
    void Waiting(const TJob& _Job);

    void ReadModuleProperties(const TJob& _Job);
    void WriteModuleProperties(const TJob& _Job);
    void SelectRecords(const TJob& _Job);
    void SingleRowJob(const TJob& _Job);
    bool RowRequest(const TJob& _Job);
    void DoMultiTodos(const TJob& _Job);
    void ChangePasswords(const TJob& _Job);
    void ManageSehma(const TJob& _Job);
    void FirmwareUpload(const TJob& _Job);
    void GetStatusJob(const TJob& _Job);

    bool GetRecordCount(const std::string& _Table, const std::string& _Filter, int& _Used, int& _Capacity,
                        std::string& _Problem);
    bool ResetTable(const std::string& _Table);
    bool DeleteRecord(const std::string& _Table, const std::string& _Filter);
    bool AddRecord(const std::string& _Table, const std::string& _Record);
    bool ModifyRecord(const std::string& _Table, const std::string& _Filter, const std::string& _Record);
    bool TableRequest(const std::string& _Line, const char* _Sender);

    struct TOutcome {
        bool Succeeded;
        const char* FailureKey; // posted unless the job is silent; nullptr: none
        bool PropertyKind;      // a direct property job counts as not cancelled
        std::string Result;     // handed to the callback
    };
    // Decides the outcome, posts the failure key and calls at most one callback.
    void Complete(const TJob& _Job, const TOutcome& _Outcome, bool _CallOnThisThread = false);
    void ShowMessageDlg(TMessageType _MessageType, const std::string& _Message);
    void ClearJob(const TJob& _Job);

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
    std::atomic<int> m_QueuedRequests{0}; // a queued job is inside a request
    std::atomic<TTime::rep> m_TimeOfLastWrite{0};
    TWakeSignal m_StateSignal; // the job state changed: a job ended, a direct job ended
};

extern std::atomic<TDataSlot*> g_DataSlot;
