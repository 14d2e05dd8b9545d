#include "business/BusinessManager.h"

#include "business/UserBatch.h"
#include "business/UserRules.h"
#include "common/Dispatcher.h"
#include "common/Logger.h"
#include "common/UtcTime.h"
#include "connection/ConnectionControl.h"
#include "connection/DataSlot.h"
#include "connection/InformationSlot.h"

#include <utility>

namespace {

constexpr auto StopWait = std::chrono::milliseconds(3000);

} // namespace

std::string TBusinessFacade::ReplacementTodo(const std::vector<TUserData>& _Users) {
    return TUserBatch::Replacement(_Users);
}

TBusinessManager::TBusinessManager(const std::string& _LogFolder, TConnectionControl* _Connection)
    : TWorkerThread("Execute (BusinessManager)"), m_Connection(_Connection), m_Feed(_LogFolder),
      m_Runner(*this, _Connection, m_Store, m_Feed), m_SettingsSteps(m_Runner, m_Store, m_Feed),
      m_UserSteps(m_Runner, m_Store, m_Feed), m_ModuleSteps(m_Runner, m_Store, m_Feed),
      m_Backup(m_Runner, m_Store, m_Feed) {
    m_Runner.AddSteps(m_SettingsSteps.Entries());
    m_Runner.AddSteps(m_UserSteps.Entries());
    m_Runner.AddSteps(m_ModuleSteps.Entries());
    m_Runner.AddSteps(m_Backup.Entries());
}

TBusinessManager::~TBusinessManager() {
    Stop();
}

TDataSlot* TBusinessManager::DataSlot() const {
    return m_Connection ? m_Connection->DataSlot() : nullptr;
}

void TBusinessManager::Stop() {
    RequestStop();
    if (Started()) {
        ServeMainThreadUntil([this] { return Terminated(); }, StopWait);
        Join();
    }
}

void TBusinessManager::Start() {
    TWorkerThread::Start();
}

void TBusinessManager::AfterLastPass() {
    WakeMainThread();
}

void TBusinessManager::Pass() {
    if (m_Connection && m_Connection->Connected()) {
        m_Runner.StartStep();
    }
    // The flag goes only once the data are cleared: a front end waits for it before it touches them.
    if (m_UIDChenged) {
        Clear();
        m_UIDChenged = false;
        WakeMainThread();
    }
}

// --- Requests ---------------------------------------------------------------------------------------

void TBusinessManager::BeginWrite(TOperationKind _Kind, TDataType _DataType, TStep _First) {
    m_Feed.StartWrite();
    m_Runner.Begin(_Kind, _DataType, odWrite, m_Backup.FirstStep(_First));
}

void TBusinessManager::Read(TDataType _DataType) {
    if (_DataType == dtProperties) {
        m_Store.SetPropertiesImported(false);
        m_Runner.Begin(okRead, _DataType, odRead, TStep::ReadProperties);
    } else if (_DataType == dtUsers) {
        m_Store.StartUserRead();
        m_Store.SetUsersImported(false);
        m_Runner.Begin(okRead, _DataType, odRead, TStep::ReadUsers);
    }
}

void TBusinessManager::Read(TDataType _DataType, TDate _BeginDate, TDate _EndDate) {
    if (_DataType != dtEvents) {
        return;
    }
    m_ModuleSteps.SetEventDays(_BeginDate, _EndDate);
    m_Store.SetEvents({});
    m_Runner.Begin(okRead, _DataType, odRead, TStep::ReadEvents);
}

void TBusinessManager::Write(TDataType _DataType) {
    m_SettingsSteps.SetNetworkAfterSchedule(false);
    switch (_DataType) {
    case dtProperties:
        return BeginWrite(okWrite, _DataType, TStep::WriteProperties);
    case dtUsers:
        return BeginWrite(okWrite, _DataType, TStep::UploadUsers);
    case dtPropertiesDialog:
        return BeginWrite(okWrite, _DataType, TStep::WriteNetworkProperties);
    default:
        return;
    }
}

void TBusinessManager::WriteSettings() {
    // Decided before the thread may start the write, which clears the imported mark.
    m_SettingsSteps.SetNetworkAfterSchedule(!m_Store.PropertyTodo(true).empty());
    BeginWrite(okWrite, dtProperties, TStep::WriteProperties);
}

void TBusinessManager::Cancel() {
    m_Runner.Cancel();
}

void TBusinessManager::ChangeCurrentPassword(const std::string& _CurrentUserName,
                                             const std::string& _CurrentPassword,
                                             const std::string& _NewPassword) {
    m_ModuleSteps.SetPasswords(_CurrentUserName, _CurrentPassword, _NewPassword);
    m_Runner.Begin(okChangePassword, dtNone, odWrite, TStep::ChangePassword);
}

bool TBusinessManager::Clear(TDataType _DataType) {
    if (_DataType != dtUsers) {
        return false;
    }
    m_Store.StartEmptyTable();
    BeginWrite(okClearUsers, dtUsers, TStep::ResetUserTable);
    return true;
}

std::vector<std::string> TBusinessManager::ReplaceUsers(const std::vector<TUserData>& _Users) {
    std::vector<std::string> refused;
    std::vector<TUserData> users;
    for (TUserData user : _Users) {
        if (UserRecordFault(user)) {
            refused.push_back(user.Name);
            continue;
        }
        user.Operation = oAdd;
        user.ExistsInModule = false;
        users.push_back(std::move(user));
    }
    m_Store.StartEmptyTable(std::move(users));
    m_Store.SetUsersImported(true);
    BeginWrite(okReplaceUsers, dtUsers, TStep::ResetUserTable);
    return refused;
}

void TBusinessManager::Query(const std::string& _Key) {
    m_ModuleSteps.SetQuery(_Key);
    m_Runner.Begin(okQuery, dtNone, odRead, TStep::QueryProperty);
}

std::string TBusinessManager::QueryAnswer() const {
    return m_ModuleSteps.QueryAnswer();
}

void TBusinessManager::SetModuleClock(std::chrono::system_clock::time_point _Now) {
    m_ModuleSteps.SetClockStamp(FormatUtcTime(_Now, "%Y.%m.%d. %H:%M:%S"));
    m_Runner.Begin(okSetClock, dtNone, odWrite, TStep::SetClock);
}

void TBusinessManager::Clear() {
    m_Store.ClearAll();
}

void TBusinessManager::ForgetUsers() {
    m_Store.ForgetUsers();
}

void TBusinessManager::GetStatus() {
    AppLog(ltDebug, "GetStatus (BusinessManager)", "");
    if (TInformationSlot* slot = m_Connection ? m_Connection->StatusSlot() : nullptr) {
        slot->GetStatus();
    }
}

// --- The module ---------------------------------------------------------------------------------------

bool TBusinessManager::ModuleReady() const {
    const TConnectionControl* manager = m_Connection;
    const TDataSlot* slot = DataSlot();
    return manager && slot && manager->Connected() && !manager->Connecting() &&
           manager->IsIdentifiedModuleType() == miYes && !slot->WaitingRequest() && !m_UIDChenged;
}

void TBusinessManager::LinkChanged() {
    Wake();
}

std::string TBusinessManager::ModuleUID() const {
    return m_Store.ModuleUID();
}

void TBusinessManager::InitUID(const std::string& _UID) {
    const bool changed = _UID != m_UID;
    m_UID = _UID;
    m_Store.SetModuleUID(_UID.substr(_UID.find('=') + 1)); // the answer is "ID:UID=..."
    m_NeedClear = changed;
    if (changed) {
        m_Store.ForgetReads();
        m_UIDChenged = true;
        Wake();
        WakeMainThread();
    }
}

// --- Data access ------------------------------------------------------------------------------------

bool TBusinessManager::GetProperty(const std::string& _Key, std::string& _Value) const {
    return m_Store.GetProperty(_Key, _Value);
}

bool TBusinessManager::SetProperty(const std::string& _Key, const std::string& _Value) {
    return m_Store.SetProperty(_Key, _Value);
}

bool TBusinessManager::AddOrModifyUser(const std::string&, const std::string& _Name,
                                       const std::string& _PhoneNumber, bool _Master, bool _AllTime,
                                       const std::string& _Out, const std::string& _Recorder) {
    return AddOrModifyUser(
        {_Name, _PhoneNumber, _Recorder, _Master, _AllTime, GateOfLetters(_Out), oAdd, false});
}

bool TBusinessManager::AddOrModifyUser(TUserData _User) {
    _User.Operation = oAdd;
    _User.ExistsInModule = false;
    return m_Store.AddOrModifyUser(_User);
}

bool TBusinessManager::DeleteUser(const std::string& _Name) {
    return m_Store.DeleteUser(_Name);
}

bool TBusinessManager::GetUserData(const std::string& _Name, std::string& _PhoneNumber, bool& _Master,
                                   bool& _AllTime, std::string& _Out, std::string& _Recorder) const {
    TUserData user;
    if (!m_Store.GetUser(_Name, user)) {
        return false;
    }
    _PhoneNumber = user.PhoneNumber;
    _Master = user.Master;
    _AllTime = user.AllTime;
    _Out = GateName(user.Gate);
    _Recorder = user.Recorder;
    return true;
}

int TBusinessManager::GetUserCount() const {
    return m_Store.UserCount();
}

std::vector<std::string> TBusinessManager::GetUserNames() const {
    return m_Store.UserNames();
}

std::vector<TEvent> TBusinessManager::GetEvents() const {
    return m_Store.Events();
}

std::vector<TUserData> TBusinessManager::UsersSnapshot() const {
    return m_Store.UsersSnapshot();
}

TSettingsSnapshot TBusinessManager::SettingsSnapshot() const {
    return m_Store.SettingsSnapshot();
}

void TBusinessManager::SetSettings(const TSettingsSnapshot& _Settings) {
    m_Store.SetSettings(_Settings);
}

TFileReport TBusinessManager::Save(TDataType _DataType, const std::string& _FileName) const {
    return m_Store.Save(_DataType, _FileName);
}

TFileReport TBusinessManager::Load(TDataType _DataType, const std::string& _FileName) {
    if (_DataType == dtProperties) {
        std::vector<std::string> missing;
        return m_Store.LoadSettingsFile(_FileName, false, missing, false);
    }
    if (_DataType == dtUsers) {
        return m_Store.LoadUsers(_FileName);
    }
    return {};
}

TFileReport TBusinessManager::LoadSettingsFile(const std::string& _FileName, bool _KeepMissing,
                                               std::vector<std::string>& _MissingKeys, bool _LoadBadLines) {
    return m_Store.LoadSettingsFile(_FileName, _KeepMissing, _MissingKeys, _LoadBadLines);
}

TFileReport TBusinessManager::ApplyTovikFile(const std::string& _FileName,
                                             std::vector<TTextMessage>& _Notes) {
    return m_Store.ApplyTovikFile(_FileName, _Notes);
}

TUserChanges TBusinessManager::PendingUserChanges() const {
    return m_Store.PendingUserChanges();
}

std::vector<TSettingChange> TBusinessManager::SettingsWritePlan(bool _Network) const {
    return m_Store.SettingsWritePlan(_Network);
}

std::string TBusinessManager::GetUserTodo() {
    return m_Store.UserTodo();
}

std::string TBusinessManager::PropertyTodo(bool _Dialog) const {
    return m_Store.PropertyTodo(_Dialog);
}

std::string TBusinessManager::ScheduleTodo() const {
    return m_Store.ScheduleTodo();
}

// --- Records for the front ends -------------------------------------------------------------------

TOperationProgress TBusinessManager::Progress() const {
    return m_Feed.Progress();
}

TOperationOutcome TBusinessManager::LastOutcome() const {
    return m_Feed.LastOutcome();
}

TMessageType TBusinessManager::MessageType() {
    return m_Feed.TakeMessageType();
}

std::string TBusinessManager::MessageText() {
    return m_Feed.TakeMessageText();
}

TUserMessage TBusinessManager::TakeMessage() {
    return m_Feed.TakeMessage();
}

bool TBusinessManager::GetModuleLog(std::string& _Data) {
    return m_Feed.TakeModuleLog(_Data);
}

bool TBusinessManager::GetModuleStatus(std::string& _Data) {
    return m_Feed.TakeModuleStatus(_Data);
}

// --- What the link reports ------------------------------------------------------------------------

void TBusinessManager::RefreshModuleLog(const std::string& _Data) {
    m_Feed.AddModuleLog(_Data);
}

void TBusinessManager::RefreshModuleStatus(const std::string& _Data) {
    m_Feed.AddModuleStatus(_Data);
}

void TBusinessManager::SetOperationIndex(int _Index) {
    m_Feed.SetIndex(_Index);
}

void TBusinessManager::SetOperationTotal(int _Total) {
    m_Feed.SetTotal(_Total);
}

void TBusinessManager::SetMessage(TMessageType _MessageType, const std::string& _MessageText) {
    m_Feed.SetMessage(_MessageType, _MessageText);
}
