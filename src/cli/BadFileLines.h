#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

// The lines of a file that a command could not take, kept for the JSON failure: each with its number
// (a line, or a phone data file's record) and its reason as standard error gives it.
class TBadFileLines {
public:
    static void AddLine(std::size_t _Line, const std::string& _Reason);
    static void AddRecord(std::size_t _Record, const std::string& _Reason);
    // [{"line": N, "reason": ...}, ...] (a record's place is "record"); empty when none was added.
    static nlohmann::ordered_json Json();
};
