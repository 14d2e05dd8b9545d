#include "connection/DataSlot.h"

#include "common/Dispatcher.h"
#include "common/LogRedaction.h"
#include "common/Logger.h"
#include "connection/BusinessLink.h"
#include "connection/ConnectionManager.h"
#include "connection/Connector.h"
#include "connection/ModuleRequests.h"
#include "connection/TrafficLog.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

namespace {

constexpr auto KeepAlivePeriod = std::chrono::milliseconds(50000);
constexpr auto DirectJobAnnouncement = std::chrono::milliseconds(50);
// Applied to requests made without a time-out, so that they still end some day: 35000 ms becomes
// 3500000 ms, a little under an hour.
constexpr int LongTimeOutFactor = 100;
// The error code a try starts with; it stays when no answer was read, when the link did not take
// the request or when the try was ended early.
constexpr int NoAnswer = 255;
// Caps every retry limit, whatever the job or the context asks for.
constexpr int MaxTries = 255;
constexpr const char* RunSender = "Run (DataSlot)";

std::atomic<int> s_TimeOutDivisor{1};

// How long a request the link did not take waits for the connection manager to see the link go.
constexpr std::chrono::milliseconds LinkLossNoticeTime{500};

// How a kind of job ends: which failure key it posts and how its callback is called.
enum TCallbackWay { cwMainThread, cwJobThread, cwNone };
struct TJobKind {
    const char* FailureKey; // posted unless the job is silent; nullptr: none
    bool PropertyKind;      // a direct property job counts as not cancelled
    TCallbackWay CallbackWay;
};

TJobKind KindOf(TJobType _JobType) {
    switch (_JobType) {
    case jtRead:
    case jtGetStatus:
        return {"ReadFailure", true, cwMainThread};
    case jtWrite:
        return {"WritingFailure", true, cwMainThread};
    case jtSelect:
        return {"SelectFailure", false, cwMainThread};
    case jtAdd:
        return {"AddFailure", false, cwMainThread};
    case jtModify:
    case jtMultiTodo:
        return {"ModifyFailure", false, cwMainThread};
    case jtDelete:
        return {"DeleteFailure", false, cwMainThread};
    case jtReset:
        return {"ResetFailure", false, cwMainThread};
    case jtChangePasswords:
        return {nullptr, false, cwMainThread};
    case jtFirmwareUpload:
        return {"WritingFailure", false, cwNone};
    case jtManageSchema:
        return {nullptr, false, cwJobThread};
    case jtNone:
    case jtCount:
        break;
    }
    return {nullptr, false, cwNone};
}

// A request line as it may be logged: without its line end and without secrets.
std::string LoggedLine(const std::string& _Command) {
    std::string_view text = _Command;
    // The empty test has to come first, since back() on an empty view is undefined. A command
    // ending in "\r\n" loses both characters.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return WithoutSecrets(text);
}

} // namespace

TDataSlot::TDataSlot(TConnectionManager& _Manager, std::uint8_t _Index, TSplitMode _SplitMode,
                     const std::shared_ptr<TConnector>& _Connector)
    : TSlot(_Manager, "Execute (DataSlot)", _Index, _SplitMode) {
    UpdateTraits(_Connector.get());
    StartThread();
}

TDataSlot::~TDataSlot() {
    // The thread runs this class's Execute and uses its members, so it has to be dealt with here,
    // before those members are destroyed.
    Finalize();
}

void TDataSlot::SetTimeOutDivisor(int _Divisor) {
    // The lower bound of 1 keeps the division in RunOnce from dividing by zero.
    s_TimeOutDivisor = std::max(1, _Divisor);
}

void TDataSlot::UpdateTraits(const TConnector* _Connector) {
    std::scoped_lock lock(m_CriticalSection);
    // Without a connector the defaults apply, which are not USB and so switch the keep-alive off.
    m_Traits = _Connector ? _Connector->Traits() : TConnectorTraits();
}

TConnectorTraits TDataSlot::Traits() {
    std::scoped_lock lock(m_CriticalSection);
    return m_Traits;
}

std::shared_ptr<TChannel> TDataSlot::CurrentChannel() {
    // Comes first so that a request goes out on the channel of the present connector and not on
    // that of a replaced one. Direct jobs pass here too, so this also runs on threads other than
    // the slot's own.
    FollowConnector();
    return Channel();
}

void TDataSlot::SetHasJob(bool _Value) {
    m_HasJob = _Value;
    // This wakes those waiting in WaitUntilNoJob, not the slot's thread, which sleeps on m_Signal;
    // CreateJob notifies that one itself.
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

void TDataSlot::SetTimeOfLastWrite(TTime _Time) {
    m_TimeOfLastWrite = _Time.time_since_epoch().count();
    m_Signal.Notify();
}

bool TDataSlot::WaitUntilNoJob(std::chrono::milliseconds _Timeout) {
    const auto deadline = std::chrono::steady_clock::now() + _Timeout;
    for (;;) {
        // Taken before the flag is tested: a job that ends between the test and the wait has
        // already moved the generation on, so the wait returns instead of missing it.
        const auto generation = m_StateSignal.Generation();
        // Tested before the deadline, so a time-out of zero still gives a true answer about the
        // present state.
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
        // Test and store share one lock, so of two callers offering a job at the same time only
        // one succeeds.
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
    // The zero time makes the keep-alive overdue, so a new link is not left waiting for the rest
    // of the old link's 50 seconds.
    SetTimeOfLastWrite(TTime());
}

// A job offered before the thread ran is kept: m_HasJob starts cleared and only a job sets it.
void TDataSlot::Sleep(std::uint64_t _Generation) {
    if (const auto due = KeepAliveDue()) {
        m_Signal.WaitUntil(_Generation, *due);
    } else {
        m_Signal.Wait(_Generation);
    }
}

void TDataSlot::Pass() {
    if (m_Manager.Refactoring()) {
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

std::optional<TDataSlot::TTime> TDataSlot::KeepAliveDue() {
    if (!Traits().IsUSB) {
        return std::nullopt;
    }
    const TTime due = TimeOfLastWrite() + KeepAlivePeriod;
    if (due <= std::chrono::steady_clock::now()) {
        // An overdue request that Pass did not send must wait for a wake. Returning the past time
        // would end each pause at once and keep the thread spinning.
        return std::nullopt;
    }
    return due;
}

void TDataSlot::KeepAlive() {
    if (std::chrono::steady_clock::now() - TimeOfLastWrite() < KeepAlivePeriod) {
        return;
    }
    // The status slot listens once the manager sees the link up; asking earlier would lose the answer.
    const auto channel = Channel();
    if (!m_Manager.Connected() || !channel || !channel->Connector() || !Traits().IsUSB ||
        !channel->Connector()->IsConnected()) {
        return;
    }
    channel->Connector()->Write(4, "get status");
    SetTimeOfLastWrite(std::chrono::steady_clock::now());
    LogTraffic("Execute (DataSlot)", [] { return "Get status.."; });
}

void TDataSlot::ExecuteJob(const TJob& _Job, bool _WaitingRequest, int _UnansweredTries,
                           TAbandoned _Abandoned) {
    TRunContext context;
    context.Job = _Job;
    // Overwrites whatever the caller put in the copy: from here on NoWaitJob alone tells a direct
    // job from a queued one, for pausing, clearing and the cancel rule.
    context.Job.NoWaitJob = _WaitingRequest;
    context.UnansweredTries = _UnansweredTries;
    context.Abandoned = std::move(_Abandoned);
    if (_WaitingRequest) {
        // Raised before the wait, since it is what makes a queued job leave its request. It is not
        // lowered here: the queued job stays paused until SetWaitingRequest(false) is called.
        SetWaitingRequest(true);
        AwaitQueuedRequest(context);
        m_WaitingOperationProgress = true;
    }
    try {
        Dispatch(context);
    } catch (const std::exception& error) {
        Recover(context, error.what());
    } catch (...) {
        Recover(context, "an error of unknown kind");
    }
    m_WaitingOperationProgress = false;
    m_StateSignal.Notify();
}

// A queued job gives way as soon as it sees the announcement; the direct job waits for that, at most the
// announcement time.
void TDataSlot::AwaitQueuedRequest(const TRunContext& _Context) {
    const auto deadline = std::chrono::steady_clock::now() + DirectJobAnnouncement;
    for (;;) {
        const auto generation = m_Signal.Generation();
        if (m_QueuedRequests == 0 || Stopped(_Context) || std::chrono::steady_clock::now() >= deadline) {
            return;
        }
        m_Signal.WaitUntil(generation, deadline);
    }
}

void TDataSlot::Dispatch(TRunContext& _Context) {
    switch (_Context.Job.JobType) {
    case jtRead:
        ReadModuleProperties(_Context);
        break;
    case jtWrite:
        WriteModuleProperties(_Context);
        break;
    case jtSelect:
        SelectRecords(_Context);
        break;
    case jtAdd:
    case jtModify:
    case jtDelete:
    case jtReset:
        SingleRowJob(_Context);
        break;
    case jtMultiTodo:
        DoMultiTodos(_Context);
        break;
    case jtChangePasswords:
        ChangePasswords(_Context);
        break;
    case jtFirmwareUpload:
        FirmwareUpload(_Context);
        break;
    case jtGetStatus:
        GetStatusJob(_Context);
        break;
    case jtManageSchema:
        ManageSchema(_Context);
        break;
    case jtNone:
    case jtCount:
        ClearJob(_Context);
        break;
    }
}

void TDataSlot::Recover(TRunContext& _Context, const std::string& _Error) {
    const char* sender = "ExecuteJob (DataSlot)";
    AppLog(ltError, sender, "The job ends as failed: " + _Error);
    const auto guarded = [sender](const auto& _Step) {
        try {
            _Step();
        } catch (const std::exception& error) {
            AppLog(ltError, sender, error.what());
        } catch (...) {
            AppLog(ltError, sender, "An error of unknown kind.");
        }
    };
    guarded([this] { HideProgressbar(); });
    // Complete sets Completed as its first act, so an error raised inside it or in a callback does
    // not lead to a second message or callback.
    if (!_Context.Completed) {
        guarded([&] { Complete(_Context, false); });
    }
    // Needed when Complete failed before it cleared the job; otherwise the slot would hold the job
    // for good. After a normal completion it does nothing.
    ClearJob(_Context);
}

bool TDataSlot::Stopped(const TRunContext& _Context) const {
    // While a change is being undone, neither a cancel nor a caller that gave up counts, as
    // stopping halfway would leave the module's data half changed.
    if (_Context.Compensating) {
        return false;
    }
    return m_Cancel || (_Context.Abandoned && _Context.Abandoned());
}

bool TDataSlot::GivesWay(const TRunContext& _Context) const {
    return _Context.Queued() && m_WaitingRequest;
}

bool TDataSlot::Paused(const TRunContext& _Context) const {
    return GivesWay(_Context) && !m_Cancel && !StopRequested();
}

bool TDataSlot::Run(TRunContext& _Context, const std::string& _Command, bool _HasTimeOut, int _RecursionMax,
                    std::string& _Answer, int& _ErrorCode) {
    TTry outcome = trEnded;
    const bool linkUp = m_Manager.Connected() || LinkUp();
    for (int recursion = 1;; ++recursion) {
        outcome = RunOnce(_Context, _Command, _HasTimeOut, recursion, _Answer, _ErrorCode);
        if (!Repeats(_Context, outcome, recursion, _RecursionMax)) {
            break;
        }
    }
    _Context.LinkFailed = outcome != trAnswered && m_LinkLost;
    _Context.NotSent = outcome == trNotSent && linkUp; // a link that was up, and now?
    _Answer = WithoutLineFeeds(_Answer);
    LogTraffic(RunSender,
               [&] { return "Run -> " + LoggedLine(_Command) + " result -> " + WithoutSecrets(_Answer); });
    return outcome == trAnswered;
}

// A refused request is tried up to the job's limit; so is one the link did not take, at once, for a link
// that refuses a message seldom takes it a moment later. An unanswered one is tried until an answer
// comes, up to the context's limit.
bool TDataSlot::Repeats(const TRunContext& _Context, TTry _Try, int _Recursion, int _RecursionMax) const {
    if (_Recursion >= MaxTries || Stopped(_Context) || GivesWay(_Context) || m_LinkLost) {
        return false;
    }
    // The number of the try just made is compared: with a limit of 3, a refused request is
    // repeated after tries 1 and 2 and ends after try 3. A limit of 1 or 0 means a single try.
    switch (_Try) {
    case trRefused:
    case trNotSent:
        return _Recursion < _RecursionMax;
    case trUnanswered:
        return _Recursion < _Context.UnansweredTries;
    case trAnswered:
    case trEnded:
        break;
    }
    return false;
}

TDataSlot::TTry TDataSlot::RunOnce(TRunContext& _Context, const std::string& _Command, bool _HasTimeOut,
                                   int _Recursion, std::string& _Answer, int& _ErrorCode) {
    _Answer.clear();
    _ErrorCode = NoAnswer;
    const TConnectorTraits traits = Traits();
    const int timeOut = IsPropertyLine(_Command) ? traits.OtherTimeOutMs : traits.TableTimeOutMs;
    const std::string awaited = AwaitedName(_Command);
    LogTraffic(RunSender, [&] {
        return "Run -> " + LoggedLine(_Command) + " <- (timeOut = " + std::to_string(timeOut) +
               " ms, tries count = " + std::to_string(_Recursion) + ")";
    });
    // While a queued job is inside a request, a direct job waits before it writes.
    struct TQueuedRequest {
        TDataSlot& Slot;
        const bool Counted;
        TQueuedRequest(TDataSlot& _Slot, bool _Counted) : Slot(_Slot), Counted(_Counted) {
            if (Counted) {
                ++Slot.m_QueuedRequests;
            }
        }
        ~TQueuedRequest() {
            if (Counted) {
                --Slot.m_QueuedRequests;
                Slot.m_Signal.Notify();
            }
        }
    } queuedRequest(*this, _Context.Queued());
    try {
        // A queued job that is to give way asks again after the pause, by the pause rule.
        if (Stopped(_Context) || GivesWay(_Context) || m_LinkLost) {
            return trEnded;
        }
        const std::shared_ptr<TChannel> channel = CurrentChannel();
        if (!channel) {
            AppLog(ltError, RunSender, "No channel to send on.");
            return trNotSent;
        }
        const auto waitMs = std::chrono::milliseconds(
            static_cast<long long>(timeOut) * (_HasTimeOut ? 1 : LongTimeOutFactor) / s_TimeOutDivisor);
        const auto deadline = std::chrono::steady_clock::now() + waitMs;
        if (!channel->Write(_Command)) {
            AppLog(ltError, RunSender, "The link did not take the request: " + LoggedLine(_Command));
            return trNotSent;
        }
        std::string message;
        const TTry outcome = AwaitAnswer(_Context, *channel, awaited, deadline, message);
        if (!awaited.empty()) {
            LogTraffic(RunSender, [&] {
                const auto position = message.find(awaited);
                return "*prop= " + awaited + " res= " + WithoutSecrets(message) +
                       " pos= " + std::to_string(position == std::string::npos ? 0 : position + 1) + " (" +
                       (outcome == trAnswered ? "True" : "False") + ")";
            });
        }
        if (outcome == trAnswered) {
            _Answer = std::move(message);
            _ErrorCode = 0;
        } else if (outcome == trRefused) {
            _ErrorCode = ErrorCodeOf(message);
        }
        return outcome;
    } catch (const std::exception& error) {
        const auto connector = m_Manager.Connector();
        AppLog(ltError, RunSender,
               "(" + std::string(connector ? connector->ClassName() : "") + ") " + error.what());
        _ErrorCode = 0;
        return trRefused;
    }
}

// Reads what arrives until the awaited message comes, the deadline passes or the job is to stop. A queued
// job stops reading the channel as soon as a direct job announces itself, so that neither takes the
// other's answer.
TDataSlot::TTry TDataSlot::AwaitAnswer(const TRunContext& _Context, TChannel& _Channel,
                                       const std::string& _Awaited, TTime _Deadline, std::string& _Message) {
    for (;;) {
        const auto generation = m_Signal.Generation();
        if (Stopped(_Context) || GivesWay(_Context) || m_LinkLost) {
            return trEnded;
        }
        // A message that is not the awaited one is dropped and reading goes on, which clears late
        // answers to earlier requests out of the channel.
        if (std::string read; _Channel.Read(read)) {
            _Message = std::move(read);
            if (IsAwaitedAnswer(_Message, _Awaited)) {
                return IsErrorAnswer(_Message) ? trRefused : trAnswered;
            }
            continue;
        }
        // Looked at only once the channel has nothing more to read, so an answer that is already
        // there at the deadline still counts.
        if (std::chrono::steady_clock::now() >= _Deadline) {
            return trUnanswered;
        }
        m_Signal.WaitUntil(generation, _Deadline);
    }
}

bool TDataSlot::Request(TRunContext& _Context, const std::string& _Command, bool _HasTimeOut,
                        int _RecursionMax, std::string& _Answer, int& _ErrorCode, bool _RefuseWhilePaused) {
    for (;;) {
        const bool succeeded = Run(_Context, _Command, _HasTimeOut, _RecursionMax, _Answer, _ErrorCode);
        // Noted before Waiting, which returns only when the pause is over and the reason for the
        // failure can no longer be seen.
        const bool paused = Paused(_Context);
        Waiting(_Context);
        // With _RefuseWhilePaused even a good answer is thrown away and asked for again, for the
        // direct job may have changed what it says. If a cancel ended the pause, the next Run
        // stops at once, paused is false and the loop ends with a failure.
        if (paused && (!succeeded || _RefuseWhilePaused)) {
            continue;
        }
        return succeeded;
    }
}

void TDataSlot::Waiting(const TRunContext& _Context) {
    for (;;) {
        const auto generation = m_Signal.Generation();
        if (!Paused(_Context)) {
            return;
        }
        m_Signal.Wait(generation);
    }
}

void TDataSlot::Complete(TRunContext& _Context, bool _Succeeded) {
    _Context.Completed = true;
    const TJob& job = _Context.Job;
    const TJobKind kind = KindOf(job.JobType);
    const bool cancelled = Stopped(_Context);
    const bool failed = !_Succeeded || cancelled;
    const bool countsAsCancelled = cancelled && !(kind.PropertyKind && job.NoWaitJob);
    // A request the link lost is no refusal of the module: the failure names the link.
    const bool linkFailed = failed && !cancelled && LinkWentUnder(_Context);
    m_JobLostLink = linkFailed;
    if (failed && !cancelled && kind.FailureKey && !job.SilentMode) {
        ShowMessageDlg(mtError, linkFailed ? LinkLostKey : kind.FailureKey);
    }
    TCallbackProcedure callback;
    if (kind.CallbackWay != cwNone && !countsAsCancelled) {
        if (job.CallbackProcedure && (!failed || job.ForcedCallback)) {
            callback = job.CallbackProcedure;
        } else if (job.CallbackProcedureCaseOfFailure && failed) {
            callback = job.CallbackProcedureCaseOfFailure;
        }
    }
    ClearJob(_Context);
    if (!callback) {
        return;
    }
    const std::string& result = _Context.Result;
    if (kind.CallbackWay == cwJobThread) {
        callback(result);
    } else if (!CallOnMainThread([&] { callback(result); })) {
        AppLog(ltError, "Complete (DataSlot)", "The job's callback failed.");
    }
}

bool TDataSlot::LinkUp() {
    const std::shared_ptr<TChannel> channel = CurrentChannel();
    return channel && channel->Connector() && channel->Connector()->IsConnected() &&
           !channel->Connector()->HasFailed();
}

bool TDataSlot::LinkWentUnder(const TRunContext& _Context) {
    if (m_LinkLost || _Context.LinkFailed) {
        return true;
    }
    if (!_Context.NotSent) {
        return false;
    }
    const auto gone = [this] { return m_LinkLost || !LinkUp(); };
    const auto deadline = std::chrono::steady_clock::now() + LinkLossNoticeTime;
    for (;;) {
        const auto generation = m_Signal.Generation();
        if (gone()) {
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline || StopRequested()) {
            return false;
        }
        // The connector's own view (a device that is gone) changes without a signal: it is looked at
        // again now and then.
        m_Signal.WaitUntil(generation, std::min(deadline, now + std::chrono::milliseconds(20)));
    }
}

void TDataSlot::ShowMessageDlg(TMessageType _MessageType, const std::string& _Message) {
    if (_MessageType == mtQuestion) {
        throw std::logic_error("The question is prohibited!");
    }
    if (TBusinessLink* business = m_Manager.BusinessLink()) {
        business->SetMessage(_MessageType, _Message);
    }
}

void TDataSlot::ClearJob(TRunContext& _Context) {
    // A direct job never touches the held job, which belongs to the queued one. Cleared keeps a
    // second call from wiping a job that was offered after the first.
    if (_Context.Job.NoWaitJob || _Context.Cleared) {
        return;
    }
    _Context.Cleared = true;
    {
        std::scoped_lock lock(m_JobMutex);
        m_Job = TJob();
    }
    // Until this line m_HasJob is still set, so no new job can slip in between the emptying of
    // m_Job and the release.
    SetHasJob(false);
}

void TDataSlot::InitProgressbar(bool _ProgressbarShow, int _ProgressbarPosition, int _ProgressbarMax) {
    TBusinessLink* business = m_Manager.BusinessLink();
    if (_ProgressbarShow && business) {
        business->SetOperationIndex(_ProgressbarPosition);
        business->SetOperationTotal(_ProgressbarMax);
    }
}

void TDataSlot::RefreshProgressbar(bool _ProgressbarShow, int _ProgressbarPosition) {
    TBusinessLink* business = m_Manager.BusinessLink();
    if (_ProgressbarShow && business) {
        business->SetOperationIndex(_ProgressbarPosition);
    }
}

void TDataSlot::HideProgressbar() {
    if (TBusinessLink* business = m_Manager.BusinessLink()) {
        business->SetOperationIndex(0);
        business->SetOperationTotal(0);
    }
}
