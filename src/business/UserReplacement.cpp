#include "business/UserReplacement.h"

#include "storage/UserRows.h"

#include <algorithm>
#include <tuple>

namespace {

const TUserData* Named(const std::vector<TUserData>& _Users, const std::string& _Name) {
    const auto user = std::find_if(_Users.begin(), _Users.end(),
                                   [&](const TUserData& _User) { return _User.Name == _Name; });
    return user == _Users.end() ? nullptr : &*user;
}

bool SameValues(const TUserData& _Left, const TUserData& _Right) {
    return std::tie(_Left.PhoneNumber, _Left.Recorder, _Left.Master, _Left.AllTime, _Left.Gate) ==
           std::tie(_Right.PhoneNumber, _Right.Recorder, _Right.Master, _Right.AllTime, _Right.Gate);
}

} // namespace

TUserChanges ReplacementChanges(const std::vector<TUserData>& _Module, const std::vector<TUserData>& _New) {
    TUserChanges changes;
    for (const TUserData& user : _New) {
        const TUserData* held = Named(_Module, user.Name);
        if (held == nullptr) {
            changes.Added.push_back(user.Name);
        } else if (!SameValues(*held, user)) {
            changes.Changed.push_back(user.Name);
        }
    }
    for (const TUserData& user : _Module) {
        // Without the test for the program's row, a new list that lacks it would have it listed
        // for deletion.
        if (user.Name != RemoterUserName && Named(_New, user.Name) == nullptr) {
            changes.Deleted.push_back(user.Name);
        }
    }
    return changes;
}
