#pragma once

#include "storage/UserData.h"

#include <set>
#include <string>
#include <vector>

class TUsers;

// The batch text that uploads a user list's pending changes: ADD, MOD and DEL items joined by CR, the
// fields of an item separated by ETX, in the list's own order.
class TUserBatch {
public:
    // _Names, when given, receives the user of each item in item order (an empty name for the delete
    // that goes before an uncertain add). _Uncertain: users whose add may have reached the module; each
    // is deleted by name before its add.
    static std::string Items(const TUsers& _Users, std::vector<std::string>* _Names,
                             const std::set<std::string>& _Uncertain = {});
    // The batch that adds these users to an emptied table.
    static std::string Replacement(const std::vector<TUserData>& _Users);
};
