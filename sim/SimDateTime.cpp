#include "sim/SimDateTime.h"

#include "common/UtcTime.h"

#include <charconv>

namespace {

constexpr std::string_view PATTERN = "0000.00.00. 00:00:00";
// The years taken: well inside what TDateTime holds, so that a time, the module clock's distance from
// the host's and every comparison stay exact.
constexpr int FIRST_YEAR = 1970;
constexpr int LAST_YEAR = 2199;

std::optional<int> DigitsAt(std::string_view _Text, std::size_t _Position, std::size_t _Count) {
    int value = 0;
    const char* first = _Text.data() + _Position;
    const char* last = first + _Count;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    return value;
}

// ParseModuleDateTime dereferences what DigitsAt returns without testing it, which relies on this
// check having found a digit at each of those positions. A 0 in the pattern stands for any digit;
// other characters must match exactly.
bool HasPatternShape(std::string_view _Text) {
    if (_Text.size() != PATTERN.size()) {
        return false;
    }
    for (std::size_t i = 0; i < PATTERN.size(); ++i) {
        const bool digit = _Text[i] >= '0' && _Text[i] <= '9';
        if ((PATTERN[i] == '0') != digit || (PATTERN[i] != '0' && _Text[i] != PATTERN[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<TDateTime> ParseModuleDateTime(std::string_view _Text) {
    using namespace std::chrono;
    if (!HasPatternShape(_Text)) {
        return std::nullopt;
    }
    const int yearNumber = *DigitsAt(_Text, 0, 4);
    if (yearNumber < FIRST_YEAR || yearNumber > LAST_YEAR) {
        return std::nullopt;
    }
    const year_month_day date{year(yearNumber), month(static_cast<unsigned>(*DigitsAt(_Text, 5, 2))),
                              day(static_cast<unsigned>(*DigitsAt(_Text, 8, 2)))};
    const int hour = *DigitsAt(_Text, 12, 2);
    const int minute = *DigitsAt(_Text, 15, 2);
    const int second = *DigitsAt(_Text, 18, 2);
    // The shape alone would let 2023.02.29. or an hour of 24 through; date.ok() knows month
    // lengths and leap years. A leap second written as 60 is refused.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
}

std::string FormatModuleDateTime(TDateTime _Time) {
    return FormatUtcTime(_Time, "%Y.%m.%d. %H:%M:%S");
}
