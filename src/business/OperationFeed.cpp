/*
 * Carries reports from the working code to the front ends. Setters that report something new store
 * it first and wake the main thread after, so the woken thread finds it. Messages and outcomes
 * have a mutex each, and the counters are atomic. A write's summary is emptied by StartWrite,
 * filled through EditWritten and copied into the outcome by RecordOutcome, so later edits don't
 * reach that outcome.
 */
#include "business/OperationFeed.h"

#include "common/Dispatcher.h"

#include <utility>

TOperationFeed::TOperationFeed(const std::string& _LogFolder)
    : m_ModuleLogger(std::make_unique<TLogger>(_LogFolder, "module", "")) {}

void TOperationFeed::AddModuleLog(const std::string& _Line) {
    m_ModuleLog.Push(_Line);
    m_ModuleLogger->LogSimple(_Line);
    WakeMainThread();
}

void TOperationFeed::AddModuleStatus(const std::string& _Record) {
    AppLog(ltDebug, "RefreshModuleStatus (BusinessManager)", "Data=" + _Record);
    m_ModuleStatus.Push(_Record);
    WakeMainThread();
}

void TOperationFeed::SetMessage(TMessageType _MessageType, const std::string& _MessageText) {
    {
        // The lock is released before the wake, so the woken thread need not wait for it.
        std::scoped_lock lock(m_MessageMutex);
        m_MessageType = _MessageType;
        m_MessageText = _MessageText;
    }
    WakeMainThread();
}

std::string TOperationFeed::MessageText() const {
    std::scoped_lock lock(m_MessageMutex);
    return m_MessageText;
}

TMessageType TOperationFeed::TakeMessageType() {
    std::scoped_lock lock(m_MessageMutex);
    return std::exchange(m_MessageType, mtNone);
}

std::string TOperationFeed::TakeMessageText() {
    std::scoped_lock lock(m_MessageMutex);
    return std::exchange(m_MessageText, std::string());
}

TUserMessage TOperationFeed::TakeMessage() {
    std::scoped_lock lock(m_MessageMutex);
    // One lock for both parts keeps them from the same SetMessage; two separate calls could pair
    // an old type with a new text.
    return {std::exchange(m_MessageType, mtNone), std::exchange(m_MessageText, std::string())};
}

void TOperationFeed::SetIndex(int _Index) {
    m_Index = _Index;
    WakeMainThread();
}

void TOperationFeed::SetTotal(int _Total) {
    m_Total = _Total;
    WakeMainThread();
}

void TOperationFeed::SetStepText(std::string _Text) {
    {
        std::scoped_lock lock(m_OutcomeMutex);
        m_StepText = std::move(_Text);
    }
    WakeMainThread();
}

TOperationProgress TOperationFeed::Progress() const {
    std::scoped_lock lock(m_OutcomeMutex);
    // The lock covers only the step text; index and total are set without it and may change
    // between the two reads.
    return {m_Index, m_Total, m_StepText};
}

void TOperationFeed::StartWrite() {
    std::scoped_lock lock(m_OutcomeMutex);
    m_Written = TWriteSummary();
}

void TOperationFeed::EditWritten(const std::function<void(TWriteSummary&)>& _Edit) {
    std::scoped_lock lock(m_OutcomeMutex);
    // _Edit runs with the mutex held, so it must not call back into methods that lock it, such as
    // Progress or SetStepText.
    _Edit(m_Written);
}

void TOperationFeed::NoteStopStep() {
    std::scoped_lock lock(m_OutcomeMutex);
    // Must come before RecordOutcome, which copies the summary.
    m_Written.Step = m_StepText;
}

void TOperationFeed::RecordOutcome(TOperationOutcome _Outcome, bool _Write) {
    std::scoped_lock lock(m_OutcomeMutex);
    // m_Written keeps the last write's figures until the next StartWrite, so other operations get
    // an empty summary instead.
    _Outcome.Written = _Write ? m_Written : TWriteSummary();
    m_LastOutcome = std::move(_Outcome);
}

TOperationOutcome TOperationFeed::LastOutcome() const {
    std::scoped_lock lock(m_OutcomeMutex);
    return m_LastOutcome;
}
