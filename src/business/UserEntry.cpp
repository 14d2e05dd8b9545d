#include "business/UserEntry.h"

#include "business/ModuleFiles.h"
#include "business/UserRules.h"
#include "common/AnsiText.h"

#include <algorithm>

namespace {

// The page's rules for each value the change gives.
TUserFault TypedChangeFault(const TUserChange& _Change) {
    for (const TUserFault& fault :
         {_Change.Name ? TypedNameFault(*_Change.Name) : TUserFault(),
          _Change.PhoneNumber ? TypedPhoneFault(*_Change.PhoneNumber) : TUserFault(),
          _Change.Recorder ? TypedRecorderFault(*_Change.Recorder) : TUserFault()}) {
        if (fault) {
            return fault;
        }
    }
    return std::nullopt;
}

TTextMessage ExistsFault(const std::string& _Name) {
    return {"TXT_USER_EXISTS", {ValidUtf8(_Name)}};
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
    _User.Gate = _Change.Gate.value_or(_User.Gate);
    return _User;
}

TUserData NewUser(const std::string& _Name, const std::string& _PhoneNumber, const TUserChange& _Change) {
    TUserData user;
    user.Name = _Name;
    user.PhoneNumber = _PhoneNumber;
    user.Recorder = ProgramRecorder;
    user.Gate = gAB;
    user.Operation = oAdd;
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

TUserFault UserAddFault(const std::vector<std::string>& _Names, const TUserData& _User) {
    if (IsProgramUser(_User.Name)) {
        return ProgramUserRefusal();
    }
    TUserChange typed;
    typed.Name = _User.Name;
    typed.PhoneNumber = _User.PhoneNumber;
    typed.Recorder = _User.Recorder;
    if (TUserFault fault = TypedChangeFault(typed)) {
        return fault;
    }
    const auto existing = FindUserName(_Names, _User.Name);
    return existing ? TUserFault(ExistsFault(*existing)) : std::nullopt;
}

TUserFault UserModifyFault(const std::vector<std::string>& _Names, const std::string& _Name,
                           const TUserChange& _Change) {
    if (IsProgramUser(_Name) || (_Change.Name && IsProgramUser(*_Change.Name))) {
        return ProgramUserRefusal();
    }
    if (TUserFault fault = TypedChangeFault(_Change)) {
        return fault;
    }
    if (!_Change.Name) {
        return std::nullopt;
    }
    const auto existing = FindUserName(_Names, *_Change.Name);
    return existing && *existing != _Name ? TUserFault(ExistsFault(*existing)) : std::nullopt;
}

TUserFault UserDeleteFault(const std::string& _Name) {
    return IsProgramUser(_Name) ? TUserFault(ProgramUserRefusal()) : std::nullopt;
}
