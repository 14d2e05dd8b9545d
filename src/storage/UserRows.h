#pragma once

#include "storage/UserData.h"

#include <string_view>
#include <vector>

// The module's row for the program itself, never taken into the user list.
inline constexpr std::string_view RemoterUserName = "REMOTER";

// The users of a select result of the table USER, in row order, each oNone and existing in the module:
// name from position 2, phone number 3, recorder 4, all-time when the schedule (5) is empty, master
// unless position 6 is "U", outputs when positions 9 and 10 are "1". The REMOTER row and rows without a
// name are left out. A row lacking positions is logged and grants nothing it does not say: a missing
// schedule or master flag reads as not all-time and not master.
std::vector<TUserData> UsersFromUserRows(std::string_view _ResultText);
