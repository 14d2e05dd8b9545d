#pragma once

#include <optional>
#include <string>
#include <vector>

// One key=value line of a settings file.
struct TSettingsValue {
    std::string Key;
    std::string Value;
};

// What a settings file says, before it is put into the property table.
struct TSettingsFileContent {
    // The lines read, in file order: a key that occurs twice is here twice, and the later one wins.
    std::vector<TSettingsValue> Values;
    std::optional<std::string> ShemaBegin;
    std::optional<std::string> ShemaEnd;
    // The table's keys that no line gave, in table order, then the hours' keys ("SCH.BGN", "SCH.END").
    std::vector<std::string> MissingKeys;

    bool Empty() const { return Values.empty() && !ShemaBegin && !ShemaEnd; }
};
