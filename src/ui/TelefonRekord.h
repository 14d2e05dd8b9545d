#pragma once

#include "storage/UserData.h"

#include <string>

// One row of the user list page: the user it shows and what the page keeps of the row. A row is a user
// when it has a name; a row with a phone number and no name stays on the page but goes neither to the
// module nor to a file. The row's gate is always one of the gate list's (A, B or A+B). The user's
// operation is oModify once the row was edited; the recorder is read-only on the page.
struct TTelefonRekord {
    TTelefonRekord() { User.Gate = gA; }

    TUserData User;
    // The name the user had when the list was last downloaded or loaded from a users file.
    std::string NameBackup;

    bool Empty() const { return User.PhoneNumber.empty() && User.Name.empty(); }
};

// The gate list's items, in the list's order.
inline constexpr const char* GateTexts[] = {"A", "B", "A+B"};
inline constexpr TGate GateListGates[] = {gA, gB, gAB};

// The gate list's item that shows the gate; a gate of neither output shows as "A".
constexpr int GateListIndex(TGate _Gate) {
    return _Gate == gAB ? 2 : _Gate == gB ? 1 : 0;
}
