#pragma once

#include <cstddef>
#include <optional>
#include <string>

// One row of the user list page as an imported file gives it. The gate is the index into the page's
// gate list: 0 "A", 1 "B", 2 "A+B".
struct TImportRow {
    std::string PhoneNumber;
    std::string Name;
    std::string Recorder;
    bool Master = false;
    bool AllTime = false;
    // Empty when the file gives no gate for the row, which then keeps the gate it had.
    std::optional<int> GateOpt;
    // Where the file holds the row, from 1: the line it starts on, or its record in phone data.
    std::size_t Line = 0;
};
