#include "business/UserUploadCheck.h"

#include "business/UserRules.h"
#include "common/AnsiText.h"

#include <algorithm>
#include <map>

namespace {

std::vector<std::string> RowFaults(const std::vector<TFileUser>& _Users) {
    std::vector<std::string> reasons;
    std::map<std::string, const TFileUser*> seen;
    for (const TFileUser& user : _Users) {
        if (const std::string fault = UserRecordFault(user.User); !fault.empty()) {
            reasons.push_back(user.Place + ": " + fault);
            continue;
        }
        const auto [first, added] = seen.emplace(ComparableName(user.User.Name), &user);
        if (!added) {
            reasons.push_back(user.Place + ": the name \"" + ValidUtf8(user.User.Name) + "\" is that of " +
                              first->second->Place + " as well");
        }
    }
    return reasons;
}

} // namespace

std::vector<std::string> CheckUserUpload(const std::vector<TFileUser>& _Users, int _Capacity,
                                         bool _AllowEmpty) {
    if (_Users.empty()) {
        return _AllowEmpty ? std::vector<std::string>()
                           : std::vector<std::string>{"the file holds no users; an upload would empty the "
                                                      "module's user table"};
    }
    std::vector<std::string> reasons = RowFaults(_Users);
    const int room = std::max(_Capacity - 1, 0);
    if (static_cast<int>(_Users.size()) > room) {
        reasons.push_back("the file holds " + std::to_string(_Users.size()) +
                          " users; the module holds at most " + std::to_string(room) +
                          " beside the program's own row");
    }
    return reasons;
}
