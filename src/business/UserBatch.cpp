#include "business/UserBatch.h"

#include "business/UserRecord.h"
#include "common/Logger.h"
#include "storage/Users.h"

namespace {

constexpr char FieldSeparator = '\x03';

} // namespace

std::string TUserBatch::Replacement(const std::vector<TUserData>& _Users) {
    TUsers users;
    for (const TUserData& user : _Users) {
        users.AddOrModify(user.Name, user);
    }
    return Items(users, nullptr);
}

std::string TUserBatch::Items(const TUsers& _Users, std::vector<std::string>* _Names,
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
