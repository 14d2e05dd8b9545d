#include "business/SnapshotDiff.h"

#include <algorithm>

namespace {

bool SameUser(const TUserData& _A, const TUserData& _B) {
    return _A.PhoneNumber == _B.PhoneNumber && _A.Master == _B.Master && _A.AllTime == _B.AllTime &&
           _A.Gate == _B.Gate && _A.Recorder == _B.Recorder;
}

const TUserData* Named(const std::vector<TUserData>& _Users, const std::string& _Name) {
    const auto user = std::find_if(_Users.begin(), _Users.end(),
                                   [&](const TUserData& _User) { return _User.Name == _Name; });
    return user == _Users.end() ? nullptr : &*user;
}

} // namespace

TUserChanges CompareUsers(const std::vector<TUserData>& _Old, const std::vector<TUserData>& _New) {
    TUserChanges changes;
    for (const TUserData& user : _New) {
        const TUserData* old = Named(_Old, user.Name);
        if (old == nullptr) {
            changes.Added.push_back(user.Name);
        } else if (!SameUser(*old, user)) {
            changes.Changed.push_back(user.Name);
        }
    }
    for (const TUserData& user : _Old) {
        if (Named(_New, user.Name) == nullptr) {
            changes.Deleted.push_back(user.Name);
        }
    }
    return changes;
}
