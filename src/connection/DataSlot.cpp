#include "connection/DataSlot.h"

#include "common/Dispatcher.h"
#include "common/LogRedaction.h"
#include "common/Logger.h"
#include "connection/BusinessLink.h"
#include "connection/ConnectionManager.h"
#include "connection/Connector.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <stdexcept>
#include <utility>

std::atomic<TDataSlot*> g_DataSlot{nullptr};

namespace {

constexpr auto PauseCheck = std::chrono::milliseconds(10);
constexpr auto KeepAlivePeriod = std::chrono::milliseconds(50000);
constexpr auto DirectJobAnnouncement = std::chrono::milliseconds(50);
constexpr int LongTimeOutFactor = 100;
constexpr int NoAnswer = 255;
constexpr int MaxTries = 255;

std::atomic<int> s_TimeOutDivisor{1};
// Set while this thread runs a queued job: its waits give way to a direct job.
thread_local bool t_RunsQueuedJob = false;
thread_local int t_UnansweredTries = MaxTries;

std::string WithoutLineEnd(const std::string& _Command) {
    std::string text = _Command;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return WithoutSecrets(text);
}

// The property name a query waits for: the key of "PROP => KEY?". An assignment waits for none, also when
// its value holds a "?".
std::string AwaitedName(const std::string& _Command) {
    if (_Command.size() <= 8) {
        return {};
    }
    const auto end = _Command.find_first_of("?=", 8);
    if (end == std::string::npos || _Command[end] != '?') {
        return {};
    }
    return _Command.substr(8, end - 8);
}

int ErrorCodeOf(const std::string& _Message) {
    const auto first = _Message.find('#');
    if (first == std::string::npos) {
        return 0;
    }
    const auto second = _Message.find('#', first + 1);
    if (second == std::string::npos) {
        return 0;
    }
    const auto third = _Message.find('#', second + 1);
    const std::string piece =
        _Message.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
    int code = 0;
    std::from_chars(piece.data(), piece.data() + piece.size(), code);
    return code;
}

} // namespace

TDataSlot::TDataSlot(std::uint8_t _Index, TSplitMode _SplitMode,
                     const std::shared_ptr<TConnector>& _Connector)
    : TSlot(_Index, _SplitMode) {
    UpdateTraits(_Connector.get());
    StartThread();
}

TDataSlot::~TDataSlot() {
    Finalize();
}

void TDataSlot::SetTimeOutDivisor(int _Divisor) {
    s_TimeOutDivisor = std::max(1, _Divisor);
}

void TDataSlot::UpdateTraits(const TConnector* _Connector) {
    std::scoped_lock lock(m_CriticalSection);
    m_Traits = _Connector ? _Connector->Traits() : TConnectorTraits();
}

TConnectorTraits TDataSlot::Traits() {
    std::scoped_lock lock(m_CriticalSection);
    return m_Traits;
}

std::shared_ptr<TChannel> TDataSlot::CurrentChannel() {
    FollowConnector();
    return Channel();
}

void TDataSlot::SetHasJob(bool _Value) {
    m_HasJob = _Value;
    m_StateSignal.Notify();
}

void TDataSlot::SetCancel(bool _Value) {
    m_Cancel = _Value;
    m_Signal.Notify();
}

void TDataSlot::SetLinkLost(bool _Value) {
    m_LinkLost = _Value;
    m_Signal.Notify();
}

void TDataSlot::SetWaitingRequest(bool _Value) {
    m_WaitingRequest = _Value;
    m_Signal.Notify();
}

bool TDataSlot::WaitUntilNoJob(std::chrono::milliseconds _Timeout) {
    const auto deadline = std::chrono::steady_clock::now() + _Timeout;
    for (;;) {
        const auto generation = m_StateSignal.Generation();
        if (!m_HasJob) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        m_StateSignal.WaitUntil(generation, deadline);
    }
}

bool TDataSlot::CreateJob(const TJob& _Job) {
    if (_Job.JobType == jtCount) {
        AppLog(ltError, "CreateJob (DataSlot)", "A record count job has no handler; refused.");
        return false;
    }
    {
        std::scoped_lock lock(m_JobMutex);
        if (m_HasJob) {
            return false;
        }
        m_Job = _Job;
        m_HasJob = true;
    }
    m_Signal.Notify();
    return true;
}

void TDataSlot::ConnectorChanged(const TConnector* _Connector) {
    UpdateTraits(_Connector);
    SetTimeOfLastWrite(TTime());
}

void TDataSlot::Execute() {
    SetHasJob(false);
    while (!m_DoTerminateThread) {
        const auto generation = m_Signal.Generation();
        try {
            Pass();
        } catch (const std::exception& error) {
            AppLog(ltError, "Execute (DataSlot)", error.what());
        }
        Pause(generation, NextWait());
    }
    m_Terminated = true;
    WakeMainThread();
    AppLog(ltEvent, "Execute (DataSlot)", "Terminated.");
}

void TDataSlot::Pass() {
    TConnectionManager* manager = g_ConnectionManager;
    if (manager && manager->Refoctoring()) {
        return;
    }
    FollowConnector();
    if (m_HasJob) {
        TJob job;
        {
            std::scoped_lock lock(m_JobMutex);
            job = m_Job;
        }
        ExecuteJob(job, false);
    }
    if (m_Cancel) {
        m_Cancel = false;
        std::scoped_lock lock(m_JobMutex);
        m_Job = TJob();
        SetHasJob(false);
    }
    KeepAlive();
}

std::chrono::milliseconds TDataSlot::NextWait() const {
    const auto untilKeepAlive = TimeOfLastWrite() + KeepAlivePeriod - std::chrono::steady_clock::now();
    if (untilKeepAlive <= std::chrono::steady_clock::duration::zero() || untilKeepAlive >= IdleWait) {
        return IdleWait;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(untilKeepAlive) +
           std::chrono::milliseconds(1);
}

void TDataSlot::KeepAlive() {
    if (std::chrono::steady_clock::now() - TimeOfLastWrite() < KeepAlivePeriod) {
        return;
    }
    // The status slot listens once the manager sees the link up; asking earlier would lose the answer.
    TConnectionManager* manager = g_ConnectionManager;
    const auto channel = Channel();
    if (!manager || !manager->Connected() || !channel || !channel->Connector() || !Traits().IsUSB ||
        !channel->Connector()->IsConnected()) {
        return;
    }
    channel->Connector()->Write(4, "get status");
    SetTimeOfLastWrite(std::chrono::steady_clock::now());
    AppLog(ltDebug, "Execute (DataSlot)", "Get status..");
}

void TDataSlot::ExecuteJob(const TJob& _Job, bool _WaitingRequest, int _UnansweredTries) {
    TJob job = _Job;
    if (_WaitingRequest) {
        SetWaitingRequest(true);
        // A queued job gives way as soon as it sees the flag; wait for that, at most the announcement.
        const auto deadline = std::chrono::steady_clock::now() + DirectJobAnnouncement;
        for (auto generation = m_StateSignal.Generation(); m_QueuedRequests > 0;
             generation = m_StateSignal.Generation()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                break;
            }
            m_StateSignal.WaitUntil(generation, deadline);
        }
        m_WaitingOperationProgress = true;
    }
    job.NoWaitJob = _WaitingRequest;
    t_RunsQueuedJob = !_WaitingRequest;
    t_UnansweredTries = _UnansweredTries;
    try {
        switch (job.JobType) {
        case jtRead:
            ReadModuleProperties(job);
            break;
        case jtWrite:
            WriteModuleProperties(job);
            break;
        case jtSelect:
            SelectRecords(job);
            break;
        case jtAdd:
        case jtModify:
        case jtDelete:
        case jtReset:
            SingleRowJob(job);
            break;
        case jtMultiTodo:
            DoMultiTodos(job);
            break;
        case jtChangePasswords:
            ChangePasswords(job);
            break;
        case jtFirmwareUpload:
            FirmwareUpload(job);
            break;
        case jtGetStatus:
            GetStatusJob(job);
            break;
        case jtManageSehma:
            ManageSehma(job);
            break;
        case jtNone:
        case jtCount:
            ClearJob(job);
            break;
        }
    } catch (...) {
        m_WaitingOperationProgress = false;
        m_StateSignal.Notify();
        throw;
    }
    m_WaitingOperationProgress = false;
    m_StateSignal.Notify();
}

bool TDataSlot::Run(const std::string& _Command, bool _HasTimeOut, int _RecursionMax, std::string& _Answer,
                    int& _ErrorCode) {
    bool succeeded = false;
    for (int recursion = 1;; ++recursion) {
        succeeded = RunOnce(_Command, _HasTimeOut, recursion, _Answer, _ErrorCode);
        const bool givesWay = t_RunsQueuedJob && m_WaitingRequest;
        const bool retry =
            !succeeded && recursion < MaxTries &&
            (recursion < _RecursionMax || (_ErrorCode == NoAnswer && recursion < t_UnansweredTries)) &&
            !m_Cancel && !givesWay;
        if (!retry) {
            break;
        }
    }
    _Answer.erase(std::remove(_Answer.begin(), _Answer.end(), '\n'), _Answer.end());
    AppLog(ltDebug, "Run (DataSlot)",
           "Run -> " + WithoutLineEnd(_Command) + " result -> " + WithoutSecrets(_Answer));
    return succeeded;
}

bool TDataSlot::RunOnce(const std::string& _Command, bool _HasTimeOut, int _Recursion, std::string& _Answer,
                        int& _ErrorCode) {
    _Answer.clear();
    _ErrorCode = 0;
    const bool property = _Command.find("PROP =>") != std::string::npos;
    const TConnectorTraits traits = Traits();
    const int timeOut = property ? traits.OtherTimeOutMs : traits.TableTimeOutMs;
    const std::string awaited = property ? AwaitedName(_Command) : std::string();
    AppLog(ltDebug, "Run (DataSlot)",
           "Run -> " + WithoutLineEnd(_Command) + " <- (timeOut = " + std::to_string(timeOut) +
               " ms, tries count = " + std::to_string(_Recursion) + ")");
    // While a queued job is inside a request, a direct job waits before it writes.
    struct TQueuedRequest {
        TDataSlot& Slot;
        const bool Counted;
        explicit TQueuedRequest(TDataSlot& _Slot) : Slot(_Slot), Counted(t_RunsQueuedJob) {
            if (Counted) {
                ++Slot.m_QueuedRequests;
            }
        }
        ~TQueuedRequest() {
            if (Counted) {
                --Slot.m_QueuedRequests;
                Slot.m_StateSignal.Notify();
            }
        }
    } queuedRequest(*this);
    try {
        const std::shared_ptr<TChannel> channel = CurrentChannel();
        if (!channel) {
            AppLog(ltError, "Run (DataSlot)", "No channel to send on.");
            return false;
        }
        const auto waitMs = std::chrono::milliseconds(
            static_cast<long long>(timeOut) * (_HasTimeOut ? 1 : LongTimeOutFactor) / s_TimeOutDivisor);
        const auto deadline = std::chrono::steady_clock::now() + waitMs;
        const auto givesWay = [this] { return t_RunsQueuedJob && m_WaitingRequest; };
        if (givesWay()) {
            _ErrorCode = NoAnswer; // asked after the pause, by the pause rule
            return false;
        }
        channel->Write(_Command);
        std::string message;
        bool answered = false;
        // A queued job stops reading the channel as soon as a direct job announces itself, so that neither
        // takes the other's answer; the pause rule has it ask again afterwards.
        while (!answered && !m_Cancel && !m_LinkLost && !givesWay() &&
               std::chrono::steady_clock::now() < deadline) {
            const auto generation = m_Signal.Generation();
            std::string read;
            if (channel->Read(read)) {
                message = read;
                answered = awaited.empty() || message.find(awaited) != std::string::npos ||
                           message.find("#ERROR#") != std::string::npos;
                continue;
            }
            m_Signal.WaitUntil(generation, deadline);
        }
        const bool timedOut = !answered && !m_Cancel;
        if (!answered && (givesWay() || m_LinkLost)) {
            _ErrorCode = NoAnswer;
            return false;
        }
        const bool succeeded = !timedOut && message.find("#ERROR#") == std::string::npos;
        if (!awaited.empty()) {
            const auto position = message.find(awaited);
            AppLog(ltDebug, "Run (DataSlot)",
                   "*prop= " + awaited + " res= " + message +
                       " pos= " + std::to_string(position == std::string::npos ? 0 : position + 1) + " (" +
                       (succeeded ? "True" : "False") + ")");
        }
        if (succeeded) {
            _Answer = message;
        } else {
            _ErrorCode = timedOut ? NoAnswer : ErrorCodeOf(message);
        }
        return succeeded;
    } catch (const std::exception& error) {
        TConnectionManager* manager = g_ConnectionManager;
        const auto connector = manager ? manager->Connector() : nullptr;
        AppLog(ltError, "Run (DataSlot)",
               "(" + std::string(connector ? connector->ClassName() : "") + ") " + error.what());
        return false;
    }
}

bool TDataSlot::Request(const TJob& _Job, const std::string& _Command, bool _HasTimeOut, int _RecursionMax,
                        std::string& _Answer, int& _ErrorCode, bool _RefuseWhilePaused) {
    for (;;) {
        const bool succeeded = Run(_Command, _HasTimeOut, _RecursionMax, _Answer, _ErrorCode);
        const bool paused = !_Job.NoWaitJob && m_WaitingRequest && !m_Cancel;
        Waiting(_Job);
        if (paused && (!succeeded || _RefuseWhilePaused)) {
            continue;
        }
        return succeeded;
    }
}

void TDataSlot::Waiting(const TJob& _Job) {
    while (!_Job.NoWaitJob && m_WaitingRequest && !m_Cancel && !m_DoTerminateThread) {
        const auto generation = m_Signal.Generation();
        if (!m_WaitingRequest || m_Cancel) {
            break;
        }
        m_Signal.WaitFor(generation, PauseCheck);
    }
}

void TDataSlot::Complete(const TJob& _Job, const TOutcome& _Outcome, bool _CallOnThisThread) {
    const bool cancelled = m_Cancel;
    const bool failed = !_Outcome.Succeeded || cancelled;
    const bool countsAsCancelled = cancelled && !(_Outcome.PropertyKind && _Job.NoWaitJob);
    if (failed && !cancelled && _Outcome.FailureKey && !_Job.SilentMode) {
        ShowMessageDlg(mtError, _Outcome.FailureKey);
    }
    TCallbackProcedure callback;
    if (_Job.CallbackProcedure && !countsAsCancelled && (!failed || _Job.ForcedCallback)) {
        callback = _Job.CallbackProcedure;
    } else if (_Job.CallbackProcedureCaseOfFailure && failed && !countsAsCancelled) {
        callback = _Job.CallbackProcedureCaseOfFailure;
    }
    ClearJob(_Job);
    if (!callback) {
        return;
    }
    const std::string& result = _Outcome.Result;
    if (_CallOnThisThread) {
        callback(result);
    } else if (!CallOnMainThread([&] { callback(result); })) {
        AppLog(ltError, "Complete (DataSlot)", "The job's callback failed.");
    }
}

void TDataSlot::ShowMessageDlg(TMessageType _MessageType, const std::string& _Message) {
    if (_MessageType == mtQuestion) {
        throw std::logic_error("The question is prohibited!");
    }
    if (TBusinessLink* business = g_BusinessManager) {
        business->SetMessage(_MessageType, _Message);
    }
}

void TDataSlot::ClearJob(const TJob& _Job) {
    if (_Job.NoWaitJob) {
        return;
    }
    {
        std::scoped_lock lock(m_JobMutex);
        m_Job = TJob();
    }
    SetHasJob(false);
}

void TDataSlot::InitProgressbar(bool _ProgressbarShow, int _ProgressbarPosition, int _ProgressbarMax) {
    TBusinessLink* business = g_BusinessManager;
    if (_ProgressbarShow && business) {
        business->SetOperationIndex(_ProgressbarPosition);
        business->SetOperationTotal(_ProgressbarMax);
    }
}

void TDataSlot::RefreshProgressbar(bool _ProgressbarShow, int _ProgressbarPosition) {
    TBusinessLink* business = g_BusinessManager;
    if (_ProgressbarShow && business) {
        business->SetOperationIndex(_ProgressbarPosition);
    }
}

void TDataSlot::HideProgressbar() {
    if (TBusinessLink* business = g_BusinessManager) {
        business->SetOperationIndex(0);
        business->SetOperationTotal(0);
    }
}
