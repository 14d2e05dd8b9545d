#pragma once

#include "storage/UserData.h"

#include <cstddef>

// One row of an imported users file: the user it gives (an empty one for an empty row) and where the
// file holds it, from 1: the line it starts on, or its record in phone data. A row that gives no gate
// (or, in a users file, neither output) has gNone.
struct TImportRow {
    TUserData User;
    std::size_t Line = 0;
};
