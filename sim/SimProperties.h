#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

// The module's named properties: the 32 settings keys with their factory values, the read-only
// identification (Version:HW_Description, ID:UID) and the goodbye switch REM:STOP. Keys are
// case-sensitive.
class TSimProperties {
public:
    TSimProperties(std::string _HardwareDescription, std::string _Uid);

    std::optional<std::string> Value(std::string_view _Key) const;
    // False, and nothing changed, for an unknown or read-only key.
    bool Assign(std::string_view _Key, std::string _Value);

private:
    std::map<std::string, std::string, std::less<>> m_Values;
    std::set<std::string, std::less<>> m_ReadOnly;
};
