/*
 * Works out what changed between two snapshots, once for settings and once for user lists, without
 * altering either. Settings are matched by exact key through a map of the old values; the two
 * hours lie outside the property list and are compared on their own at the end. Users are matched
 * by exact name, so a renamed user comes out as one deletion and one addition.
 */
#include "business/SnapshotDiff.h"

#include <algorithm>
#include <map>

namespace {

std::map<std::string, std::string> Values(const TSettingsSnapshot& _Settings) {
    std::map<std::string, std::string> values;
    for (const TProperty& property : _Settings.Properties) {
        // emplace keeps the first value when a key occurs twice; a later one is dropped.
        values.emplace(property.Key, property.Value);
    }
    return values;
}

bool SameUser(const TUserData& _A, const TUserData& _B) {
    return _A.PhoneNumber == _B.PhoneNumber && _A.Master == _B.Master && _A.AllTime == _B.AllTime &&
           _A.Out1 == _B.Out1 && _A.Out2 == _B.Out2 && _A.Recorder == _B.Recorder;
}

const TUserData* Named(const std::vector<TUserData>& _Users, const std::string& _Name) {
    const auto user = std::find_if(_Users.begin(), _Users.end(),
                                   [&](const TUserData& _User) { return _User.Name == _Name; });
    return user == _Users.end() ? nullptr : &*user;
}

} // namespace

std::vector<TSettingChange> CompareSettings(const TSettingsSnapshot& _Old, const TSettingsSnapshot& _New) {
    const std::map<std::string, std::string> old = Values(_Old);
    std::vector<TSettingChange> changes;
    for (const TProperty& property : _New.Properties) {
        const auto before = old.find(property.Key);
        // A key the old snapshot lacks counts as empty: a new key with the value "5" is reported
        // as a change from "" to "5", while a new key with an empty value is not reported. Keys
        // that only the old snapshot holds are not looked at.
        const std::string value = before == old.end() ? std::string() : before->second;
        if (value != property.Value) {
            changes.push_back({property.Key, value, property.Value});
        }
    }
    if (_Old.ShemaBegin != _New.ShemaBegin) {
        changes.push_back({"SHEMA.BEGIN", _Old.ShemaBegin, _New.ShemaBegin});
    }
    if (_Old.ShemaEnd != _New.ShemaEnd) {
        changes.push_back({"SHEMA.END", _Old.ShemaEnd, _New.ShemaEnd});
    }
    return changes;
}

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
