#include "storage/Users.h"

#include "common/AnsiText.h"
#include "common/LanguageManager.h"
#include "common/Logger.h"
#include "storage/CsvRecords.h"
#include "storage/NameCollation.h"
#include "storage/StorageText.h"
#include "storage/TemporaryFile.h"
#include "storage/TextFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

constexpr std::string_view AddSender = "AddOrModify (TUsers)";
constexpr std::string_view DeleteSender = "Delete (TUsers)";
constexpr std::string_view SaveSender = "Save (Storage.Users)";
constexpr std::string_view LoadSender = "Load (Storage.Users)";
constexpr std::size_t UsersFileFields = 7;
constexpr std::array<std::string_view, 7> CsvHeaderNames = {"Index",  "PhoneNumber", "UserName", "GateAB",
                                                            "Master", "AllTime",     "Recorder"};

bool SameData(const TUserData& _Left, const TUserData& _Right) {
    return _Left.Name == _Right.Name && _Left.PhoneNumber == _Right.PhoneNumber &&
           _Left.Master == _Right.Master && _Left.AllTime == _Right.AllTime && _Left.Gate == _Right.Gate;
}

std::string_view TruthWord(bool _Value) {
    return _Value ? "True" : "False";
}

// The CSV export's gate column: "A+B", "A" or "B"; a user of neither output is exported as "B".
std::string_view CsvGate(TGate _Gate) {
    return _Gate == gAB ? "A+B" : _Gate == gA ? "A" : "B";
}

// Only _Text is lowered, so _Word must be given in lower case. Texts of different length are never
// equal.
bool EqualsIgnoringCase(std::string_view _Text, std::string_view _Word) {
    return std::equal(_Text.begin(), _Text.end(), _Word.begin(), _Word.end(),
                      [](char _A, char _B) { return std::tolower(static_cast<unsigned char>(_A)) == _B; });
}

// "True" or "False" in any letter case, or a number, 0 meaning false.
std::optional<bool> TruthValue(std::string_view _Text) {
    if (EqualsIgnoringCase(_Text, "true")) {
        return true;
    }
    if (EqualsIgnoringCase(_Text, "false")) {
        return false;
    }
    // The letter test also keeps out "inf" and "nan", which from_chars would read as numbers.
    if (_Text.empty() || std::isalpha(static_cast<unsigned char>(_Text[0]))) {
        return std::nullopt;
    }
    // from_chars accepts a minus sign but no plus sign, so "+1" has to be read as "1".
    const std::string_view digits = _Text.starts_with('+') ? _Text.substr(1) : _Text;
    double number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The number must fill the whole text: "1x" stops before the x and is refused. "1e999" fails
    // as out of range, and "-inf", which passes the letter test, is caught as not finite.
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(number)) {
        return std::nullopt;
    }
    // "0", "-0" and "0.0" give false; "0.5" and "-1" give true.
    return number != 0;
}

// The users file has no quoting, so a semicolon in a text would shift the fields after it, and a
// line break would split the user into two lines.
bool FitsTheUsersFile(const TUserData& _User) {
    const auto fits = [](std::string_view _Text) {
        return _Text.find_first_of(";\r\n") == std::string_view::npos;
    };
    return fits(_User.Name) && fits(_User.PhoneNumber) && fits(_User.Recorder);
}

std::string UsersFileText(const std::vector<TUserData>& _Users) {
    std::string text(Utf8Bom);
    for (const TUserData& user : _Users) {
        text.append(user.Name).append(";").append(user.PhoneNumber).append(";").append(user.Recorder);
        for (const bool flag : {user.Master, user.AllTime, OpensA(user.Gate), OpensB(user.Gate)}) {
            text.append(";").append(TruthWord(flag));
        }
        text.append(CrLf);
    }
    return text;
}

std::string CsvExportText(const std::vector<TUserData>& _Users) {
    std::string text(Utf8Bom);
    for (std::size_t i = 0; i < CsvHeaderNames.size(); ++i) {
        text.append(i == 0 ? "" : ";").append(CsvField(LangConstant(CsvHeaderNames[i])));
    }
    text.append(CrLf);
    int number = 0;
    for (const TUserData& user : _Users) {
        text.append(std::to_string(++number))
            .append(";")
            .append(CsvField(user.PhoneNumber))
            .append(";")
            .append(CsvField(user.Name));
        text.append(";").append(CsvGate(user.Gate));
        text.append(";").append(user.Master ? "X" : "").append(";").append(user.AllTime ? "X" : "");
        text.append(";").append(CsvField(user.Recorder)).append(CrLf);
    }
    return text;
}

// The user of one line of a users file, or nothing, with the reason reported.
std::optional<TUserData> UserOfLine(std::string_view _Line, std::size_t _Number, TFileReport& _Report) {
    if (ValidUtf8(_Line) != _Line) {
        ReportSkippedLine(_Report, LoadSender, _Number, StorageMessage(stLineNotUtf8));
        return std::nullopt;
    }
    const auto fields = Fields(_Line, ';');
    if (fields.size() < UsersFileFields) {
        ReportSkippedLine(_Report, LoadSender, _Number, StorageMessage(stLineFewFields));
        return std::nullopt;
    }
    if (fields[0].empty()) {
        ReportSkippedLine(_Report, LoadSender, _Number, StorageMessage(stLineNoName));
        return std::nullopt;
    }
    std::array<bool, 4> flags{};
    for (std::size_t i = 0; i < flags.size(); ++i) {
        const auto flag = TruthValue(fields[3 + i]);
        if (!flag) {
            ReportSkippedLine(_Report, LoadSender, _Number,
                              StorageMessage(stLineFlag, {std::to_string(4 + i)}));
            return std::nullopt;
        }
        flags[i] = *flag;
    }
    return TUserData{std::string(fields[0]),
                     std::string(fields[1]),
                     std::string(fields[2]),
                     flags[0],
                     flags[1],
                     GateOf(flags[2], flags[3]),
                     oAdd,
                     false};
}

// Calls _User with each line's user and its line number.
template <class TUserLine>
TFileReport ReadUserLines(std::string_view _Text, TUserLine _User) {
    TFileReport report;
    // A byte order mark left in place would become part of the first user's name.
    const auto lines = TextLines(WithoutBom(_Text));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Empty lines are passed over without a report but still counted, so that the reported
        // numbers fit the file.
        if (lines[i].empty()) {
            continue;
        }
        if (auto user = UserOfLine(lines[i], i + 1, report)) {
            _User(std::move(*user), i + 1, report);
        }
    }
    return report;
}

} // namespace

int TUsers::Valid() const {
    const std::scoped_lock lock(m_CriticalSection);
    return m_State.Valid;
}

std::vector<std::string> TUsers::Valids() const {
    std::vector<std::string> names;
    // No lock is taken here because ValidUsers takes it, and locking this mutex twice on one
    // thread is not allowed.
    for (const TUserData& user : ValidUsers()) {
        names.push_back(user.Name);
    }
    return names;
}

int TUsers::Count() const {
    const std::scoped_lock lock(m_CriticalSection);
    return static_cast<int>(m_State.Users.size());
}

std::vector<std::string> TUsers::Names() const {
    const std::scoped_lock lock(m_CriticalSection);
    std::vector<std::string> names;
    for (const auto& entry : m_State.Users) {
        names.push_back(entry.first);
    }
    return names;
}

bool TUsers::AddOrModify(const std::string& _UserName, const TUserData& _UserData) {
    const std::scoped_lock lock(m_CriticalSection);
    return AddOrModify(m_State, _UserName, _UserData);
}

bool TUsers::AddOrModify(TState& _State, const std::string& _UserName, const TUserData& _UserData) {
    TUserData user = _UserData;
    const auto existing = _State.Users.find(_UserName);
    if (existing != _State.Users.end()) {
        const TUserData& stored = existing->second;
        user.ExistsInModule = stored.ExistsInModule;
        const auto held = _State.InModule.find(_UserName);
        if (!stored.ExistsInModule) {
            user.Operation = oAdd;
            AppLog(ltDebug, AddSender, "Add user (1), name = " + _UserName);
        } else if (!SameData(held == _State.InModule.end() ? stored : held->second, user)) {
            // Also a user deleted and entered again before the module received the deletion: the module
            // still holds the row, so an add would give it a second row of that name.
            user.Operation = oModify;
            AppLog(ltDebug, AddSender, "Modify user, name = " + _UserName);
        } else if (held != _State.InModule.end() || stored.Operation != oDelete) {
            // The module holds these values: an edit undone, or the same values typed again.
            user.Operation = held != _State.InModule.end() ? oNone : stored.Operation;
        } else if (user.Operation == oAdd) {
            user.Operation = oModify;
        }
    } else {
        AppLog(ltDebug, AddSender, "Add user, name = " + _UserName);
        if (user.ExistsInModule && user.Operation == oNone) {
            _State.InModule[_UserName] = user;
        }
    }
    const bool wasValid = existing != _State.Users.end() && existing->second.Operation != oDelete;
    const int valid = _State.Valid - (wasValid ? 1 : 0) + (user.Operation != oDelete ? 1 : 0);
    if (valid > MaxValid) {
        return false;
    }
    user.Name = _UserName;
    _State.Users[_UserName] = std::move(user);
    _State.Valid = valid;
    AppLog(ltDebug, AddSender, "Add to dict " + _UserName + ", " + std::to_string(_State.Users.size()));
    return true;
}

bool TUsers::Delete(const std::string& _UserName) {
    const std::scoped_lock lock(m_CriticalSection);
    const auto existing = m_State.Users.find(_UserName);
    if (existing == m_State.Users.end()) {
        return false;
    }
    if (existing->second.Operation != oDelete) {
        --m_State.Valid;
    }
    if (existing->second.ExistsInModule) {
        existing->second.Operation = oDelete;
        AppLog(ltDebug, DeleteSender, "Delete user, name = " + _UserName);
    } else {
        m_State.Users.erase(existing);
        m_State.InModule.erase(_UserName);
        AppLog(ltDebug, DeleteSender, "Remove user, name = " + _UserName);
    }
    return true;
}

bool TUsers::Get(const std::string& _UserName, TUserData& _UserData) const {
    const std::scoped_lock lock(m_CriticalSection);
    const auto existing = m_State.Users.find(_UserName);
    if (existing == m_State.Users.end()) {
        return false;
    }
    _UserData = existing->second;
    return true;
}

// Resets the map and its count together. Pending changes and deletions are forgotten too.
void TUsers::Clear() {
    const std::scoped_lock lock(m_CriticalSection);
    m_State = TState();
}

void TUsers::ResetStatuses() {
    const std::scoped_lock lock(m_CriticalSection);
    std::vector<std::string> deleted;
    for (auto& [name, user] : m_State.Users) {
        if (user.Operation == oDelete) {
            deleted.push_back(name);
        } else {
            user.ExistsInModule = true;
            user.Operation = oNone;
            m_State.InModule[name] = user;
        }
    }
    for (const std::string& name : deleted) {
        m_State.Users.erase(name);
        m_State.InModule.erase(name);
    }
}

void TUsers::ResetStatuses(const std::vector<std::string>& _UserNames) {
    const std::scoped_lock lock(m_CriticalSection);
    for (const std::string& name : _UserNames) {
        const auto entry = m_State.Users.find(name);
        if (entry == m_State.Users.end()) {
            continue;
        }
        if (entry->second.Operation == oDelete) {
            m_State.Users.erase(entry);
            m_State.InModule.erase(name);
        } else {
            entry->second.ExistsInModule = true;
            entry->second.Operation = oNone;
            m_State.InModule[name] = entry->second;
        }
    }
}

// Copies the entries under the lock and sorts them after releasing it, so the result is a snapshot
// that later changes do not touch.
std::vector<TUserData> TUsers::ValidUsers() const {
    std::vector<std::pair<std::u32string, TUserData>> keyed;
    {
        const std::scoped_lock lock(m_CriticalSection);
        for (const auto& entry : m_State.Users) {
            if (entry.second.Operation != oDelete) {
                keyed.emplace_back(NameCollationKey(entry.second.Name), entry.second);
            }
        }
    }
    // The order of NameLess, with each name's key worked out once.
    std::sort(keyed.begin(), keyed.end(), [](const auto& _A, const auto& _B) {
        // Different names can share a collation key; comparing the names themselves then gives
        // them a fixed order.
        const int order = _A.first.compare(_B.first);
        return order != 0 ? order < 0 : _A.second.Name < _B.second.Name;
    });
    std::vector<TUserData> users;
    users.reserve(keyed.size());
    for (auto& entry : keyed) {
        users.push_back(std::move(entry.second));
    }
    return users;
}

TFileReport TUsers::Save(const std::string& _FileName) const {
    std::vector<TUserData> users = ValidUsers();
    const bool csv = HasExtension(_FileName, ".CSV");
    TFileReport report;
    if (!csv) {
        std::vector<TUserData> fit;
        for (TUserData& user : users) {
            if (FitsTheUsersFile(user)) {
                fit.push_back(std::move(user));
            } else {
                report.LeftOut.push_back(ValidUtf8(user.Name));
            }
        }
        users = std::move(fit);
    }
    TTextMessage error;
    if (!WriteFileAtomically(_FileName, csv ? CsvExportText(users) : UsersFileText(users), error)) {
        return FailedReport(SaveSender, error);
    }
    AppLog(ltInfo, SaveSender, std::to_string(users.size()) + " users saved to " + _FileName + ".");
    if (!report.LeftOut.empty()) {
        AppLog(ltWarning, SaveSender,
               std::to_string(report.LeftOut.size()) +
                   " users left out: their texts hold \";\" or a line break, which the file cannot hold.");
    }
    return report;
}

TFileReport TUsers::Load(const std::string& _FileName) {
    std::string bytes;
    TTextMessage error;
    if (!ReadTextFile(_FileName, bytes, error)) {
        return FailedReport(LoadSender, error);
    }
    return LoadText(bytes);
}

TFileReport TUsers::LoadText(std::string_view _Text) {
    TState loaded;
    TFileReport report =
        ReadUserLines(_Text, [&](TUserData _User, std::size_t _Number, TFileReport& _Report) {
            if (!AddOrModify(loaded, _User.Name, _User)) {
                ReportSkippedLine(_Report, LoadSender, _Number,
                                  StorageMessage(stLineUsersFull, {std::to_string(MaxValid)}));
            }
        });
    const std::scoped_lock lock(m_CriticalSection);
    m_State = std::move(loaded);
    return report;
}

TFileReport ReadUsersFileRows(std::string_view _Text, std::vector<TImportRow>& _Rows) {
    _Rows.clear();
    return ReadUserLines(_Text, [&](TUserData _User, std::size_t _Number, TFileReport&) {
        _Rows.push_back({std::move(_User), _Number});
    });
}

TFileReport LoadUsersFileRows(const std::string& _FileName, std::vector<TImportRow>& _Rows) {
    _Rows.clear();
    std::string bytes;
    TTextMessage error;
    if (!ReadTextFile(_FileName, bytes, error)) {
        return FailedReport(LoadSender, error);
    }
    return ReadUsersFileRows(bytes, _Rows);
}
