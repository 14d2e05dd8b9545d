/*
 * Holds two views of a module's data under one lock: the copy the program edits, and
 * m_ModuleSettings and m_ModuleUsers, which record what the module is known to hold. Reads fill
 * both, edits touch the first, and a settings write sends the difference between them; the ...Sent
 * methods then bring the second view up to date. User changes are tracked by each user's Operation
 * instead, and m_UploadedNames links the items of a batch to their users. The mutex is not
 * recursive, so a method that locks must not call another one that does.
 */
#include "business/ModuleDataStore.h"

#include "business/SettingModel.h"
#include "business/UserBatch.h"
#include "business/UserRecord.h"
#include "business/UserRules.h"
#include "common/CommonMethods.h"
#include "common/Logger.h"
#include "storage/Schedule.h"

#include <algorithm>
#include <utility>

namespace {

constexpr char ItemSeparator = '\r';

bool BreaksLine(const std::string& _Text) {
    return _Text.find_first_of("\r\n") != std::string::npos;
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

TModuleDataStore::TModuleDataStore()
    : m_Properties(std::make_unique<TProperties>()), m_Users(std::make_unique<TUsers>()) {}

// --- The program's copy -------------------------------------------------------------------------------

bool TModuleDataStore::GetProperty(const std::string& _Key, std::string& _Value) const {
    // The two hours live outside TProperties, so their keys are answered here before the property
    // list is asked.
    std::scoped_lock lock(m_Mutex);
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

bool TModuleDataStore::SetProperty(const std::string& _Key, const std::string& _Value) {
    // CR separates the assignments sent to the module, so a value with a line break in it would be
    // split into two items.
    if (BreaksLine(_Value)) {
        AppLog(ltWarning, "SetProperty (BusinessManager)",
               "A value with a line break is refused for " + _Key);
        return false;
    }
    std::scoped_lock lock(m_Mutex);
    if (_Key == "SHEMA.BEGIN") {
        m_ShemaBegin = _Value;
        return true;
    }
    if (_Key == "SHEMA.END") {
        m_ShemaEnd = _Value;
        return true;
    }
    // The false marks the value as the program's edit; TakePropertyAnswers passes true for values
    // that come from the module.
    return m_Properties->SetValue(_Key, _Value, false);
}

void TModuleDataStore::SetSettings(const TSettingsSnapshot& _Settings) {
    // No lock is taken here, because SetProperty takes it for each value. A refused value is
    // passed over and the others are still set.
    for (const TProperty& property : _Settings.Properties) {
        SetProperty(property.Key, property.Value);
    }
    SetProperty("SHEMA.BEGIN", _Settings.ShemaBegin);
    SetProperty("SHEMA.END", _Settings.ShemaEnd);
}

TSettingsSnapshot TModuleDataStore::SettingsSnapshot() const {
    std::scoped_lock lock(m_Mutex);
    TSettingsSnapshot snapshot{{}, m_ShemaBegin, m_ShemaEnd};
    for (int i = 0; i < m_Properties->Count(); ++i) {
        snapshot.Properties.push_back(m_Properties->Properties(i));
    }
    return snapshot;
}

bool TModuleDataStore::AddOrModifyUser(const TUserData& _User) {
    // The record is checked before the lock is taken, so a refused user never reaches the list.
    if (const TUserFault fault = UserRecordFault(_User)) {
        AppLog(ltWarning, "AddOrModifyUser (BusinessManager)", "A user is refused: " + RenderMessage(*fault));
        return false;
    }
    AppLog(ltDebug, "AddOrModifyUser (BusinessManager)", _User.Name + " " + _User.PhoneNumber);
    std::scoped_lock lock(m_Mutex);
    return m_Users->AddOrModify(_User.Name, _User);
}

bool TModuleDataStore::DeleteUser(const std::string& _Name) {
    if (IsProgramUser(_Name)) {
        return false;
    }
    std::scoped_lock lock(m_Mutex);
    return m_Users->Delete(_Name);
}

bool TModuleDataStore::GetUser(const std::string& _Name, TUserData& _User) const {
    std::scoped_lock lock(m_Mutex);
    return m_Users->Get(_Name, _User);
}

int TModuleDataStore::UserCount() const {
    std::scoped_lock lock(m_Mutex);
    return m_Users->Valid();
}

std::vector<std::string> TModuleDataStore::UserNames() const {
    std::scoped_lock lock(m_Mutex);
    return m_Users->Valids();
}

// Takes no lock: UsersSnapshot and UsersSent call it with the lock already held, and locking again
// would hang the thread.
std::vector<TUserData> TModuleDataStore::ValidUsers() const {
    std::vector<TUserData> users;
    for (const std::string& name : m_Users->Valids()) {
        if (TUserData user; m_Users->Get(name, user)) {
            users.push_back(std::move(user));
        }
    }
    return users;
}

std::vector<TUserData> TModuleDataStore::UsersSnapshot() const {
    std::scoped_lock lock(m_Mutex);
    return ValidUsers();
}

TUserChanges TModuleDataStore::PendingUserChanges() const {
    std::scoped_lock lock(m_Mutex);
    TUserChanges changes;
    // Goes through Names() rather than Valids(), since users waiting to be deleted have to be
    // reported too. A user with no add, modify or delete pending goes into none of the lists.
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

std::vector<TEvent> TModuleDataStore::Events() const {
    std::scoped_lock lock(m_Mutex);
    return m_Events;
}

// --- Starting over ------------------------------------------------------------------------------------

void TModuleDataStore::ClearAll() {
    std::scoped_lock lock(m_Mutex);
    m_Properties = std::make_unique<TProperties>();
    m_Users = std::make_unique<TUsers>();
    m_UncertainAdds.clear();
    m_Events.clear();
    m_ShemaBegin = "00";
    m_ShemaEnd = "00";
    // With both copies unknown, the next SettingsWritePlan holds every setting. The UID and the
    // read and imported flags are left alone here.
    m_ModuleSettings.reset();
    m_ModuleUsers.reset();
}

void TModuleDataStore::ForgetUsers() {
    std::scoped_lock lock(m_Mutex);
    m_Users->Clear();
}

void TModuleDataStore::StartUserRead() {
    std::scoped_lock lock(m_Mutex);
    m_Users->Clear();
    // A fresh read shows whether a doubtful add took effect, so the doubt ends here; ForgetUsers
    // leaves it standing.
    m_UncertainAdds.clear();
}

void TModuleDataStore::StartEmptyTable(std::vector<TUserData> _Replacement) {
    std::scoped_lock lock(m_Mutex);
    m_Users = std::make_unique<TUsers>();
    // The replacements wait outside m_Users until AddReplacementUsers, so they are not part of the
    // list while the table is being emptied. m_ModuleUsers keeps the old users until TableEmptied.
    m_ReplacementUsers = std::move(_Replacement);
    m_UncertainAdds.clear();
}

void TModuleDataStore::SetEvents(std::vector<TEvent> _Events) {
    std::scoped_lock lock(m_Mutex);
    m_Events = std::move(_Events);
}

void TModuleDataStore::ForgetReads() {
    // The imported flags stay set, so data loaded from a file may still be written to the new
    // module. The flags are atomic and need no lock.
    m_PropertiesReadSuccess = false;
    m_UsersReadSuccess = false;
}

void TModuleDataStore::SetModuleUID(std::string _UID) {
    std::scoped_lock lock(m_Mutex);
    m_ModuleUID = std::move(_UID);
}

std::string TModuleDataStore::ModuleUID() const {
    std::scoped_lock lock(m_Mutex);
    return m_ModuleUID;
}

// --- What a write sends -------------------------------------------------------------------------------

std::vector<TSettingChange> TModuleDataStore::SettingsWritePlan(bool _Network) const {
    std::scoped_lock lock(m_Mutex);
    const std::optional<TSettingsSnapshot>& module = m_ModuleSettings;
    std::vector<TSettingChange> plan;
    // None means that the module's value is unknown, which differs from a known empty value.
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
            // A missing old value never equals the new one, so an unknown setting is always
            // planned. With "7" in the program, a module value of "7" plans nothing, "5" plans a
            // change from "5" to "7" marked as known, and no value plans a change from "" marked
            // as unknown.
            if (property.Dialog == _Group && old != property.Value) {
                plan.push_back({property.Key, old.value_or(""), property.Value, old.has_value()});
            }
        }
    };
    // A network write plans only the properties whose Dialog is true; a full one plans the others
    // first, then the hours, then that group.
    if (!_Network) {
        properties(false);
        // Both hours are planned as soon as one differs, because ScheduleRecord takes the pair. If
        // only the end changes, the begin is listed with equal old and new values, and
        // ScheduleTodo relies on finding it.
        if (!module || module->ShemaBegin != m_ShemaBegin || module->ShemaEnd != m_ShemaEnd) {
            plan.push_back(
                {"SHEMA.BEGIN", module ? module->ShemaBegin : std::string(), m_ShemaBegin, !!module});
            plan.push_back({"SHEMA.END", module ? module->ShemaEnd : std::string(), m_ShemaEnd, !!module});
        }
    }
    properties(true);
    return plan;
}

std::string TModuleDataStore::PropertyTodo(bool _Dialog) const {
    std::string todo;
    for (const TSettingChange& change : SettingsWritePlan(_Dialog)) {
        const TSettingInfo* info = TSettingModel::Find(change.Key);
        // The plan for false also holds the network group, so the group is filtered again here.
        // Hours are left out because they travel in the record from ScheduleTodo.
        if (info && info->Network == _Dialog && info->Kind != skHour) {
            todo += (todo.empty() ? "" : "\r") + change.Key + "=" + change.New;
        }
    }
    return todo;
}

std::string TModuleDataStore::ScheduleTodo() const {
    const std::vector<TSettingChange> plan = SettingsWritePlan(false);
    if (std::none_of(plan.begin(), plan.end(),
                     [](const TSettingChange& _Change) { return _Change.Key == "SHEMA.BEGIN"; })) {
        return {};
    }
    // Locked only now, since SettingsWritePlan takes and releases the same lock itself.
    std::scoped_lock lock(m_Mutex);
    return ScheduleRecord(m_ShemaBegin, m_ShemaEnd);
}

std::string TModuleDataStore::UserTodo() {
    std::scoped_lock lock(m_Mutex);
    // The names must belong to this batch alone: UploadStoppedAt uses the count of finished items
    // as an index into them. The uncertain adds are handed over so that their names are deleted
    // before they are added again.
    m_UploadedNames.clear();
    return TUserBatch::Items(*m_Users, &m_UploadedNames, m_UncertainAdds);
}

int TModuleDataStore::UserTodoItems() const {
    std::scoped_lock lock(m_Mutex);
    return static_cast<int>(m_UploadedNames.size());
}

// --- The module's answers -----------------------------------------------------------------------------

std::string TModuleDataStore::PropertyQueries() const {
    std::scoped_lock lock(m_Mutex);
    std::string todo;
    for (int i = 0; i < m_Properties->Count(); ++i) {
        // Two keys A and B give "A?", a CR and "B?", with no separator at the end.
        todo += (i > 0 ? "\r" : "") + m_Properties->Properties(i).Key + "?";
    }
    return todo;
}

void TModuleDataStore::TakePropertyAnswers(const std::string& _Result) {
    std::scoped_lock lock(m_Mutex);
    ForEachAnswer(_Result, [this](const std::string& _Key, const std::string& _Value) {
        // This fills only the property list; the module's copy is built from it in TakeSchedule,
        // which therefore has to come after the property answers.
        m_Properties->SetValue(_Key, _Value, true);
    });
}

void TModuleDataStore::TakeSchedule(const std::string& _Result) {
    std::scoped_lock lock(m_Mutex);
    ScheduleFromSchemaRows(_Result, m_ShemaBegin, m_ShemaEnd);
    TSettingsSnapshot settings{{}, m_ShemaBegin, m_ShemaEnd};
    for (int i = 0; i < m_Properties->Count(); ++i) {
        TProperty property = m_Properties->Properties(i);
        // Backup is the value the module gave. Value may already hold an edit made on a page since
        // the answers came in, and that must not be recorded as the module's.
        property.Value = property.Backup;
        settings.Properties.push_back(std::move(property));
    }
    m_ModuleSettings = std::move(settings);
}

void TModuleDataStore::TakeUsers(const std::vector<TUserData>& _Users) {
    std::scoped_lock lock(m_Mutex);
    for (const TUserData& user : _Users) {
        m_Users->AddOrModify(user.Name, user);
    }
    // The whole copy is replaced, so _Users has to be the complete table. The program's list is
    // only added to, which is why StartUserRead empties it first.
    m_ModuleUsers = _Users;
}

void TModuleDataStore::PropertiesSent(bool _Dialog, const std::string& _Todo) {
    std::scoped_lock lock(m_Mutex);
    m_Properties->InitBackup(_Dialog);
    // Only the keys in _Todo are updated, with the values that were sent, so an edit made during
    // the write still counts as a difference. If the module's settings are unknown they stay so,
    // as one group would not make a full copy.
    if (m_ModuleSettings) {
        ForEachAnswer(_Todo, [this](const std::string& _Key, const std::string& _Value) {
            m_ModuleSettings->SetValue(_Key, _Value);
        });
    }
}

void TModuleDataStore::ScheduleSent(const std::string& _Begin, const std::string& _End) {
    std::scoped_lock lock(m_Mutex);
    if (m_ModuleSettings) {
        m_ModuleSettings->ShemaBegin = _Begin;
        m_ModuleSettings->ShemaEnd = _End;
    }
}

void TModuleDataStore::UploadSucceeded() {
    std::scoped_lock lock(m_Mutex);
    m_UncertainAdds.clear();
}

// The items before the failed one have taken effect in the module: their users have nothing pending any
// more, so the next upload neither adds one twice nor deletes one that is gone.
void TModuleDataStore::UploadStoppedAt(std::size_t _Count) {
    std::scoped_lock lock(m_Mutex);
    // For names A, B, C and a _Count of 1, A is reset, B is the failed item and C stays pending.
    // The minimum keeps the end of the range inside the list when _Count is larger.
    const std::vector<std::string> done(
        m_UploadedNames.begin(),
        m_UploadedNames.begin() + static_cast<std::ptrdiff_t>(std::min(_Count, m_UploadedNames.size())));
    m_Users->ResetStatuses(done);
    // An add that failed may have been carried out all the same: its answer may have been lost with the
    // link, which by the time this runs may be back. The next upload deletes the name first; for an add
    // the module refused, that delete matches no row.
    TUserData user;
    // With _Count equal to the number of names no item failed, and there is nothing to mark. Only
    // an add can be in doubt in a way that would create a second row.
    if (_Count < m_UploadedNames.size() && m_Users->Get(m_UploadedNames[_Count], user) &&
        user.Operation == oAdd) {
        m_UncertainAdds.insert(m_UploadedNames[_Count]);
    }
}

void TModuleDataStore::TableEmptied() {
    std::scoped_lock lock(m_Mutex);
    // An empty list here means known to be empty, unlike reset(), which means unknown.
    m_ModuleUsers.emplace();
}

void TModuleDataStore::AddReplacementUsers() {
    std::scoped_lock lock(m_Mutex);
    for (const TUserData& user : m_ReplacementUsers) {
        m_Users->AddOrModify(user.Name, user);
    }
    // Cleared so that a second call does not add the same users again.
    m_ReplacementUsers.clear();
}

void TModuleDataStore::UsersSent() {
    std::scoped_lock lock(m_Mutex);
    // The statuses are reset before the list is copied, so that the module's copy is taken with no
    // change pending.
    m_Users->ResetStatuses();
    m_ModuleUsers = ValidUsers();
}

// --- What the module holds ----------------------------------------------------------------------------

std::optional<TSettingsSnapshot> TModuleDataStore::ModuleSettings() const {
    std::scoped_lock lock(m_Mutex);
    return m_ModuleSettings;
}

std::optional<std::vector<TUserData>> TModuleDataStore::ModuleUsers() const {
    std::scoped_lock lock(m_Mutex);
    return m_ModuleUsers;
}

void TModuleDataStore::TakeModulePropertyAnswers(const std::string& _Result) {
    std::scoped_lock lock(m_Mutex);
    TSettingsSnapshot settings;
    for (int i = 0; i < m_Properties->Count(); ++i) {
        // Each known key gets an entry first, so a key the module did not answer is still in the
        // copy, with an empty value. The program's own values are only asked for their keys, and
        // edits survive.
        settings.Properties.push_back({m_Properties->Properties(i).Key, {}, {}});
    }
    ForEachAnswer(_Result, [&settings](const std::string& _Key, const std::string& _Value) {
        settings.SetValue(_Key, _Value);
    });
    m_ModuleSettings = std::move(settings);
}

void TModuleDataStore::TakeModuleSchedule(const std::string& _Result) {
    std::scoped_lock lock(m_Mutex);
    // Needs the copy that TakeModulePropertyAnswers makes; without it the rows are ignored, since
    // hours alone would pass for complete settings.
    if (m_ModuleSettings) {
        ScheduleFromSchemaRows(_Result, m_ModuleSettings->ShemaBegin, m_ModuleSettings->ShemaEnd);
    }
}

void TModuleDataStore::SetModuleUsers(std::vector<TUserData> _Users) {
    std::scoped_lock lock(m_Mutex);
    m_ModuleUsers = std::move(_Users);
}

void TModuleDataStore::ForgetModuleData(TDataType _DataType) {
    std::scoped_lock lock(m_Mutex);
    if (_DataType == dtUsers) {
        m_ModuleUsers.reset();
    } else {
        // Reached for every type but dtUsers. SettingsWritePlan then treats all settings as
        // unknown and plans each of them.
        m_ModuleSettings.reset();
    }
}
