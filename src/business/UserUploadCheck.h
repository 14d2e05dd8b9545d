#pragma once

#include "business/ModuleFiles.h"
#include "common/TextMessage.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// One reason why a list of users cannot replace the module's user table.
struct TUploadFault {
    // The user of the list the reason is about; none for the list as a whole.
    std::optional<std::size_t> Index;
    // Names other users by their Place where it concerns them too.
    TTextMessage Reason;
};

// Why a list of users (a file's, or the user list page's rows) cannot be written to the module,
// one reason a fault, each refused user's with its index; empty when it can. Checked before anything is
// written, so that a refused upload writes nothing: every user that breaks the entry rules
// (UserEntryFault; a user that _AsRead marks as the module holds it, UserRecordFault only), two users
// whose names are one after NFC normalisation, more users than the module holds beside the program's
// own row (_Capacity counts every row of its user table, that one included), and no users at all
// unless _AllowEmpty.
std::vector<TUploadFault> UserUploadFaults(const std::vector<TFileUser>& _Users, int _Capacity,
                                           bool _AllowEmpty, const std::vector<bool>& _AsRead = {});
// The same, each a user's reason after its Place ("line 3: ..."), rendered in the current language.
std::vector<std::string> CheckUserUpload(const std::vector<TFileUser>& _Users, int _Capacity,
                                         bool _AllowEmpty);
// A fault rendered in the current language, a user's after its Place.
std::string RenderUploadFault(const std::vector<TFileUser>& _Users, const TUploadFault& _Fault);
