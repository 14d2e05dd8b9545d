#pragma once

#include "business/BusinessRecords.h"
#include "storage/UserData.h"

#include <string>
#include <vector>

// One setting a settings write sends, with the module's value; the access period's hours go
// as SHEMA.BEGIN and SHEMA.END.
struct TSettingChange {
    std::string Key;
    std::string Old;
    std::string New;
    // False when the module's value is not known (its settings were not read, or a write failed).
    bool OldKnown = true;
};

// What turns the users _Old into _New, by name: the users only _New has, those both have with other
// values (phone number, rights, gates, recorder) and those only _Old has.
TUserChanges CompareUsers(const std::vector<TUserData>& _Old, const std::vector<TUserData>& _New);
