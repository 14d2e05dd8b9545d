#pragma once

#include <string>

// The change that the module still has to receive for a user.
enum TOperation { oNone, oAdd, oModify, oDelete };

// One user whose calls open the gate.
struct TUserData {
    std::string Name;
    std::string PhoneNumber;
    // Who entered the user into the module.
    std::string Recorder;
    bool Master = false;
    // May open at any time, not only in the access period.
    bool AllTime = false;
    bool Out1 = false;
    bool Out2 = false;
    TOperation Operation = oNone;
    // Read from the module or uploaded to it.
    bool ExistsInModule = false;
};
