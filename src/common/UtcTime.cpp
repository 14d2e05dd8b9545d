#include "common/UtcTime.h"

#include <chrono>
#include <cstdio>

namespace {

void AppendNumber(std::string& _Text, long _Value, int _Digits) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%0*ld", _Digits, _Value);
    _Text += digits;
}

} // namespace

std::string FormatUtcTime(TDateTime _Time, std::string_view _Format) {
    using namespace std::chrono;
    const auto day = floor<days>(_Time);
    const year_month_day date{day};
    const hh_mm_ss clock{floor<seconds>(_Time - day)};
    std::string text;
    for (std::size_t i = 0; i < _Format.size(); ++i) {
        if (_Format[i] != '%' || i + 1 == _Format.size()) {
            text += _Format[i];
            continue;
        }
        switch (_Format[++i]) {
        case 'Y':
            AppendNumber(text, static_cast<int>(date.year()), 4);
            break;
        case 'm':
            AppendNumber(text, static_cast<unsigned>(date.month()), 2);
            break;
        case 'd':
            AppendNumber(text, static_cast<unsigned>(date.day()), 2);
            break;
        case 'H':
            AppendNumber(text, clock.hours().count(), 2);
            break;
        case 'M':
            AppendNumber(text, clock.minutes().count(), 2);
            break;
        case 'S':
            AppendNumber(text, static_cast<long>(clock.seconds().count()), 2);
            break;
        case '%':
            text += '%';
            break;
        default:
            text += '%';
            text += _Format[i];
            break;
        }
    }
    return text;
}
