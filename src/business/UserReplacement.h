#pragma once

#include "business/BusinessRecords.h"
#include "storage/UserData.h"

#include <vector>

// What replacing the module's users _Module by _New changes, by name: the users only _New holds, those
// both hold with other values, and those only _Module holds. The program's own row is never one of them.
TUserChanges ReplacementChanges(const std::vector<TUserData>& _Module, const std::vector<TUserData>& _New);
