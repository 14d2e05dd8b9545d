#pragma once

#include "storage/UserData.h"

#include <cstdint>
#include <string>

// One row of the user list page. A row is a user when it has a name; a row with a phone number and no
// name stays on the page but goes neither to the module nor to a file.
struct TTelefonRekord {
    std::string Tel;
    std::string User;
    // Who entered the user; read-only on the page.
    std::string Parent;
    bool Master = false;
    bool n24 = false;
    // Index into the gate list: 0 "A", 1 "B", 2 "A+B".
    std::uint8_t GateOpt = 0;
    // oModify once the row was edited.
    TOperation Operation = oNone;
    // The name the user had when the list was last downloaded or loaded from a users file.
    std::string NameBackup;

    bool Empty() const { return Tel.empty() && User.empty(); }
};

// The gate list's items, by GateOpt.
inline constexpr const char* GateTexts[] = {"A", "B", "A+B"};
