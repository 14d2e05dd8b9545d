#pragma once

#include "business/BusinessRecords.h"
#include "business/SnapshotDiff.h"
#include "storage/Event.h"
#include "storage/FileReport.h"
#include "storage/UserData.h"

#include <chrono>
#include <string>
#include <vector>

// What a front end asks of the business layer: the operations it starts and follows without waiting, the
// program's copy of the module's data, the records of the running and the last operation, and the
// module's log lines and status records. The windows and the command line take this interface, so that a
// window can be tried on a stand-in without a link.
class TBusinessFacade {
public:
    using TDate = std::chrono::year_month_day;

    virtual ~TBusinessFacade() = default;

    // --- Operations -------------------------------------------------------------------------------
    virtual void Read(TDataType _DataType) = 0;
    virtual void Read(TDataType _DataType, TDate _BeginDate, TDate _EndDate) = 0;
    virtual void Write(TDataType _DataType) = 0;
    // Writes the ordinary settings and the schedule, then the network group when it has changes of its
    // own (after a file load the first write sends every property already).
    virtual void WriteSettings() = 0;
    // Cancels the running operation; a write cancelled part-way has its summary in LastOutcome.
    virtual void Cancel() = 0;
    // Whether every settings or users write first saves the module's data under TModuleBackup's
    // folder, reading them first when they were not read since connecting (or a write left them
    // unknown). Off until a front end turns it on; the outcome's Written.BackupPath names the file.
    virtual void SetBackupBeforeWrite(bool _Enabled) = 0;
    // Changes the program's password in the module, as an operation.
    virtual void ChangeCurrentPassword(const std::string& _CurrentUserName,
                                       const std::string& _CurrentPassword,
                                       const std::string& _NewPassword) = 0;
    // Starts an empty user list and, as an operation, empties the module's user table but for the
    // program's own row; a refusal fails the operation with "ResetFailure". False for other data types.
    virtual bool Clear(TDataType _DataType) = 0;
    // Starts an empty user list, as loading a users file does; the module's table stays as it is.
    virtual void ForgetUsers() = 0;
    // Empties the module's user table, then adds these users and uploads them: one operation. Users the
    // module cannot be sent (UserRecordFault) are left out and named in the result; a front end checks
    // a file's users first (CheckUserUpload), so that a refused file writes nothing.
    virtual std::vector<std::string> ReplaceUsers(const std::vector<TUserData>& _Users) = 0;
    // Asks the module for one property (the key without "?"); the answer's value is QueryAnswer().
    virtual void Query(const std::string& _Key) = 0;
    virtual std::string QueryAnswer() const = 0;
    // Sets the module's clock to _Now, in UTC, as the state window does.
    virtual void SetModuleClock(std::chrono::system_clock::time_point _Now) = 0;
    // Asks the status slot for a status record.
    virtual void GetStatus() = 0;

    // --- The module ---------------------------------------------------------------------------------
    // The connected module's UID as it answered it, without "ID:UID="; empty before it did.
    virtual std::string ModuleUID() const = 0;
    // The module is connected, identified as one this program serves, the connect sequence is over and
    // the data of a different module are cleared.
    virtual bool ModuleReady() const = 0;

    // --- The program's copy of the module's data ----------------------------------------------------
    virtual bool GetProperty(const std::string& _Key, std::string& _Value) const = 0;
    virtual bool SetProperty(const std::string& _Key, const std::string& _Value) = 0;
    // False, and nothing changed, for a user the module cannot be sent (UserRecordFault) or a full list.
    virtual bool AddOrModifyUser(const std::string& _NameBackup, const std::string& _Name,
                                 const std::string& _PhoneNumber, bool _Master, bool _AllTime,
                                 const std::string& _Out, const std::string& _Recorder) = 0;
    // The same for a whole user, stored under its name as a user to be added (oAdd).
    virtual bool AddOrModifyUser(TUserData _User) = 0;
    // False for a name the list does not hold, and for the program's own row.
    virtual bool DeleteUser(const std::string& _Name) = 0;
    virtual bool GetUserData(const std::string& _Name, std::string& _PhoneNumber, bool& _Master,
                             bool& _AllTime, std::string& _Out, std::string& _Recorder) const = 0;
    virtual int GetUserCount() const = 0;
    virtual std::vector<std::string> GetUserNames() const = 0;
    virtual std::vector<TEvent> GetEvents() const = 0;
    // The valid users, sorted by name, under one lock.
    virtual std::vector<TUserData> UsersSnapshot() const = 0;
    virtual TSettingsSnapshot SettingsSnapshot() const = 0;
    // Puts the values of the snapshot's settings over the program's copy, as the user's edits.
    virtual void SetSettings(const TSettingsSnapshot& _Settings) = 0;
    virtual TFileReport Save(TDataType _DataType, const std::string& _FileName) const = 0;
    // A settings file is loaded as LoadSettingsFile does without keeping missing keys.
    virtual TFileReport Load(TDataType _DataType, const std::string& _FileName) = 0;
    // Puts a settings file over the program's copy of the module's settings and marks them imported.
    // Refused, changing nothing: first when some of its lines could not be read, unless _LoadBadLines
    // (the user chose to load the rest); then when the file holds no settings, when one of its values
    // breaks its rule, and when it lacks some of the keys (the 32 properties and the hours), unless
    // _KeepMissing: then those keep the module's values, which must have been read. _MissingKeys: the
    // keys the file lacks.
    virtual TFileReport LoadSettingsFile(const std::string& _FileName, bool _KeepMissing,
                                         std::vector<std::string>& _MissingKeys, bool _LoadBadLines) = 0;
    // Puts a Tovik data file's settings over the program's copy of the module's settings (read them
    // first) and marks them imported; _Notes say which of the file's values were kept out. Refused,
    // changing nothing, when a value the file gives breaks its rule.
    virtual TFileReport ApplyTovikFile(const std::string& _FileName, std::vector<TTextMessage>& _Notes) = 0;
    virtual bool PropertiesImported() const = 0;
    virtual bool UsersImported() const = 0;
    virtual void SetUsersImported(bool _Value) = 0;
    virtual bool CanWriteProperties() const = 0;
    virtual bool CanWriteUsers() const = 0;

    // --- What a write sends ---------------------------------------------------------------------------
    // The users whose changes the module still has to receive, by what it has to do.
    virtual TUserChanges PendingUserChanges() const = 0;
    // What a settings write sends, in its order: the ordinary properties, the access period (both hours,
    // which one record carries, when either changed), the network group; each with the module's value.
    // Only the values that differ from the module's go, every one when the module's are not known.
    // _Network: the network group's own write.
    virtual std::vector<TSettingChange> SettingsWritePlan(bool _Network = false) const = 0;
    // The batch text of the pending user changes (ADD, MOD and DEL items).
    virtual std::string GetUserTodo() = 0;
    // The property assignments a write of the group sends, separated by CR (SettingsWritePlan's).
    virtual std::string PropertyTodo(bool _Dialog) const = 0;
    // The schedule record a settings write sends; empty when the access period is not to be written.
    virtual std::string ScheduleTodo() const = 0;
    // The batch that ReplaceUsers would upload after emptying the table.
    static std::string ReplacementTodo(const std::vector<TUserData>& _Users);

    // --- Records for the front end ------------------------------------------------------------------
    virtual TOperationStatus OperationStatus() const = 0;
    virtual int OperationIndex() const = 0;
    virtual int OperationTotal() const = 0;
    virtual TOperationProgress Progress() const = 0;
    // The operation that ended last (Kind okNone before the first).
    virtual TOperationOutcome LastOutcome() const = 0;
    // Read-once: a different module was found and its data cleared.
    virtual bool NeedClear() = 0;
    // Read-once: the type and the text together.
    virtual TUserMessage TakeMessage() = 0;
    // Read-once, oldest first; false when none is waiting.
    virtual bool GetModuleLog(std::string& _Data) = 0;
    virtual bool GetModuleStatus(std::string& _Data) = 0;
};
