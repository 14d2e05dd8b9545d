/*
 * Turns the module's time text into ISO 8601 or a readable form; both go through Parts and differ
 * only in how they join its result.
 */
#include "cli/IsoTime.h"

#include <cctype>
#include <optional>

namespace {

// The date and the time of a module time, "yyyy-mm-dd" and "hh:nn:ss".
std::optional<std::pair<std::string, std::string>> Parts(const std::string& _Time) {
    // A 'd' stands for any digit and other characters must match exactly; ranges are not checked.
    // "2024.03.05. 07:08:09" gives "2024-03-05" and "07:08:09", the time starting at index 12.
    const std::string pattern = "dddd.dd.dd. dd:dd:dd";
    if (_Time.size() != pattern.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(_Time[i])) != 0;
        if (pattern[i] == 'd' ? !digit : _Time[i] != pattern[i]) {
            return std::nullopt;
        }
    }
    return std::make_pair(_Time.substr(0, 4) + "-" + _Time.substr(5, 2) + "-" + _Time.substr(8, 2),
                          _Time.substr(12));
}

} // namespace

std::string IsoTime(const std::string& _ModuleTime) {
    const auto parts = Parts(_ModuleTime);
    return parts ? parts->first + "T" + parts->second + "+00:00" : _ModuleTime;
}

std::string ReadableTime(const std::string& _ModuleTime) {
    const auto parts = Parts(_ModuleTime);
    return parts ? parts->first + " " + parts->second + " UTC" : _ModuleTime;
}
