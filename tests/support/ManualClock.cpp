#include "support/ManualClock.h"

#include <ctime>

TDateTime LocalDateTime(int _Year, int _Month, int _Day, int _Hour, int _Minute, int _Second,
                        int _Millisecond) {
    std::tm local{};
    local.tm_year = _Year - 1900;
    local.tm_mon = _Month - 1;
    local.tm_mday = _Day;
    local.tm_hour = _Hour;
    local.tm_min = _Minute;
    local.tm_sec = _Second;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local)) +
           std::chrono::milliseconds(_Millisecond);
}
