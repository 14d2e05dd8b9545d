#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The keys a user names settings by: the 32 property keys in table order, then the two access-period
// hours "SHEMA.BEGIN" and "SHEMA.END".
class TSettingKeys {
public:
    static const std::vector<std::string>& All();
    // The key that _Name spells in any letter case; nothing when none does.
    static std::optional<std::string> Find(std::string_view _Name);
    // One to three keys nearest to _Name by edit distance (letter case ignored), nearest first; those
    // much farther than the nearest one are left out.
    static std::vector<std::string> Nearest(std::string_view _Name);
};
