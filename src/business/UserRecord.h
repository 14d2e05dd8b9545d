#pragma once

#include "storage/UserData.h"

#include <string>

// The 17-field USER record of a user, in the order the module's table takes it:
// mphnr, phnr, name, schem, master, callb, csmsr, out1, out2, ovrm, ovrt, ovrs, ovre, ring, cam1, cam2,
// pushe.
std::string UserRecord(const TUserData& _User);
