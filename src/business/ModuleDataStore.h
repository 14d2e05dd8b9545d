#pragma once

#include "business/BusinessRecords.h"
#include "business/SnapshotDiff.h"
#include "storage/Event.h"
#include "storage/FileReport.h"
#include "storage/Properties.h"
#include "storage/UserData.h"
#include "storage/Users.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The program's copy of the module's data: the properties with the access-period hours, the users and
// the events, with what the module is known to hold (the copies the backups are made of), the user batch
// under way and the module's UID; the flags that say where the settings and the users came from; the
// settings and users files. The steps of the operations bring the module's answers in through it.
//
// One lock guards every data object: the main thread (pages, callbacks) and the business manager's
// thread (building jobs, clearing the data after a module change) never use them at the same time. It
// is never held while another part is called.
class TModuleDataStore {
public:
    TModuleDataStore();
    TModuleDataStore(const TModuleDataStore&) = delete;
    TModuleDataStore& operator=(const TModuleDataStore&) = delete;

    // --- The program's copy, as the pages edit it ---------------------------------------------------
    bool GetProperty(const std::string& _Key, std::string& _Value) const;
    // False for a value with a line break and for a key that is neither a property nor an hour.
    bool SetProperty(const std::string& _Key, const std::string& _Value);
    void SetSettings(const TSettingsSnapshot& _Settings);
    TSettingsSnapshot SettingsSnapshot() const;
    // False, and nothing changed, for a user the module cannot be sent or a full list.
    bool AddOrModifyUser(const TUserData& _User);
    // False for a name the list does not hold, and for the program's own row.
    bool DeleteUser(const std::string& _Name);
    bool GetUser(const std::string& _Name, TUserData& _User) const;
    int UserCount() const;
    std::vector<std::string> UserNames() const;
    // The valid users, sorted by name.
    std::vector<TUserData> UsersSnapshot() const;
    TUserChanges PendingUserChanges() const;
    std::vector<TEvent> Events() const;

    // --- Starting over --------------------------------------------------------------------------------
    // Every data object fresh: default properties, no users, no events, both hours "00", nothing known
    // of the module.
    void ClearAll();
    // Empties the user list; what the module holds stays known.
    void ForgetUsers();
    // Before a users read: an empty list, and no add in doubt.
    void StartUserRead();
    // A fresh, empty user list before the module's table is emptied; _Replacement are added once it is.
    void StartEmptyTable(std::vector<TUserData> _Replacement = {});
    void SetEvents(std::vector<TEvent> _Events);

    // --- Where the data came from -----------------------------------------------------------------------
    bool PropertiesImported() const { return m_PropertiesImported; }
    void SetPropertiesImported(bool _Value) { m_PropertiesImported = _Value; }
    bool UsersImported() const { return m_UsersImported; }
    void SetUsersImported(bool _Value) { m_UsersImported = _Value; }
    bool PropertiesRead() const { return m_PropertiesReadSuccess; }
    void SetPropertiesRead() { m_PropertiesReadSuccess = true; }
    void SetUsersRead() { m_UsersReadSuccess = true; }
    // A different module: neither its settings nor its users have been read.
    void ForgetReads();
    bool CanWriteProperties() const { return m_PropertiesReadSuccess || m_PropertiesImported; }
    bool CanWriteUsers() const { return m_UsersReadSuccess || m_UsersImported; }

    void SetModuleUID(std::string _UID);
    std::string ModuleUID() const;

    // --- What a write sends -------------------------------------------------------------------------------
    std::vector<TSettingChange> SettingsWritePlan(bool _Network) const;
    // The property assignments a write of the group sends, separated by CR.
    std::string PropertyTodo(bool _Dialog) const;
    // The schedule record a settings write sends; empty when the access period is not to be written.
    std::string ScheduleTodo() const;
    // The batch of the pending user changes; the users of its items are kept for UploadStoppedAt.
    std::string UserTodo();
    int UserTodoItems() const;

    // --- The module's answers -----------------------------------------------------------------------------
    // The queries of a full property read, separated by CR.
    std::string PropertyQueries() const;
    // A property read's "key=value" answers, as the module's values.
    void TakePropertyAnswers(const std::string& _Result);
    // The schedule's rows: the hours, and the settings read now become what the module holds.
    void TakeSchedule(const std::string& _Result);
    void TakeUsers(const std::vector<TUserData>& _Users);
    // The module took the property assignments of _Todo (one group) and the hours.
    void PropertiesSent(bool _Dialog, const std::string& _Todo);
    void ScheduleSent(const std::string& _Begin, const std::string& _End);
    void UploadSucceeded();
    // The module took the first _Count items of the batch.
    void UploadStoppedAt(std::size_t _Count);
    // The module's table holds only the program's row.
    void TableEmptied();
    // The users that replace the emptied table's go into the list, to be uploaded.
    void AddReplacementUsers();
    // The upload is over: nothing is pending, and the list is what the module holds.
    void UsersSent();

    // --- What the module holds, for the backups --------------------------------------------------------
    std::optional<TSettingsSnapshot> ModuleSettings() const;
    std::optional<std::vector<TUserData>> ModuleUsers() const;
    // The answers of a property read into the module's copy only.
    void TakeModulePropertyAnswers(const std::string& _Result);
    void TakeModuleSchedule(const std::string& _Result);
    void SetModuleUsers(std::vector<TUserData> _Users);
    // A write that did not end well leaves the module's data of the type unknown.
    void ForgetModuleData(TDataType _DataType);

    // --- Files -----------------------------------------------------------------------------------------
    TFileReport Save(TDataType _DataType, const std::string& _FileName) const;
    TFileReport LoadUsers(const std::string& _FileName);
    // See TBusinessFacade::LoadSettingsFile and ApplyTovikFile.
    TFileReport LoadSettingsFile(const std::string& _FileName, bool _KeepMissing,
                                 std::vector<std::string>& _MissingKeys, bool _LoadBadLines);
    TFileReport ApplyTovikFile(const std::string& _FileName, std::vector<TTextMessage>& _Notes);

private:
    std::vector<TUserData> ValidUsers() const; // under the lock

    mutable std::mutex m_Mutex; // guards the data objects below
    std::unique_ptr<TProperties> m_Properties;
    std::string m_ShemaBegin = "00";
    std::string m_ShemaEnd = "00";
    std::unique_ptr<TUsers> m_Users;
    std::vector<TEvent> m_Events;
    std::vector<std::string> m_UploadedNames;  // the users of the batch being uploaded, in item order
    std::vector<TUserData> m_ReplacementUsers; // added once the table is emptied
    // Users whose add was under way when the link went: the module may hold them already.
    std::set<std::string> m_UncertainAdds;
    // What the module holds, as last read from it or written to it in full; none when unknown. The
    // backups are made of these, never of the program's edited copy.
    std::optional<TSettingsSnapshot> m_ModuleSettings;
    std::optional<std::vector<TUserData>> m_ModuleUsers;
    std::string m_ModuleUID;

    std::atomic<bool> m_PropertiesImported{false};
    std::atomic<bool> m_PropertiesReadSuccess{false};
    std::atomic<bool> m_UsersImported{false};
    std::atomic<bool> m_UsersReadSuccess{false};
};
