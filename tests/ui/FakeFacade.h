/*
 * Lets a window be tested against plain data in memory. A test fills the public fields, works the
 * window and then reads what was recorded. Reading functions return these fields or fixed values,
 * and the commands mostly just add a line to Operations. The two sides are not linked: a user
 * handed over or replaced does not appear in Users, so a test that needs the new list has to set
 * it itself.
 */
#pragma once

#include "business/BusinessFacade.h"

#include <string>
#include <vector>

// A stand-in for the business layer under a window: it holds a user list and the answers a test gives it,
// and writes down the operations the window starts. No link, no thread: every operation has ended by
// the time it returns.
class TFakeFacade final : public TBusinessFacade {
public:
    // What the window reads.
    std::vector<TUserData> Users;
    // Set by the test or by the window through SetUsersImported, and returned by UsersImported.
    bool Imported = false;
    // Returned as it stands by PendingUserChanges. It is not worked out from Users, so the test
    // decides what counts as unsaved.
    TUserChanges Pending;
    // What the window did: the operations it started ("Write users", "Replace users"), the users it
    // handed over with AddOrModifyUser and the users of a replacement.
    std::vector<std::string> Operations;
    // Only the names, in the order of the calls. Both forms of AddOrModifyUser add to it, and a
    // name handed over twice stands here twice.
    std::vector<std::string> HandedOver;
    // The list of the latest ReplaceUsers call; a further call overwrites it.
    std::vector<TUserData> Replacement;

    void Read(TDataType _DataType) override;
    // The period is dropped, so a test can see that events were read but not for which days.
    void Read(TDataType, TDate, TDate) override { Operations.push_back("Read events"); }
    void Write(TDataType _DataType) override;
    void WriteSettings() override { Operations.push_back("Write settings"); }
    void Cancel() override { Operations.push_back("Cancel"); }
    void SetBackupBeforeWrite(bool) override {}
    void ChangeCurrentPassword(const std::string&, const std::string&, const std::string&) override {
        Operations.push_back("Change password");
    }
    bool Clear(TDataType) override;
    // One of the few commands that really change Users. It leaves no line in Operations, so look
    // for its effect in the list.
    void ForgetUsers() override { Users.clear(); }
    std::vector<std::string> ReplaceUsers(const std::vector<TUserData>& _Users) override;
    void Query(const std::string&) override { Operations.push_back("Query"); }
    std::string QueryAnswer() const override { return {}; }
    void SetModuleClock(std::chrono::system_clock::time_point) override { Operations.push_back("Set clock"); }
    void GetStatus() override {}
    std::string ModuleUID() const override { return "FAKE"; }
    bool ModuleReady() const override { return true; }

    // No property is known here, so the value passed by reference stays untouched.
    bool GetProperty(const std::string&, std::string&) const override { return false; }
    bool SetProperty(const std::string&, const std::string&) override { return false; }
    bool AddOrModifyUser(const std::string& _NameBackup, const std::string& _Name,
                         const std::string& _PhoneNumber, bool _Master, bool _AllTime,
                         const std::string& _Out, const std::string& _Recorder) override;
    bool AddOrModifyUser(TUserData _User) override;
    // Reports success without removing the user, so GetUserCount and GetUserNames give the same
    // answer afterwards.
    bool DeleteUser(const std::string&) override { return true; }
    bool GetUserData(const std::string& _Name, std::string& _PhoneNumber, bool& _Master, bool& _AllTime,
                     std::string& _Out, std::string& _Recorder) const override;
    int GetUserCount() const override { return static_cast<int>(Users.size()); }
    std::vector<std::string> GetUserNames() const override;
    std::vector<TEvent> GetEvents() const override { return {}; }
    // Returns a copy, so later changes of Users do not reach a snapshot already taken.
    std::vector<TUserData> UsersSnapshot() const override { return Users; }
    TSettingsSnapshot SettingsSnapshot() const override { return {}; }
    void SetSettings(const TSettingsSnapshot&) override {}
    TFileReport Save(TDataType, const std::string&) const override { return {}; }
    TFileReport Load(TDataType, const std::string&) override { return {}; }
    TFileReport LoadSettingsFile(const std::string&, bool, std::vector<std::string>&, bool) override {
        return {};
    }
    TFileReport ApplyTovikFile(const std::string&, std::vector<TTextMessage>&) override { return {}; }
    bool PropertiesImported() const override { return false; }
    bool UsersImported() const override { return Imported; }
    void SetUsersImported(bool _Value) override { Imported = _Value; }
    // Writing is allowed from the start, so a window is not held back by missing rights or an
    // earlier read.
    bool CanWriteProperties() const override { return true; }
    bool CanWriteUsers() const override { return true; }

    TUserChanges PendingUserChanges() const override { return Pending; }
    std::vector<TSettingChange> SettingsWritePlan(bool = false) const override { return {}; }
    std::string GetUserTodo() override { return {}; }
    std::string PropertyTodo(bool) const override { return {}; }
    std::string ScheduleTodo() const override { return {}; }

    // Always ended and successful, in step with the commands, which have nothing left to do when
    // they return. Code that waits for an operation finds it finished at the first look.
    TOperationStatus OperationStatus() const override { return osSuccess; }
    int OperationIndex() const override { return 0; }
    int OperationTotal() const override { return 0; }
    TOperationProgress Progress() const override { return {}; }
    TOperationOutcome LastOutcome() const override { return {}; }
    bool NeedClear() override { return false; }
    TUserMessage TakeMessage() override { return {}; }
    bool GetModuleLog(std::string&) override { return false; }
    bool GetModuleStatus(std::string&) override { return false; }
};
