/*
 * Turns what was typed for a user into a user record and tells whether the user list can take it.
 * ChangedUser lays the given values over a user, and NewUser runs it over a set of defaults. The
 * checks for adding and modifying look at the program's own row first, then at the typed texts,
 * then at name clashes, and return the first reason found. They change nothing themselves.
 */
#include "business/UserEntry.h"

#include "business/ModuleFiles.h"
#include "business/UserRules.h"
#include "common/AnsiText.h"

#include <algorithm>

namespace {

// The page's rules for each value the change gives.
std::string TypedChangeFault(const TUserChange& _Change) {
    // The first fault found is returned, in the order name, phone number, recorder; a value not
    // given yields an empty text and is passed over.
    for (const std::string& fault :
         {_Change.Name ? TypedNameFault(*_Change.Name) : std::string(),
          _Change.PhoneNumber ? TypedPhoneFault(*_Change.PhoneNumber) : std::string(),
          _Change.Recorder ? TypedRecorderFault(*_Change.Recorder) : std::string()}) {
        if (!fault.empty()) {
            return fault;
        }
    }
    return {};
}

std::string ExistsFault(const std::string& _Name) {
    return "a user named \"" + ValidUtf8(_Name) + "\" exists already; users modify changes a user";
}

} // namespace

TUserData ChangedUser(TUserData _User, const TUserChange& _Change) {
    _User.Name = _Change.Name.value_or(_User.Name);
    _User.PhoneNumber = _Change.PhoneNumber.value_or(_User.PhoneNumber);
    if (_Change.Recorder) {
        _User.Recorder = _Change.Recorder->empty() ? ProgramRecorder : *_Change.Recorder;
    }
    _User.Master = _Change.Master.value_or(_User.Master);
    _User.AllTime = _Change.AllTime.value_or(_User.AllTime);
    if (_Change.Gate) {
        // Both outputs are set anew: "A" gives Out1 true and Out2 false, whatever the user had
        // before.
        _User.Out1 = _Change.Gate->find('A') != std::string::npos;
        _User.Out2 = _Change.Gate->find('B') != std::string::npos;
    }
    return _User;
}

TUserData NewUser(const std::string& _Name, const std::string& _PhoneNumber, const TUserChange& _Change) {
    TUserData user;
    user.Name = _Name;
    user.PhoneNumber = _PhoneNumber;
    user.Recorder = ProgramRecorder;
    user.Out1 = user.Out2 = true;
    user.Operation = oAdd;
    // Applied last so that given values win over the defaults; a name in the change even replaces
    // _Name.
    return ChangedUser(std::move(user), _Change);
}

std::optional<std::string> FindUserName(const std::vector<std::string>& _Names, const std::string& _Name) {
    // The exact name is tried first, so that it wins over an earlier entry that is equal only
    // after normalisation.
    if (std::find(_Names.begin(), _Names.end(), _Name) != _Names.end()) {
        return _Name;
    }
    const std::string comparable = ComparableName(_Name);
    const auto same = std::find_if(_Names.begin(), _Names.end(), [&](const std::string& _Other) {
        return ComparableName(_Other) == comparable;
    });
    return same == _Names.end() ? std::nullopt : std::optional<std::string>(*same);
}

std::string UserAddFault(const std::vector<std::string>& _Names, const TUserData& _User) {
    if (IsProgramUser(_User.Name)) {
        return ProgramUserRefusal;
    }
    TUserChange typed;
    typed.Name = _User.Name;
    typed.PhoneNumber = _User.PhoneNumber;
    typed.Recorder = _User.Recorder;
    if (std::string fault = TypedChangeFault(typed); !fault.empty()) {
        return fault;
    }
    const auto existing = FindUserName(_Names, _User.Name);
    return existing ? ExistsFault(*existing) : std::string();
}

std::string UserModifyFault(const std::vector<std::string>& _Names, const std::string& _Name,
                            const TUserChange& _Change) {
    if (IsProgramUser(_Name) || (_Change.Name && IsProgramUser(*_Change.Name))) {
        return ProgramUserRefusal;
    }
    if (std::string fault = TypedChangeFault(_Change); !fault.empty()) {
        return fault;
    }
    if (!_Change.Name) {
        return {};
    }
    const auto existing = FindUserName(_Names, *_Change.Name);
    // A match with the user's own entry is no clash, so a user can be renamed to another Unicode
    // form of the same name.
    return existing && *existing != _Name ? ExistsFault(*existing) : std::string();
}

std::string UserDeleteFault(const std::string& _Name) {
    return IsProgramUser(_Name) ? ProgramUserRefusal : std::string();
}
