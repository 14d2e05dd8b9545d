#pragma once

#include "cli/CliOptions.h"

class TCliSession;

// users get [-o FILE]: the module's users, printed or saved to a users file or a .CSV export.
int UsersGet(const TCliOptions& _Options, TCliSession& _Session);
// users set FILE: the module's users replaced by those of a .BRBU, .CSV or .BPD file.
int UsersSet(const TCliOptions& _Options, TCliSession& _Session);
// users add NAME PHONE: a user added to the module's.
int UsersAdd(const TCliOptions& _Options, TCliSession& _Session);
// users modify NAME: only what is given of a user changed.
int UsersModify(const TCliOptions& _Options, TCliSession& _Session);
// users delete NAME: a user deleted from the module's.
int UsersDelete(const TCliOptions& _Options, TCliSession& _Session);
