#include "business/UserUploadCheck.h"

#include "business/UserRules.h"
#include "common/AnsiText.h"

#include <algorithm>
#include <map>

namespace {

// The message that a user's name is that of another user too, by the kind of place the other has.
TTextMessage SameName(const std::string& _Name, const TTextMessage& _Other) {
    static const std::map<std::string, std::string> Keys = {{"TXT_USERS_LINE", "TXT_USER_SAME_NAME_LINE"},
                                                            {"TXT_USERS_RECORD", "TXT_USER_SAME_NAME_RECORD"},
                                                            {"TXT_USER_ROW", "TXT_USER_SAME_NAME_ROW"}};
    const auto key = Keys.find(_Other.Key);
    return {key == Keys.end() ? "TXT_USER_SAME_NAME_LINE" : key->second,
            {ValidUtf8(_Name), _Other.Args.empty() ? std::string() : _Other.Args[0]}};
}

void AddRowFaults(const std::vector<TFileUser>& _Users, const std::vector<bool>& _AsRead,
                  std::vector<TUploadFault>& _Faults) {
    std::map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < _Users.size(); ++i) {
        const TFileUser& user = _Users[i];
        const bool asRead = i < _AsRead.size() && _AsRead[i];
        if (TUserFault fault = asRead ? UserRecordFault(user.User) : UserEntryFault(user.User)) {
            _Faults.push_back({i, std::move(*fault)});
            continue;
        }
        const auto [first, added] = seen.emplace(ComparableName(user.User.Name), i);
        if (!added) {
            _Faults.push_back({i, SameName(user.User.Name, _Users[first->second].Place)});
        }
    }
}

} // namespace

std::vector<TUploadFault> UserUploadFaults(const std::vector<TFileUser>& _Users, int _Capacity,
                                           bool _AllowEmpty, const std::vector<bool>& _AsRead) {
    std::vector<TUploadFault> faults;
    if (_Users.empty()) {
        if (!_AllowEmpty) {
            faults.push_back({std::nullopt, {"TXT_USERS_FILE_EMPTY", {}}});
        }
        return faults;
    }
    AddRowFaults(_Users, _AsRead, faults);
    const int room = std::max(_Capacity - 1, 0);
    if (static_cast<int>(_Users.size()) > room) {
        faults.push_back(
            {std::nullopt, {"TXT_USERS_TOO_MANY", {std::to_string(_Users.size()), std::to_string(room)}}});
    }
    return faults;
}

std::string RenderUploadFault(const std::vector<TFileUser>& _Users, const TUploadFault& _Fault) {
    return _Fault.Index ? RenderMessage(_Users[*_Fault.Index].Place) + ": " + RenderMessage(_Fault.Reason)
                        : RenderMessage(_Fault.Reason);
}

std::vector<std::string> CheckUserUpload(const std::vector<TFileUser>& _Users, int _Capacity,
                                         bool _AllowEmpty) {
    std::vector<std::string> reasons;
    for (const TUploadFault& fault : UserUploadFaults(_Users, _Capacity, _AllowEmpty)) {
        reasons.push_back(RenderUploadFault(_Users, fault));
    }
    return reasons;
}
