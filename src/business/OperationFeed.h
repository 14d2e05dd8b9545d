#pragma once

#include "business/BusinessRecords.h"
#include "business/RecordQueue.h"
#include "common/Logger.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// What the business layer reports to the front ends, each record under its own lock: the module's log
// lines (also written to the module's log file) and status records, the message a job posted, the
// progress of the running operation, the summary of the running write and the outcome of the last
// operation. Every record that a front end may wait for wakes the main thread.
class TOperationFeed {
public:
    static constexpr std::size_t QueueLimit = 50;

    // _LogFolder receives the module's own log ("module"), with the trailing separator.
    explicit TOperationFeed(const std::string& _LogFolder);

    void AddModuleLog(const std::string& _Line);
    bool TakeModuleLog(std::string& _Line) { return m_ModuleLog.Take(_Line); }
    void AddModuleStatus(const std::string& _Record);
    bool TakeModuleStatus(std::string& _Record) { return m_ModuleStatus.Take(_Record); }

    void SetMessage(TMessageType _MessageType, const std::string& _MessageText);
    // The message's text, left in place.
    std::string MessageText() const;
    // Read-once, each part or both together.
    TMessageType TakeMessageType();
    std::string TakeMessageText();
    TUserMessage TakeMessage();

    void SetIndex(int _Index);
    void SetTotal(int _Total);
    int Index() const { return m_Index; }
    int Total() const { return m_Total; }
    // The name of the step under way.
    void SetStepText(std::string _Text);
    TOperationProgress Progress() const;

    // A write begins: its summary starts empty.
    void StartWrite();
    // Changes the running write's summary under the lock.
    void EditWritten(const std::function<void(TWriteSummary&)>& _Edit);
    // The write stops at the step under way: the summary names it.
    void NoteStopStep();
    // Records the outcome of the operation that ended, with the write's summary when _Write.
    void RecordOutcome(TOperationOutcome _Outcome, bool _Write);
    TOperationOutcome LastOutcome() const;

private:
    TRecordQueue m_ModuleLog{QueueLimit};
    TRecordQueue m_ModuleStatus{QueueLimit};
    std::unique_ptr<TLogger> m_ModuleLogger;

    mutable std::mutex m_MessageMutex; // guards the message fields
    TMessageType m_MessageType = mtNone;
    std::string m_MessageText;

    std::atomic<int> m_Index{0};
    std::atomic<int> m_Total{0};
    mutable std::mutex m_OutcomeMutex; // guards m_StepText, m_Written and m_LastOutcome
    std::string m_StepText;
    TWriteSummary m_Written; // of the running write
    TOperationOutcome m_LastOutcome;
};
