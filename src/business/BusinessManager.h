#pragma once

#include "business/BackupService.h"
#include "business/BusinessFacade.h"
#include "business/ModuleDataStore.h"
#include "business/ModuleSteps.h"
#include "business/OperationFeed.h"
#include "business/OperationRunner.h"
#include "business/SettingsSteps.h"
#include "business/UserSteps.h"
#include "common/WorkerThread.h"
#include "connection/BusinessLink.h"

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

class TConnectionControl;
class TDataSlot;

// The worker between the user interface and the module, and the one facade of every front end. It keeps
// the program's copy of the module's data (properties with the access-period hours, users, events) and
// runs each read or write as a sequence of named steps, one queued data-slot job each, whose callbacks
// bring the results back. It also keeps the module's log lines and status records, notices a different
// module by its UID, saves and loads the settings and users files, and changes the program's password
// in the module. Every change a front end may wait for wakes the main thread (WakeMainThread).
//
// It is thin: the work is done by its parts, which it makes and hands to each other:
// - TModuleDataStore: the program's copy of the module's data, what the module holds, the files;
// - TOperationRunner: the operation's state machine and its step table;
// - TSettingsSteps, TUserSteps, TModuleSteps: the steps of each data kind, each one job;
// - TBackupService: the backup before a write;
// - TOperationFeed: the log and status queues, the message, the progress and the outcome.
//
// Locks: each part has its own (the store one for its data objects, the runner one for the operation's
// record, the feed one for its message, one for the progress and outcome and one per queue, the module
// steps one for their requests' texts). A part holds its lock only inside its own functions and never
// while it calls another part, so no two of them are ever held at once and there is no order to keep.
// The data slot's lock is taken only by its own calls, which no part makes under a lock of its own.
class TBusinessManager final : public TBusinessFacade, public TBusinessLink, private TWorkerThread {
public:
    static constexpr std::size_t QueueLimit = TOperationFeed::QueueLimit;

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

    // The facade's operations, data and records (TBusinessFacade says what each does).
    void Read(TDataType _DataType) override;
    void Read(TDataType _DataType, TDate _BeginDate, TDate _EndDate) override;
    void Write(TDataType _DataType) override;
    void WriteSettings() override;
    void Cancel() override;
    void SetBackupBeforeWrite(bool _Enabled) override { m_Backup.SetEnabled(_Enabled); }
    void ChangeCurrentPassword(const std::string& _CurrentUserName, const std::string& _CurrentPassword,
                               const std::string& _NewPassword) override;
    bool Clear(TDataType _DataType) override;
    // Clears every data object, as a different module does.
    void Clear();
    void ForgetUsers() override;
    std::vector<std::string> ReplaceUsers(const std::vector<TUserData>& _Users) override;
    void Query(const std::string& _Key) override;
    std::string QueryAnswer() const override;
    void SetModuleClock(std::chrono::system_clock::time_point _Now) override;
    void GetStatus() override;
    std::string ModuleUID() const override;
    bool ModuleReady() const override;

    bool GetProperty(const std::string& _Key, std::string& _Value) const override;
    bool SetProperty(const std::string& _Key, const std::string& _Value) override;
    bool AddOrModifyUser(const std::string& _NameBackup, const std::string& _Name,
                         const std::string& _PhoneNumber, bool _Master, bool _AllTime,
                         const std::string& _Out, const std::string& _Recorder) override;
    bool AddOrModifyUser(TUserData _User) override;
    bool DeleteUser(const std::string& _Name) override;
    bool GetUserData(const std::string& _Name, std::string& _PhoneNumber, bool& _Master, bool& _AllTime,
                     std::string& _Out, std::string& _Recorder) const override;
    int GetUserCount() const override;
    std::vector<std::string> GetUserNames() const override;
    std::vector<TEvent> GetEvents() const override;
    std::vector<TUserData> UsersSnapshot() const override;
    TSettingsSnapshot SettingsSnapshot() const override;
    void SetSettings(const TSettingsSnapshot& _Settings) override;
    TFileReport Save(TDataType _DataType, const std::string& _FileName) const override;
    TFileReport Load(TDataType _DataType, const std::string& _FileName) override;
    TFileReport LoadSettingsFile(const std::string& _FileName, bool _KeepMissing,
                                 std::vector<std::string>& _MissingKeys, bool _LoadBadLines) override;
    TFileReport ApplyTovikFile(const std::string& _FileName, std::vector<TTextMessage>& _Notes) override;
    bool PropertiesImported() const override { return m_Store.PropertiesImported(); }
    void SetPropertiesImported(bool _Value) { m_Store.SetPropertiesImported(_Value); }
    bool UsersImported() const override { return m_Store.UsersImported(); }
    void SetUsersImported(bool _Value) override { m_Store.SetUsersImported(_Value); }
    bool CanWriteProperties() const override { return m_Store.CanWriteProperties(); }
    bool CanWriteUsers() const override { return m_Store.CanWriteUsers(); }

    TUserChanges PendingUserChanges() const override;
    std::vector<TSettingChange> SettingsWritePlan(bool _Network = false) const override;
    std::string GetUserTodo() override;
    std::string PropertyTodo(bool _Dialog) const override;
    std::string ScheduleTodo() const override;

    TOperationStatus OperationStatus() const override { return m_Runner.Status(); }
    int OperationIndex() const override { return m_Feed.Index(); }
    int OperationTotal() const override { return m_Feed.Total(); }
    TOperationProgress Progress() const override;
    TOperationOutcome LastOutcome() const override;
    bool NeedClear() override { return m_NeedClear.exchange(false); }
    // Read-once, each part of the message alone.
    TMessageType MessageType();
    std::string MessageText();
    TUserMessage TakeMessage() override;
    bool GetModuleLog(std::string& _Data) override;
    bool GetModuleStatus(std::string& _Data) override;

    // What the link's workers report.
    void RefreshModuleLog(const std::string& _Data) override;
    void RefreshModuleStatus(const std::string& _Data) override;
    void InitUID(const std::string& _UID) override;
    void LinkChanged() override;
    void SetOperationIndex(int _Index) override;
    void SetOperationTotal(int _Total) override;
    void SetMessage(TMessageType _MessageType, const std::string& _MessageText) override;

private:
    void Pass() override;
    void AfterLastPass() override;
    TDataSlot* DataSlot() const;
    // A write of the data type that starts at _First, after the backup when backups are on.
    void BeginWrite(TOperationKind _Kind, TDataType _DataType, TStep _First);

    TConnectionControl* const m_Connection;
    std::string m_UID; // main thread only
    std::atomic<bool> m_UIDChenged{false};
    std::atomic<bool> m_NeedClear{false};

    TModuleDataStore m_Store;
    TOperationFeed m_Feed;
    TOperationRunner m_Runner;
    TSettingsSteps m_SettingsSteps;
    TUserSteps m_UserSteps;
    TModuleSteps m_ModuleSteps;
    TBackupService m_Backup;
};
