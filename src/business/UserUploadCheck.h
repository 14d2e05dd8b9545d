#pragma once

#include "business/ModuleFiles.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// One reason why a list of users cannot replace the module's user table.
struct TUploadFault {
    // The user of the list the reason is about; none for the list as a whole.
    std::optional<std::size_t> Index;
    // Names other users by their Place where it concerns them too.
    std::string Reason;
};

// Why a file's users cannot replace the module's user table, one reason a line, each refused user's
// with its place in the file; empty when they can. Checked before the table is emptied, so that a
// refused upload writes nothing: every user the module could not be sent (UserRecordFault), two users
// whose names are one after NFC normalisation, more users than the module holds beside the program's
// own row (_Capacity counts every row of its user table, that one included), and no users at all
// unless _AllowEmpty.
std::vector<TUploadFault> UserUploadFaults(const std::vector<TFileUser>& _Users, int _Capacity,
                                           bool _AllowEmpty);
// The same, one line each, a user's reason after its Place.
std::vector<std::string> CheckUserUpload(const std::vector<TFileUser>& _Users, int _Capacity,
                                         bool _AllowEmpty);
