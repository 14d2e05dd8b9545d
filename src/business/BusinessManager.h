#pragma once

#include "business/BusinessRecords.h"
#include "business/SnapshotDiff.h"
#include "common/Logger.h"
#include "common/WakeSignal.h"
#include "common/WorkerThread.h"
#include "connection/BusinessLink.h"
#include "connection/Job.h"
#include "storage/Event.h"
#include "storage/FileReport.h"
#include "storage/Properties.h"
#include "storage/Users.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

class TConnectionControl;
class TDataSlot;

// The worker between the user interface and the module: it keeps the program's copy of the module's data
// (properties with the access-period hours, users, events) and runs each read or write as a fixed
// sequence of steps, one queued data-slot job each, whose callbacks bring the results back. It also keeps
// the module's log lines and status records, notices a different module by its UID, saves and loads the
// settings and users files, and changes the program's password in the module.
//
// It is the one facade of every front end: besides the reads and writes it clears the module's user
// table, replaces it by a file's users, changes the password, asks for a property and sets the clock,
// all as operations that a front end starts and follows without waiting; it reports the finished
// operation, the progress and the message each as one record, and hands out snapshots of its data.
// Every change a front end may wait for wakes the main thread (WakeMainThread).
//
// The data objects are guarded by one lock: the main thread (pages, callbacks) and this thread (building
// jobs, replacing the data after a module change) never use them at the same time.
class TBusinessManager final : public TBusinessLink, private TWorkerThread {
public:
    using TDate = std::chrono::year_month_day;
    static constexpr std::size_t QueueLimit = 50;

    // _LogFolder receives the module's own log ("module"), with the trailing separator. _Connection is
    // the link the jobs go through; it stays until the thread has stopped and the front end is done with
    // the facade. Without one the data stay the program's own and nothing reaches a module.
    explicit TBusinessManager(const std::string& _LogFolder, TConnectionControl* _Connection = nullptr);
    ~TBusinessManager() override;
    TBusinessManager(const TBusinessManager&) = delete;
    TBusinessManager& operator=(const TBusinessManager&) = delete;

    void Start();
    // Ends the thread; the data stay readable. The start-up sequence stops it before the link goes, so
    // that no step meets a data slot that is being freed.
    void Stop();

    void Read(TDataType _DataType);
    void Read(TDataType _DataType, TDate _BeginDate, TDate _EndDate);
    void Write(TDataType _DataType);
    // Writes the ordinary settings and the schedule, then the network group when it has changes of its
    // own (after a file load the first write sends every property already).
    void WriteSettings();
    // Cancels the running operation; a write cancelled part-way has its summary in LastOutcome.
    void Cancel();
    // Whether every settings or users write first saves the module's data under TModuleBackup's
    // folder, reading them first when they were not read since connecting (or a write left them
    // unknown). Off until a front end turns it on; the outcome's Written.BackupPath names the file.
    void SetBackupBeforeWrite(bool _Enabled) { m_BackupBeforeWrite = _Enabled; }
    // Changes the program's password in the module, as an operation.
    void ChangeCurrentPassword(const std::string& _CurrentUserName, const std::string& _CurrentPassword,
                               const std::string& _NewPassword);
    // Starts an empty user list and, as an operation, empties the module's user table but for the
    // program's own row; a refusal fails the operation with "ResetFailure". False for other data types.
    bool Clear(TDataType _DataType);
    void Clear();
    // Starts an empty user list, as loading a users file does; the module's table stays as it is.
    void ForgetUsers();
    // Empties the module's user table, then adds these users and uploads them: one operation. Users the
    // module cannot be sent (UserRecordFault) are left out and named in the result; a front end checks
    // a file's users first (CheckUserUpload), so that a refused file writes nothing.
    std::vector<std::string> ReplaceUsers(const std::vector<TUserData>& _Users);
    // Asks the module for one property (the key without "?"); the answer's value is QueryAnswer().
    void Query(const std::string& _Key);
    std::string QueryAnswer() const;
    // Sets the module's clock to _Now, in UTC, as the state window does.
    void SetModuleClock(std::chrono::system_clock::time_point _Now);
    void InitUID(const std::string& _UID) override;
    // The connected module's UID as it answered it, without "ID:UID="; empty before it did.
    std::string ModuleUID() const;
    void LinkChanged() override;
    // The module is connected, identified as one this program serves, the connect sequence is over and
    // the data of a different module are cleared.
    bool ModuleReady() const;
    void GetStatus();

    bool GetProperty(const std::string& _Key, std::string& _Value) const;
    bool SetProperty(const std::string& _Key, const std::string& _Value);
    // False, and nothing changed, for a user the module cannot be sent (UserRecordFault) or a full list.
    bool AddOrModifyUser(const std::string& _NameBackup, const std::string& _Name,
                         const std::string& _PhoneNumber, bool _Master, bool _AllTime,
                         const std::string& _Out, const std::string& _Recorder);
    // The same for a whole user, stored under its name as a user to be added (oAdd).
    bool AddOrModifyUser(TUserData _User);
    // False for a name the list does not hold, and for the program's own row.
    bool DeleteUser(const std::string& _Name);
    bool GetUserData(const std::string& _Name, std::string& _PhoneNumber, bool& _Master, bool& _AllTime,
                     std::string& _Out, std::string& _Recorder) const;
    int GetUserCount() const;
    std::vector<std::string> GetUserNames() const;
    std::vector<TEvent> GetEvents() const;
    // The valid users, sorted by name, under one lock.
    std::vector<TUserData> UsersSnapshot() const;
    TSettingsSnapshot SettingsSnapshot() const;
    TFileReport Save(TDataType _DataType, const std::string& _FileName) const;
    // A settings file is loaded as LoadSettingsFile does without keeping missing keys.
    TFileReport Load(TDataType _DataType, const std::string& _FileName);
    // Puts a settings file over the program's copy of the module's settings and marks them imported.
    // Refused, changing nothing: first when some of its lines could not be read, unless _LoadBadLines
    // (the user chose to load the rest); then when the file holds no settings, when one of its values
    // breaks its rule, and when it lacks some of the keys (the 32 properties and the hours), unless
    // _KeepMissing: then those keep the module's values, which must have been read. _MissingKeys: the
    // keys the file lacks.
    TFileReport LoadSettingsFile(const std::string& _FileName, bool _KeepMissing,
                                 std::vector<std::string>& _MissingKeys, bool _LoadBadLines);
    // Puts a Tovik data file's settings over the program's copy of the module's settings (read them
    // first) and marks them imported; _Notes say which of the file's values were kept out. Refused,
    // changing nothing, when a value the file gives breaks its rule.
    TFileReport ApplyTovikFile(const std::string& _FileName, std::vector<TTextMessage>& _Notes);

    void RefreshModuleLog(const std::string& _Data) override;
    bool GetModuleLog(std::string& _Data);
    void RefreshModuleStatus(const std::string& _Data) override;
    bool GetModuleStatus(std::string& _Data);

    TOperationStatus OperationStatus() const { return m_OperationStatus; }
    int OperationIndex() const { return m_OperationIndex; }
    int OperationTotal() const { return m_OperationTotal; }
    void SetOperationIndex(int _Index) override;
    void SetOperationTotal(int _Total) override;
    TOperationProgress Progress() const;
    // The operation that ended last (Kind okNone before the first).
    TOperationOutcome LastOutcome() const;
    // Read-once.
    bool NeedClear() { return m_NeedClear.exchange(false); }
    TMessageType MessageType();
    std::string MessageText();
    // Read-once: the type and the text together.
    TUserMessage TakeMessage();
    void SetMessage(TMessageType _MessageType, const std::string& _MessageText) override;
    bool PropertiesImported() const { return m_PropertiesImported; }
    void SetPropertiesImported(bool _Value) { m_PropertiesImported = _Value; }
    bool UsersImported() const { return m_UsersImported; }
    void SetUsersImported(bool _Value) { m_UsersImported = _Value; }
    bool CanWriteProperties() const { return m_PropertiesReadSuccess || m_PropertiesImported; }
    bool CanWriteUsers() const { return m_UsersReadSuccess || m_UsersImported; }

    // The users whose changes the module still has to receive, by what it has to do.
    TUserChanges PendingUserChanges() const;
    // What a settings write sends, in its order: the ordinary properties, the access period (both hours,
    // which one record carries, when either changed), the network group; each with the module's value.
    // Only the values that differ from the module's go, every one when the module's are not known.
    // _Network: the network group's own write.
    std::vector<TSettingChange> SettingsWritePlan(bool _Network = false) const;
    // Puts the values of the snapshot's settings over the program's copy, as the user's edits.
    void SetSettings(const TSettingsSnapshot& _Settings);
    // The batch text of the pending user changes (ADD, MOD and DEL items).
    std::string GetUserTodo();
    // The batch that ReplaceUsers would upload after emptying the table.
    static std::string ReplacementTodo(const std::vector<TUserData>& _Users);
    // The property assignments a write of the group sends, separated by CR (SettingsWritePlan's).
    std::string PropertyTodo(bool _Dialog) const;
    // The schedule record a settings write sends; empty when the access period is not to be written.
    std::string ScheduleTodo() const;

private:
    void Pass() override;
    void AfterLastPass() override;
    // The link's data slot; none without a link.
    TDataSlot* DataSlot() const;
    void StartStep();
    void Begin(TOperationKind _Kind, TDataType _DataType, TOperationDirection _Direction, int _Step);
    // A write of the data type that starts at _Step, after the backup when backups are on.
    void BeginWrite(TOperationKind _Kind, TDataType _DataType, int _Step);
    void Next(int _Step);
    void Done();
    // Done, and the direction cleared as well.
    void DoneAndIdle();
    void Fail();
    void Fail(const std::string& _FailureKey);
    // _Direction: the operation's, when it has been cleared already.
    void Finish(TOperationStatus _Status, std::string _FailureKey,
                std::optional<TOperationDirection> _Direction = std::nullopt);
    void SetProgressText(std::string _Text);
    void OfferJob(TJob _Job);
    TJob StepJob(TJobType _JobType);

    void BackUp();
    void ReadModuleSettings();
    void ReadModuleSchedule();
    void ReadModuleUsers();
    // A write that did not end well leaves the module's data unknown.
    void ForgetModuleData();
    void NoteStopStep();
    std::string PropertyQueries() const;
    void ReadProperties();
    void ReadPropertiesSuccess(const std::string& _Result);
    void ReadSchedule();
    void ReadScheduleSuccess(const std::string& _Result);
    void ReadUsers();
    void ReadUsersSuccess(const std::string& _Result);
    void ReadEvents();
    void ReadEventsSuccess(const std::string& _Result);
    void WriteProperties(bool _Dialog);
    void WritePropertiesSuccess(bool _Dialog, const std::string& _Todo);
    void WriteSchedule();
    void AfterSchedule();
    void UploadUsers();
    void UploadUsersSuccess(const std::string& _Result);
    void UploadUsersFailure(const std::string& _Result);
    void ClearUserMarks();
    void ResetUserTable();
    void ResetUserTableSuccess();
    void ChangePassword();
    void QueryProperty();
    void SetClock();
    std::string EventFilter() const;
    // _Uncertain: users whose add may have reached the module; each is deleted by name before its add.
    static std::string UserTodo(const TUsers& _Users, std::vector<std::string>* _Names,
                                const std::set<std::string>& _Uncertain = {});

    TConnectionControl* const m_Connection;
    std::string m_CurrentUserName, m_CurrentPassword, m_NewPassword; // guarded by m_DataMutex
    std::atomic<TOperationStatus> m_OperationStatus{osSuccess};
    std::atomic<int> m_OperationIndex{0};
    std::atomic<int> m_OperationTotal{0};
    std::string m_UID; // main thread only
    std::atomic<bool> m_UIDChenged{false};
    std::atomic<bool> m_NeedClear{false};

    mutable std::mutex m_DataMutex; // guards the data objects below
    std::unique_ptr<TProperties> m_Properties;
    std::string m_ShemaBegin = "00";
    std::string m_ShemaEnd = "00";
    std::unique_ptr<TUsers> m_Users;
    std::vector<TEvent> m_Events;
    TDate m_EventsBegin{};
    TDate m_EventsEnd{};
    std::vector<std::string> m_UploadedNames;  // the users of the batch being uploaded, in item order
    std::vector<TUserData> m_ReplacementUsers; // added once the table is emptied
    // Users whose add was under way when the link went: the module may hold them already.
    std::set<std::string> m_UncertainAdds;
    std::string m_QueryKey, m_QueryAnswer;
    std::string m_ClockStamp;
    // What the module holds, as last read from it or written to it in full; none when unknown. The
    // backups are made of these, never of the program's edited copy.
    std::optional<TSettingsSnapshot> m_ModuleSettings;
    std::optional<std::vector<TUserData>> m_ModuleUsers;
    std::string m_ModuleUID;

    std::atomic<TOperationDirection> m_OperationDirection{odfNone};
    std::atomic<TOperationKind> m_OperationKind{okNone};
    // Counts the operations begun and cancelled: a job's callbacks belong to the one it was offered in.
    std::atomic<unsigned> m_OperationSerial{0};
    std::atomic<TDataType> m_OperationDataType{dtNone};
    std::atomic<bool> m_DialogAfterSchedule{false};
    mutable std::mutex m_OutcomeMutex; // guards m_LastOutcome, m_ProgressText and m_Written
    TOperationOutcome m_LastOutcome;
    std::string m_ProgressText;
    TWriteSummary m_Written; // of the running write
    std::atomic<bool> m_BackupBeforeWrite{false};
    std::atomic<int> m_StepAfterBackup{0};
    std::atomic<int> m_OperationProgress{0};
    std::mutex m_ModuleLogCriticalSection;
    std::deque<std::string> m_ModuleLog;
    std::mutex m_ModuleStatusCriticalSection;
    std::deque<std::string> m_ModuleStatus;
    std::mutex m_MessageMutex; // guards the message fields
    TMessageType m_MessageType = mtNone;
    std::string m_MessageText;
    std::unique_ptr<TLogger> m_SystemLogLogger;
    std::atomic<bool> m_PropertiesImported{false};
    std::atomic<bool> m_PropertiesReadSuccess{false};
    std::atomic<bool> m_UsersImported{false};
    std::atomic<bool> m_UsersReadSuccess{false};
};
