#include "business/BusinessManager.h"

#include "business/ModuleBackup.h"
#include "business/SettingModel.h"
#include "business/UserRecord.h"
#include "business/UserRules.h"
#include "common/CommonMethods.h"
#include "common/Dispatcher.h"
#include "common/UtcTime.h"
#include "connection/ConnectionControl.h"
#include "connection/DataSlot.h"
#include "connection/InformationSlot.h"
#include "storage/LogRows.h"
#include "storage/Schedule.h"
#include "storage/UserRows.h"

#include <exception>
#include <utility>

namespace {

constexpr auto StopWait = std::chrono::milliseconds(3000);
constexpr auto OfferRetry = std::chrono::milliseconds(250);
constexpr char ItemSeparator = '\r';
constexpr char FieldSeparator = '\x03';
constexpr const char* RemoterRecord =
    "<mphnr=REMOTER><phnr=><name=REMOTER><schem=><master=A><callb=0><csmsr=0><out1=1><out2=1><ovrm=><ovrt=>"
    "<ovrs=><ovre=><ring=0><cam1=0><cam2=0><pushe=0>";

bool BreaksLine(const std::string& _Text) {
    return _Text.find_first_of("\r\n") != std::string::npos;
}

std::string ModuleDay(std::chrono::year_month_day _Day) {
    return FormatUtcTime(std::chrono::sys_days(_Day), "%Y.%m.%d. 00:00:00");
}

// The steps of a write before its first write step.
constexpr int BackupStep = 17;
constexpr int ModuleSettingsStep = 19;
constexpr int ModuleScheduleStep = 21;
constexpr int ModuleUsersStep = 23;

bool IsDataWrite(TOperationKind _Kind) {
    return _Kind == okWrite || _Kind == okClearUsers || _Kind == okReplaceUsers;
}

// Calls _Take(key, value) for each "key=value" answer of a property read. A value may hold "=" of its
// own (an SMS text): only the first one ends the key.
template <class TTake>
void ForEachAnswer(const std::string& _Result, TTake _Take) {
    std::vector<std::string> answers;
    Split(ItemSeparator, _Result, answers);
    for (const std::string& answer : answers) {
        const auto equals = answer.find('=');
        if (equals != std::string::npos) {
            _Take(answer.substr(0, equals), answer.substr(equals + 1));
        }
    }
}

} // namespace

TBusinessManager::TBusinessManager(const std::string& _LogFolder, TConnectionControl* _Connection)
    : TWorkerThread("Execute (BusinessManager)"), m_Connection(_Connection),
      m_Properties(std::make_unique<TProperties>()), m_Users(std::make_unique<TUsers>()),
      m_SystemLogLogger(std::make_unique<TLogger>(_LogFolder, "module", "")) {}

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
        StartStep();
    }
    // The flag goes only once the data are cleared: a front end waits for it before it touches them.
    if (m_UIDChenged) {
        Clear();
        m_UIDChenged = false;
        WakeMainThread();
    }
}

// An odd step is to be started; the even one after it is its running job, whose callbacks move on.
void TBusinessManager::StartStep() {
    const int step = m_OperationProgress;
    if (step % 2 == 0) {
        return;
    }
    if (m_OperationDirection == odRead) {
        switch (step) {
        case 1:
            return ReadProperties();
        case 3:
            return ReadSchedule();
        case 5:
            return ReadUsers();
        case 7:
            return ReadEvents();
        case 11:
            return QueryProperty();
        }
    } else if (m_OperationDirection == odWrite) {
        switch (step) {
        case 1:
            return WriteProperties(false);
        case 3:
            return WriteSchedule();
        case 5:
            return UploadUsers();
        case 7:
            return ClearUserMarks();
        case 9:
            return WriteProperties(true);
        case 11:
            return ResetUserTable();
        case 13:
            return ChangePassword();
        case 15:
            return SetClock();
        case BackupStep:
            return BackUp();
        case ModuleSettingsStep:
            return ReadModuleSettings();
        case ModuleScheduleStep:
            return ReadModuleSchedule();
        case ModuleUsersStep:
            return ReadModuleUsers();
        }
    }
}

void TBusinessManager::Begin(TOperationKind _Kind, TDataType _DataType, TOperationDirection _Direction,
                             int _Step) {
    ++m_OperationSerial;
    m_OperationKind = _Kind;
    m_OperationDataType = _DataType;
    m_OperationProgress = _Step;
    m_OperationDirection = _Direction;
    m_OperationStatus = osInProgress;
    m_Signal.Notify();
}

void TBusinessManager::BeginWrite(TOperationKind _Kind, TDataType _DataType, int _Step) {
    {
        std::scoped_lock lock(m_OutcomeMutex);
        m_Written = TWriteSummary();
    }
    m_StepAfterBackup = _Step;
    Begin(_Kind, _DataType, odWrite, m_BackupBeforeWrite ? BackupStep : _Step);
}

void TBusinessManager::Next(int _Step) {
    m_OperationProgress = _Step;
    m_Signal.Notify();
}

void TBusinessManager::Done() {
    m_OperationProgress = 0;
    Finish(osSuccess, {});
}

void TBusinessManager::DoneAndIdle() {
    const TOperationDirection direction = m_OperationDirection.exchange(odfNone);
    m_OperationProgress = 0;
    Finish(osSuccess, {}, direction);
}

void TBusinessManager::Fail() {
    std::string key;
    {
        std::scoped_lock lock(m_MessageMutex);
        key = m_MessageText;
    }
    Fail(key);
}

void TBusinessManager::Fail(const std::string& _FailureKey) {
    // A failed backup has written nothing; any other failure of a write leaves the module's data unknown.
    if (IsDataWrite(m_OperationKind) && m_OperationProgress != BackupStep) {
        ForgetModuleData();
    }
    NoteStopStep();
    const TOperationDirection direction = m_OperationDirection.exchange(odfNone);
    m_OperationProgress = 0;
    Finish(osFailed, _FailureKey, direction);
}

// The outcome is recorded before the status changes, so that whoever sees the status finds it.
void TBusinessManager::Finish(TOperationStatus _Status, std::string _FailureKey,
                              std::optional<TOperationDirection> _Direction) {
    {
        std::scoped_lock lock(m_OutcomeMutex);
        m_LastOutcome = {m_OperationKind,
                         m_OperationDataType,
                         _Direction.value_or(m_OperationDirection),
                         _Status,
                         std::move(_FailureKey),
                         IsDataWrite(m_OperationKind) ? m_Written : TWriteSummary()};
    }
    m_OperationStatus = _Status;
    WakeMainThread();
}

TJob TBusinessManager::StepJob(TJobType _JobType) {
    TJob job;
    job.JobType = _JobType;
    job.Recursion = 2;
    job.CallbackProcedureCaseOfFailure = [this](const std::string&) { Fail(); };
    return job;
}

// The callbacks of a job run only while its operation is the current one: a job that ends after a
// cancel (its last try failing as the cancel came) must not end the operation begun after it.
void TBusinessManager::OfferJob(TJob _Job) {
    const unsigned operation = m_OperationSerial;
    for (TCallbackProcedure* callback : {&_Job.CallbackProcedure, &_Job.CallbackProcedureCaseOfFailure}) {
        if (*callback) {
            *callback = [this, operation, call = std::move(*callback)](const std::string& _Result) {
                if (operation == m_OperationSerial) {
                    call(_Result);
                }
            };
        }
    }
    ++m_OperationProgress;
    for (TDataSlot* slot = DataSlot(); slot && !StopRequested(); slot = DataSlot()) {
        if (slot->CreateJob(_Job)) {
            return;
        }
        slot->WaitUntilNoJob(OfferRetry);
    }
}

// --- Requests ---------------------------------------------------------------------------------------

void TBusinessManager::Read(TDataType _DataType) {
    if (_DataType == dtProperties) {
        m_PropertiesImported = false;
        Begin(okRead, _DataType, odRead, 1);
    } else if (_DataType == dtUsers) {
        {
            std::scoped_lock lock(m_DataMutex);
            m_Users->Clear();
            m_UncertainAdds.clear();
        }
        m_UsersImported = false;
        Begin(okRead, _DataType, odRead, 5);
    }
}

void TBusinessManager::Read(TDataType _DataType, TDate _BeginDate, TDate _EndDate) {
    if (_DataType != dtEvents) {
        return;
    }
    {
        std::scoped_lock lock(m_DataMutex);
        m_EventsBegin = _BeginDate;
        m_EventsEnd = _EndDate;
        m_Events.clear();
    }
    Begin(okRead, _DataType, odRead, 7);
}

void TBusinessManager::Write(TDataType _DataType) {
    m_DialogAfterSchedule = false;
    switch (_DataType) {
    case dtProperties:
        return BeginWrite(okWrite, _DataType, 1);
    case dtUsers:
        return BeginWrite(okWrite, _DataType, 5);
    case dtPropertiesDialog:
        return BeginWrite(okWrite, _DataType, 9);
    default:
        return;
    }
}

void TBusinessManager::WriteSettings() {
    // Decided before the thread may start the write, which clears the imported mark.
    m_DialogAfterSchedule = !PropertyTodo(true).empty();
    BeginWrite(okWrite, dtProperties, 1);
}

// A cancelled job calls no callback: the upload's count is taken from its progress, which stands at the
// index of the last item the module took.
void TBusinessManager::Cancel() {
    const bool writing = m_OperationStatus == osInProgress && IsDataWrite(m_OperationKind);
    if (writing) {
        if (m_OperationProgress == 6) {
            std::scoped_lock lock(m_OutcomeMutex);
            m_Written.UserItemsDone = std::max(m_Written.UserItemsDone, m_OperationIndex.load());
            m_Written.UserItemsExact = false;
        }
        ForgetModuleData();
        NoteStopStep();
    }
    ++m_OperationSerial;
    if (TDataSlot* slot = DataSlot()) {
        slot->SetCancel(true);
    }
    Finish(osSuccess, {});
}

void TBusinessManager::ChangeCurrentPassword(const std::string& _CurrentUserName,
                                             const std::string& _CurrentPassword,
                                             const std::string& _NewPassword) {
    {
        std::scoped_lock lock(m_DataMutex);
        m_CurrentUserName = _CurrentUserName;
        m_CurrentPassword = _CurrentPassword;
        m_NewPassword = _NewPassword;
    }
    Begin(okChangePassword, dtNone, odWrite, 13);
}

bool TBusinessManager::Clear(TDataType _DataType) {
    if (_DataType != dtUsers) {
        return false;
    }
    {
        std::scoped_lock lock(m_DataMutex);
        m_Users = std::make_unique<TUsers>();
        m_ReplacementUsers.clear();
        m_UncertainAdds.clear();
    }
    BeginWrite(okClearUsers, dtUsers, 11);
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
    {
        std::scoped_lock lock(m_DataMutex);
        m_Users = std::make_unique<TUsers>();
        m_ReplacementUsers = std::move(users);
        m_UncertainAdds.clear();
    }
    m_UsersImported = true;
    BeginWrite(okReplaceUsers, dtUsers, 11);
    return refused;
}

void TBusinessManager::Query(const std::string& _Key) {
    {
        std::scoped_lock lock(m_DataMutex);
        m_QueryKey = _Key;
        m_QueryAnswer.clear();
    }
    Begin(okQuery, dtNone, odRead, 11);
}

std::string TBusinessManager::QueryAnswer() const {
    std::scoped_lock lock(m_DataMutex);
    return m_QueryAnswer;
}

void TBusinessManager::SetModuleClock(std::chrono::system_clock::time_point _Now) {
    const std::string stamp = FormatUtcTime(_Now, "%Y.%m.%d. %H:%M:%S");
    {
        std::scoped_lock lock(m_DataMutex);
        m_ClockStamp = stamp;
    }
    Begin(okSetClock, dtNone, odWrite, 15);
}

void TBusinessManager::Clear() {
    std::scoped_lock lock(m_DataMutex);
    m_Properties = std::make_unique<TProperties>();
    m_Users = std::make_unique<TUsers>();
    m_UncertainAdds.clear();
    m_Events.clear();
    m_ShemaBegin = "00";
    m_ShemaEnd = "00";
    m_ModuleSettings.reset();
    m_ModuleUsers.reset();
}

void TBusinessManager::ForgetUsers() {
    std::scoped_lock lock(m_DataMutex);
    m_Users->Clear();
}

bool TBusinessManager::ModuleReady() const {
    const TConnectionControl* manager = m_Connection;
    const TDataSlot* slot = DataSlot();
    return manager && slot && manager->Connected() && !manager->Connecting() &&
           manager->IsIdentifiedModuleType() == miYes && !slot->WaitingRequest() && !m_UIDChenged;
}

void TBusinessManager::LinkChanged() {
    m_Signal.Notify();
}

std::string TBusinessManager::ModuleUID() const {
    std::scoped_lock lock(m_DataMutex);
    return m_ModuleUID;
}

void TBusinessManager::InitUID(const std::string& _UID) {
    const std::string& uid = _UID;
    const bool changed = uid != m_UID;
    m_UID = uid;
    {
        std::scoped_lock lock(m_DataMutex);
        m_ModuleUID = uid.substr(uid.find('=') + 1); // the answer is "ID:UID=..."
    }
    m_NeedClear = changed;
    if (changed) {
        m_PropertiesReadSuccess = false;
        m_UsersReadSuccess = false;
        m_UIDChenged = true;
        m_Signal.Notify();
        WakeMainThread();
    }
}

void TBusinessManager::GetStatus() {
    AppLog(ltDebug, "GetStatus (BusinessManager)", "");
    if (TInformationSlot* slot = m_Connection ? m_Connection->StatusSlot() : nullptr) {
        slot->GetStatus();
    }
}

// --- Steps ------------------------------------------------------------------------------------------

std::string TBusinessManager::PropertyQueries() const {
    std::scoped_lock lock(m_DataMutex);
    std::string todo;
    for (int i = 0; i < m_Properties->Count(); ++i) {
        todo += (i > 0 ? "\r" : "") + m_Properties->Properties(i).Key + "?";
    }
    return todo;
}

void TBusinessManager::ReadProperties() {
    SetProgressText("ReadProperties");
    TJob job = StepJob(jtRead);
    job.Todo = PropertyQueries();
    job.CallbackProcedure = [this](const std::string& _Result) { ReadPropertiesSuccess(_Result); };
    OfferJob(std::move(job));
}

void TBusinessManager::ReadPropertiesSuccess(const std::string& _Result) {
    {
        std::scoped_lock lock(m_DataMutex);
        ForEachAnswer(_Result, [this](const std::string& _Key, const std::string& _Value) {
            m_Properties->SetValue(_Key, _Value, true);
        });
    }
    m_PropertiesReadSuccess = true;
    Next(3);
}

void TBusinessManager::ReadSchedule() {
    SetProgressText("ReadSchedule");
    TJob job = StepJob(jtSelect);
    job.Table = "SCHEMAS";
    job.Filter = "<name=DEFAULT>";
    job.CallbackProcedure = [this](const std::string& _Result) { ReadScheduleSuccess(_Result); };
    OfferJob(std::move(job));
}

void TBusinessManager::ReadScheduleSuccess(const std::string& _Result) {
    {
        std::scoped_lock lock(m_DataMutex);
        ScheduleFromSchemaRows(_Result, m_ShemaBegin, m_ShemaEnd);
        TSettingsSnapshot settings{{}, m_ShemaBegin, m_ShemaEnd};
        for (int i = 0; i < m_Properties->Count(); ++i) {
            TProperty property = m_Properties->Properties(i);
            property.Value = property.Backup;
            settings.Properties.push_back(std::move(property));
        }
        m_ModuleSettings = std::move(settings);
    }
    Done();
}

void TBusinessManager::ReadUsers() {
    SetProgressText("ReadUsers");
    TJob job = StepJob(jtSelect);
    job.Table = "USER";
    job.CallbackProcedure = [this](const std::string& _Result) { ReadUsersSuccess(_Result); };
    OfferJob(std::move(job));
}

void TBusinessManager::ReadUsersSuccess(const std::string& _Result) {
    const std::vector<TUserData> users = UsersFromUserRows(_Result);
    {
        std::scoped_lock lock(m_DataMutex);
        for (const TUserData& user : users) {
            m_Users->AddOrModify(user.Name, user);
        }
        m_ModuleUsers = users;
    }
    m_UsersReadSuccess = true;
    Done();
}

std::string TBusinessManager::EventFilter() const {
    std::scoped_lock lock(m_DataMutex);
    const auto dayAfterEnd =
        std::chrono::year_month_day(std::chrono::sys_days(m_EventsEnd) + std::chrono::days(1));
    return "${dtime}&t$'" + ModuleDay(m_EventsBegin) + "'<AND>${dtime}&u$'" + ModuleDay(dayAfterEnd) + "'";
}

void TBusinessManager::ReadEvents() {
    SetProgressText("ReadEvents");
    TJob job = StepJob(jtSelect);
    job.Table = "LOG";
    job.Filter = EventFilter();
    job.CallbackProcedure = [this](const std::string& _Result) { ReadEventsSuccess(_Result); };
    OfferJob(std::move(job));
}

void TBusinessManager::ReadEventsSuccess(const std::string& _Result) {
    std::vector<TEvent> events = EventsFromLogRows(_Result);
    {
        std::scoped_lock lock(m_DataMutex);
        m_Events = std::move(events);
    }
    Done();
}

std::vector<TSettingChange> TBusinessManager::SettingsWritePlan(bool _Network) const {
    std::scoped_lock lock(m_DataMutex);
    const std::optional<TSettingsSnapshot>& module = m_ModuleSettings;
    std::vector<TSettingChange> plan;
    const auto moduleValue = [&](const std::string& _Key) -> std::optional<std::string> {
        if (!module) {
            return std::nullopt;
        }
        for (const TProperty& property : module->Properties) {
            if (property.Key == _Key) {
                return property.Value;
            }
        }
        return std::nullopt;
    };
    const auto properties = [&](bool _Group) {
        for (int i = 0; i < m_Properties->Count(); ++i) {
            const TProperty property = m_Properties->Properties(i);
            const std::optional<std::string> old = moduleValue(property.Key);
            if (property.Dialog == _Group && old != property.Value) {
                plan.push_back({property.Key, old.value_or(""), property.Value, old.has_value()});
            }
        }
    };
    if (!_Network) {
        properties(false);
        if (!module || module->ShemaBegin != m_ShemaBegin || module->ShemaEnd != m_ShemaEnd) {
            plan.push_back(
                {"SHEMA.BEGIN", module ? module->ShemaBegin : std::string(), m_ShemaBegin, !!module});
            plan.push_back({"SHEMA.END", module ? module->ShemaEnd : std::string(), m_ShemaEnd, !!module});
        }
    }
    properties(true);
    return plan;
}

void TBusinessManager::SetSettings(const TSettingsSnapshot& _Settings) {
    for (const TProperty& property : _Settings.Properties) {
        SetProperty(property.Key, property.Value);
    }
    SetProperty("SHEMA.BEGIN", _Settings.ShemaBegin);
    SetProperty("SHEMA.END", _Settings.ShemaEnd);
}

std::string TBusinessManager::PropertyTodo(bool _Dialog) const {
    std::string todo;
    for (const TSettingChange& change : SettingsWritePlan(_Dialog)) {
        const TSettingInfo* info = TSettingModel::Find(change.Key);
        if (info && info->Network == _Dialog && info->Kind != skHour) {
            todo += (todo.empty() ? "" : "\r") + change.Key + "=" + change.New;
        }
    }
    return todo;
}

std::string TBusinessManager::ScheduleTodo() const {
    const std::vector<TSettingChange> plan = SettingsWritePlan();
    if (std::none_of(plan.begin(), plan.end(),
                     [](const TSettingChange& _Change) { return _Change.Key == "SHEMA.BEGIN"; })) {
        return {};
    }
    std::scoped_lock lock(m_DataMutex);
    return ScheduleRecord(m_ShemaBegin, m_ShemaEnd);
}

void TBusinessManager::WriteProperties(bool _Dialog) {
    SetProgressText(_Dialog ? "WriteNetworkProperties" : "WriteProperties");
    TJob job = StepJob(jtWrite);
    job.Todo = PropertyTodo(_Dialog);
    m_PropertiesImported = false;
    // A group with nothing to send moves on as its job's success would.
    if (job.Todo.empty() && _Dialog) {
        return DoneAndIdle();
    }
    if (job.Todo.empty()) {
        return Next(3);
    }
    job.CallbackProcedure = [this, _Dialog, todo = job.Todo](const std::string&) {
        WritePropertiesSuccess(_Dialog, todo);
    };
    OfferJob(std::move(job));
}

void TBusinessManager::WritePropertiesSuccess(bool _Dialog, const std::string& _Todo) {
    {
        std::scoped_lock lock(m_DataMutex);
        m_Properties->InitBackup(_Dialog);
        if (m_ModuleSettings) {
            ForEachAnswer(_Todo, [this](const std::string& _Key, const std::string& _Value) {
                m_ModuleSettings->SetValue(_Key, _Value);
            });
        }
    }
    {
        std::scoped_lock lock(m_OutcomeMutex);
        m_Written.SettingsWritten.push_back(_Dialog ? "WriteNetworkProperties" : "WriteProperties");
    }
    if (!_Dialog) {
        Next(3);
        return;
    }
    DoneAndIdle();
}

// After the schedule (written or with nothing to send): the network group when it has changes.
void TBusinessManager::AfterSchedule() {
    if (m_DialogAfterSchedule.exchange(false)) {
        Next(9);
    } else {
        Done();
    }
}

void TBusinessManager::WriteSchedule() {
    SetProgressText("WriteSchedule");
    TJob job = StepJob(jtManageSehma);
    job.Table = "SCHEMAS";
    job.Filter = "<name=DEFAULT>";
    job.Todo = ScheduleTodo();
    if (job.Todo.empty()) {
        return AfterSchedule();
    }
    std::string begin, end;
    GetProperty("SHEMA.BEGIN", begin);
    GetProperty("SHEMA.END", end);
    // Its callbacks run on the data slot's thread.
    job.CallbackProcedure = [this, begin, end](const std::string&) {
        {
            std::scoped_lock lock(m_DataMutex);
            if (m_ModuleSettings) {
                m_ModuleSettings->ShemaBegin = begin;
                m_ModuleSettings->ShemaEnd = end;
            }
        }
        {
            std::scoped_lock lock(m_OutcomeMutex);
            m_Written.SettingsWritten.push_back("WriteSchedule");
        }
        AfterSchedule();
    };
    // The schedule's modify posts no failure key of its own; the write still ends with one.
    job.CallbackProcedureCaseOfFailure = [this](const std::string&) { Fail("WritingFailure"); };
    OfferJob(std::move(job));
}

std::string TBusinessManager::GetUserTodo() {
    std::scoped_lock lock(m_DataMutex);
    m_UploadedNames.clear();
    return UserTodo(*m_Users, &m_UploadedNames, m_UncertainAdds);
}

std::string TBusinessManager::ReplacementTodo(const std::vector<TUserData>& _Users) {
    TUsers users;
    for (const TUserData& user : _Users) {
        users.AddOrModify(user.Name, user);
    }
    return UserTodo(users, nullptr);
}

std::string TBusinessManager::UserTodo(const TUsers& _Users, std::vector<std::string>* _Names,
                                       const std::set<std::string>& _Uncertain) {
    std::string todo;
    for (const std::string& name : _Users.Names()) {
        TUserData user;
        if (!_Users.Get(name, user) || user.Operation == oNone) {
            continue;
        }
        std::string item;
        const std::string filter = "<name=" + name + ">";
        if (user.Operation == oAdd && _Uncertain.contains(name)) {
            // A second add would leave the user twice in the module; the delete item stands for no user.
            todo += (todo.empty() ? "" : "\r") + std::string("DEL") + FieldSeparator + filter;
            if (_Names) {
                _Names->emplace_back();
            }
        }
        if (user.Operation == oAdd) {
            item = std::string("ADD") + FieldSeparator + UserRecord(user);
            AppLog(ltDebug, "GetUserTodo (BusinessManager)", "ADD " + name);
        } else if (user.Operation == oModify) {
            item = std::string("MOD") + FieldSeparator + filter + FieldSeparator + UserRecord(user);
            AppLog(ltDebug, "GetUserTodo (BusinessManager)", "MOD " + name);
        } else {
            item = std::string("DEL") + FieldSeparator + filter;
            AppLog(ltDebug, "GetUserTodo (BusinessManager)", "DEL " + name);
        }
        todo += (todo.empty() ? "" : "\r") + item;
        if (_Names) {
            _Names->push_back(name);
        }
    }
    return todo;
}

void TBusinessManager::UploadUsers() {
    SetProgressText("UploadUsers");
    TJob job = StepJob(jtMultiTodo);
    job.Table = "USER";
    job.Todo = GetUserTodo();
    {
        std::scoped_lock lock(m_DataMutex, m_OutcomeMutex);
        m_Written.UserItems = static_cast<int>(m_UploadedNames.size());
    }
    job.CallbackProcedure = [this](const std::string& _Result) { UploadUsersSuccess(_Result); };
    job.CallbackProcedureCaseOfFailure = [this](const std::string& _Result) { UploadUsersFailure(_Result); };
    OfferJob(std::move(job));
}

void TBusinessManager::UploadUsersSuccess(const std::string&) {
    {
        std::scoped_lock lock(m_DataMutex);
        m_UncertainAdds.clear();
    }
    {
        std::scoped_lock lock(m_OutcomeMutex);
        m_Written.UserItemsDone = m_Written.UserItems;
    }
    m_UsersImported = false;
    m_UsersReadSuccess = true;
    Next(7);
}

// The items before the failed one have taken effect in the module: their users have nothing pending any
// more, so the next upload neither adds one twice nor deletes one that is gone.
void TBusinessManager::UploadUsersFailure(const std::string& _Result) {
    std::size_t count = 0;
    for (const char digit : _Result) {
        count = count * 10 + static_cast<std::size_t>(digit - '0');
    }
    {
        std::scoped_lock lock(m_DataMutex);
        const std::vector<std::string> done(
            m_UploadedNames.begin(),
            m_UploadedNames.begin() + static_cast<std::ptrdiff_t>(std::min(count, m_UploadedNames.size())));
        m_Users->ResetStatuses(done);
        // An add that failed may have been carried out all the same: its answer may have been lost with
        // the link, which by the time this runs may be back. The next upload deletes the name first; for
        // an add the module refused, that delete matches no row.
        TUserData user;
        if (count < m_UploadedNames.size() && m_Users->Get(m_UploadedNames[count], user) &&
            user.Operation == oAdd) {
            m_UncertainAdds.insert(m_UploadedNames[count]);
        }
    }
    {
        std::scoped_lock lock(m_OutcomeMutex);
        m_Written.UserItemsDone = static_cast<int>(count);
    }
    Fail();
}

void TBusinessManager::ResetUserTable() {
    SetProgressText("ResetUsers");
    TJob job = StepJob(jtReset);
    job.Table = "USER";
    job.Todo = RemoterRecord;
    job.SilentMode = true;
    // The emptying must be known to have worked: adding users beside the old ones would leave a list
    // in the module that nobody asked for.
    job.CallbackProcedure = [this](const std::string&) { ResetUserTableSuccess(); };
    job.CallbackProcedureCaseOfFailure = [this](const std::string&) {
        SetMessage(mtError, "ResetFailure");
        Fail("ResetFailure");
    };
    OfferJob(std::move(job));
}

void TBusinessManager::ResetUserTableSuccess() {
    {
        std::scoped_lock lock(m_DataMutex, m_OutcomeMutex);
        m_ModuleUsers.emplace();
        m_Written.UserTableEmptied = true;
    }
    if (m_OperationKind != okReplaceUsers) {
        Done();
        return;
    }
    {
        std::scoped_lock lock(m_DataMutex);
        for (const TUserData& user : m_ReplacementUsers) {
            m_Users->AddOrModify(user.Name, user);
        }
        m_ReplacementUsers.clear();
    }
    Next(5);
}

void TBusinessManager::ChangePassword() {
    SetProgressText("ChangePassword");
    TJob job = StepJob(jtChangePasswords);
    {
        std::scoped_lock lock(m_DataMutex);
        job.Todo = m_CurrentUserName + "\r" + m_CurrentPassword + "\r" + m_NewPassword;
    }
    job.SilentMode = true;
    job.CallbackProcedure = [this](const std::string&) { Done(); };
    job.CallbackProcedureCaseOfFailure = [this](const std::string& _Result) { Fail(_Result); };
    OfferJob(std::move(job));
}

void TBusinessManager::QueryProperty() {
    SetProgressText("Query");
    TJob job = StepJob(jtGetStatus);
    {
        std::scoped_lock lock(m_DataMutex);
        job.Todo = m_QueryKey + "?";
    }
    job.SilentMode = true;
    job.CallbackProcedure = [this](const std::string& _Result) {
        const auto equals = _Result.find('=');
        {
            std::scoped_lock lock(m_DataMutex);
            m_QueryAnswer = equals == std::string::npos ? std::string() : _Result.substr(equals + 1);
        }
        Done();
    };
    job.CallbackProcedureCaseOfFailure = [this](const std::string&) { Fail("ReadFailure"); };
    OfferJob(std::move(job));
}

void TBusinessManager::SetClock() {
    SetProgressText("SetClock");
    TJob job = StepJob(jtWrite);
    {
        std::scoped_lock lock(m_DataMutex);
        job.Todo = "DateTime:NowStr=YYYY.MM.DD. hh:mm:ss|" + m_ClockStamp;
    }
    job.SilentMode = true;
    job.Recursion = 1;
    job.CallbackProcedure = [this](const std::string&) { Done(); };
    job.CallbackProcedureCaseOfFailure = [this](const std::string&) { Fail("WritingFailure"); };
    OfferJob(std::move(job));
}

void TBusinessManager::ClearUserMarks() {
    {
        std::scoped_lock lock(m_DataMutex);
        m_Users->ResetStatuses();
        std::vector<TUserData> users;
        for (const std::string& name : m_Users->Valids()) {
            if (TUserData user; m_Users->Get(name, user)) {
                users.push_back(std::move(user));
            }
        }
        m_ModuleUsers = std::move(users);
    }
    DoneAndIdle();
}

// --- Backups ----------------------------------------------------------------------------------------

// Saves what the module holds before the first write step; data not known are read first, into the
// module's copy only, so that the program's edited copy stays as it is.
void TBusinessManager::BackUp() {
    const bool users = m_OperationDataType == dtUsers;
    std::optional<TSettingsSnapshot> settings;
    std::optional<std::vector<TUserData>> moduleUsers;
    std::string uid;
    {
        std::scoped_lock lock(m_DataMutex);
        settings = m_ModuleSettings;
        moduleUsers = m_ModuleUsers;
        uid = m_ModuleUID;
    }
    if (users ? !moduleUsers : !settings) {
        Next(users ? ModuleUsersStep : ModuleSettingsStep);
        return;
    }
    SetProgressText("Backup");
    const TModuleBackup backup(TModuleBackup::DefaultFolder());
    const auto now = std::chrono::system_clock::now();
    std::string path;
    const TFileReport report = users ? backup.SaveUsers(uid, now, *moduleUsers, path)
                                     : backup.SaveSettings(uid, now, *settings, path);
    {
        std::scoped_lock lock(m_OutcomeMutex);
        if (report.Success) {
            m_Written.BackupPath = path;
            m_Written.BackupLeftOut = report.LeftOut;
        } else {
            m_Written.BackupError = report.Reasons;
        }
    }
    if (!report.Success) {
        Fail("BackupFailure");
        return;
    }
    AppLog(ltInfo, "BackUp (BusinessManager)", "The module's data were saved to " + path);
    Next(m_StepAfterBackup);
}

void TBusinessManager::ReadModuleSettings() {
    SetProgressText("BackupReadProperties");
    TJob job = StepJob(jtRead);
    job.Todo = PropertyQueries();
    job.CallbackProcedure = [this](const std::string& _Result) {
        {
            std::scoped_lock lock(m_DataMutex);
            TSettingsSnapshot settings;
            for (int i = 0; i < m_Properties->Count(); ++i) {
                settings.Properties.push_back({m_Properties->Properties(i).Key, {}, {}});
            }
            ForEachAnswer(_Result, [&settings](const std::string& _Key, const std::string& _Value) {
                settings.SetValue(_Key, _Value);
            });
            m_ModuleSettings = std::move(settings);
        }
        Next(ModuleScheduleStep);
    };
    OfferJob(std::move(job));
}

void TBusinessManager::ReadModuleSchedule() {
    SetProgressText("BackupReadSchedule");
    TJob job = StepJob(jtSelect);
    job.Table = "SCHEMAS";
    job.Filter = "<name=DEFAULT>";
    job.CallbackProcedure = [this](const std::string& _Result) {
        {
            std::scoped_lock lock(m_DataMutex);
            if (m_ModuleSettings) {
                ScheduleFromSchemaRows(_Result, m_ModuleSettings->ShemaBegin, m_ModuleSettings->ShemaEnd);
            }
        }
        Next(BackupStep);
    };
    OfferJob(std::move(job));
}

void TBusinessManager::ReadModuleUsers() {
    SetProgressText("BackupReadUsers");
    TJob job = StepJob(jtSelect);
    job.Table = "USER";
    job.CallbackProcedure = [this](const std::string& _Result) {
        std::vector<TUserData> users = UsersFromUserRows(_Result);
        {
            std::scoped_lock lock(m_DataMutex);
            m_ModuleUsers = std::move(users);
        }
        Next(BackupStep);
    };
    OfferJob(std::move(job));
}

void TBusinessManager::ForgetModuleData() {
    std::scoped_lock lock(m_DataMutex);
    if (m_OperationDataType == dtUsers) {
        m_ModuleUsers.reset();
    } else {
        m_ModuleSettings.reset();
    }
}

void TBusinessManager::NoteStopStep() {
    std::scoped_lock lock(m_OutcomeMutex);
    m_Written.Step = m_ProgressText;
}

// --- Data access ------------------------------------------------------------------------------------

bool TBusinessManager::GetProperty(const std::string& _Key, std::string& _Value) const {
    std::scoped_lock lock(m_DataMutex);
    if (_Key == "SHEMA.BEGIN") {
        _Value = m_ShemaBegin;
        return true;
    }
    if (_Key == "SHEMA.END") {
        _Value = m_ShemaEnd;
        return true;
    }
    return m_Properties->GetValue(_Key, _Value);
}

bool TBusinessManager::SetProperty(const std::string& _Key, const std::string& _Value) {
    if (BreaksLine(_Value)) {
        AppLog(ltWarning, "SetProperty (BusinessManager)",
               "A value with a line break is refused for " + _Key);
        return false;
    }
    std::scoped_lock lock(m_DataMutex);
    if (_Key == "SHEMA.BEGIN") {
        m_ShemaBegin = _Value;
        return true;
    }
    if (_Key == "SHEMA.END") {
        m_ShemaEnd = _Value;
        return true;
    }
    return m_Properties->SetValue(_Key, _Value, false);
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
    if (const TUserFault fault = UserRecordFault(_User)) {
        AppLog(ltWarning, "AddOrModifyUser (BusinessManager)", "A user is refused: " + RenderMessage(*fault));
        return false;
    }
    AppLog(ltDebug, "AddOrModifyUser (BusinessManager)", _User.Name + " " + _User.PhoneNumber);
    std::scoped_lock lock(m_DataMutex);
    return m_Users->AddOrModify(_User.Name, _User);
}

bool TBusinessManager::DeleteUser(const std::string& _Name) {
    if (IsProgramUser(_Name)) {
        return false;
    }
    std::scoped_lock lock(m_DataMutex);
    return m_Users->Delete(_Name);
}

bool TBusinessManager::GetUserData(const std::string& _Name, std::string& _PhoneNumber, bool& _Master,
                                   bool& _AllTime, std::string& _Out, std::string& _Recorder) const {
    TUserData user;
    {
        std::scoped_lock lock(m_DataMutex);
        if (!m_Users->Get(_Name, user)) {
            return false;
        }
    }
    _PhoneNumber = user.PhoneNumber;
    _Master = user.Master;
    _AllTime = user.AllTime;
    _Out = GateName(user.Gate);
    _Recorder = user.Recorder;
    return true;
}

int TBusinessManager::GetUserCount() const {
    std::scoped_lock lock(m_DataMutex);
    return m_Users->Valid();
}

std::vector<std::string> TBusinessManager::GetUserNames() const {
    std::scoped_lock lock(m_DataMutex);
    return m_Users->Valids();
}

std::vector<TEvent> TBusinessManager::GetEvents() const {
    std::scoped_lock lock(m_DataMutex);
    return m_Events;
}

std::vector<TUserData> TBusinessManager::UsersSnapshot() const {
    std::scoped_lock lock(m_DataMutex);
    std::vector<TUserData> users;
    for (const std::string& name : m_Users->Valids()) {
        TUserData user;
        if (m_Users->Get(name, user)) {
            users.push_back(std::move(user));
        }
    }
    return users;
}

TUserChanges TBusinessManager::PendingUserChanges() const {
    std::scoped_lock lock(m_DataMutex);
    TUserChanges changes;
    for (const std::string& name : m_Users->Names()) {
        TUserData user;
        if (!m_Users->Get(name, user)) {
            continue;
        }
        if (user.Operation == oAdd) {
            changes.Added.push_back(name);
        } else if (user.Operation == oModify) {
            changes.Changed.push_back(name);
        } else if (user.Operation == oDelete) {
            changes.Deleted.push_back(name);
        }
    }
    return changes;
}

TSettingsSnapshot TBusinessManager::SettingsSnapshot() const {
    std::scoped_lock lock(m_DataMutex);
    TSettingsSnapshot snapshot{{}, m_ShemaBegin, m_ShemaEnd};
    for (int i = 0; i < m_Properties->Count(); ++i) {
        snapshot.Properties.push_back(m_Properties->Properties(i));
    }
    return snapshot;
}

TFileReport TBusinessManager::Save(TDataType _DataType, const std::string& _FileName) const {
    std::scoped_lock lock(m_DataMutex);
    if (_DataType == dtProperties) {
        return m_Properties->Save(_FileName, m_ShemaBegin, m_ShemaEnd);
    }
    if (_DataType == dtUsers) {
        return m_Users->Save(_FileName);
    }
    return {};
}

TFileReport TBusinessManager::Load(TDataType _DataType, const std::string& _FileName) {
    if (_DataType == dtProperties) {
        std::vector<std::string> missing;
        return LoadSettingsFile(_FileName, false, missing, false);
    }
    std::scoped_lock lock(m_DataMutex);
    if (_DataType == dtUsers) {
        return m_Users->Load(_FileName);
    }
    return {};
}

// --- Module log and status --------------------------------------------------------------------------

void TBusinessManager::RefreshModuleLog(const std::string& _Data) {
    {
        std::scoped_lock lock(m_ModuleLogCriticalSection);
        if (m_ModuleLog.size() >= QueueLimit) {
            m_ModuleLog.pop_front();
        }
        m_ModuleLog.push_back(_Data);
    }
    m_SystemLogLogger->LogSimple(_Data);
    WakeMainThread();
}

bool TBusinessManager::GetModuleLog(std::string& _Data) {
    std::scoped_lock lock(m_ModuleLogCriticalSection);
    _Data.clear();
    if (m_ModuleLog.empty()) {
        return false;
    }
    _Data = std::move(m_ModuleLog.front());
    m_ModuleLog.pop_front();
    return true;
}

void TBusinessManager::RefreshModuleStatus(const std::string& _Data) {
    AppLog(ltDebug, "RefreshModuleStatus (BusinessManager)", "Data=" + _Data);
    std::scoped_lock lock(m_ModuleStatusCriticalSection);
    if (m_ModuleStatus.size() >= QueueLimit) {
        m_ModuleStatus.pop_front();
    }
    m_ModuleStatus.push_back(_Data);
    WakeMainThread();
}

bool TBusinessManager::GetModuleStatus(std::string& _Data) {
    std::scoped_lock lock(m_ModuleStatusCriticalSection);
    _Data.clear();
    if (m_ModuleStatus.empty()) {
        return false;
    }
    _Data = std::move(m_ModuleStatus.front());
    m_ModuleStatus.pop_front();
    return true;
}

TMessageType TBusinessManager::MessageType() {
    std::scoped_lock lock(m_MessageMutex);
    return std::exchange(m_MessageType, mtNone);
}

std::string TBusinessManager::MessageText() {
    std::scoped_lock lock(m_MessageMutex);
    return std::exchange(m_MessageText, std::string());
}

TUserMessage TBusinessManager::TakeMessage() {
    std::scoped_lock lock(m_MessageMutex);
    return {std::exchange(m_MessageType, mtNone), std::exchange(m_MessageText, std::string())};
}

void TBusinessManager::SetMessage(TMessageType _MessageType, const std::string& _MessageText) {
    {
        std::scoped_lock lock(m_MessageMutex);
        m_MessageType = _MessageType;
        m_MessageText = _MessageText;
    }
    WakeMainThread();
}

void TBusinessManager::SetOperationIndex(int _Index) {
    m_OperationIndex = _Index;
    WakeMainThread();
}

void TBusinessManager::SetOperationTotal(int _Total) {
    m_OperationTotal = _Total;
    WakeMainThread();
}

void TBusinessManager::SetProgressText(std::string _Text) {
    {
        std::scoped_lock lock(m_OutcomeMutex);
        m_ProgressText = std::move(_Text);
    }
    WakeMainThread();
}

TOperationProgress TBusinessManager::Progress() const {
    std::scoped_lock lock(m_OutcomeMutex);
    return {m_OperationIndex, m_OperationTotal, m_ProgressText};
}

TOperationOutcome TBusinessManager::LastOutcome() const {
    std::scoped_lock lock(m_OutcomeMutex);
    return m_LastOutcome;
}
