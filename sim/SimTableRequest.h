#pragma once

#include "sim/SimFilter.h"
#include "sim/SimRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum TSimTableAction { staCount, staSelect, staAdd, staModify, staDelete, staReset };

// The rows a request reaches: "[*]" all of them, "[+first,count]" at most count rows from the index first.
struct TSimRowRange {
    std::uint32_t First = 0;
    std::optional<std::uint32_t> Count; // none: no limit
};

// One table request line, its line end removed:
//   T::RESET                                  empty the table
//   T::ADD::R                                 add a row with the record R
//   T::F::[range]::__ROWCNT?,__ROWMAX?        count the matching rows, and the capacity
//   T::F::[range]::{<__INDEXL()?><()?>}       select the matching rows
//   T::F::[range]::{<DEL>}                    delete the matching rows
//   T::F::[range]::{R}                        set the fields of R in the matching rows
struct TSimTableRequest {
    std::string Table;
    TSimTableAction Action = staReset;
    TSimFilter Filter;
    TSimRowRange Range;
    TSimRecord Record;                   // add and modify
    std::vector<std::string> CountItems; // count: "__ROWCNT" and "__ROWMAX", in the order asked

    // Nothing for a line that is not a well-formed table request.
    static std::optional<TSimTableRequest> Parse(std::string_view _Line);
};
