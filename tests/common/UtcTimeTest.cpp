/*
 * Checks FormatUtcTime against a table in which each case pairs a time and a pattern with the
 * exact text expected.
 */
#include "common/UtcTime.h"

#include "support/CaseName.h"

#include <chrono>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using namespace std::chrono;

struct TUtcCase {
    const char* Name;
    TDateTime Time;
    const char* Format;
    const char* Text;
    friend void PrintTo(const TUtcCase& _Case, std::ostream* _Out) { *_Out << _Case.Name; }
};

// sys_days counts from the epoch in UTC, so the result does not depend on the time zone of the
// machine.
TDateTime At(year_month_day _Day, hours _Hour, minutes _Minute, seconds _Second) {
    return sys_days(_Day) + _Hour + _Minute + _Second;
}

class UtcTimeTest : public ::testing::TestWithParam<TUtcCase> {};

TEST_P(UtcTimeTest, WritesTheTimeByItsPattern) {
    EXPECT_EQ(FormatUtcTime(GetParam().Time, GetParam().Format), GetParam().Text);
}

// Fractions are cut, not rounded: 56.999 s gives 56. One second before the epoch must still give
// 23:59:59 on 31 December 1969. In a pattern, %% yields one percent sign, while an unknown %q and
// a lone % at the end are copied as they stand.
INSTANTIATE_TEST_SUITE_P(
    Cases, UtcTimeTest,
    ::testing::Values(TUtcCase{"ModuleClock", At(2024y / March / 1, 9h, 5min, 7s), "%Y.%m.%d. %H:%M:%S",
                               "2024.03.01. 09:05:07"},
                      TUtcCase{"BackupStamp", At(2024y / February / 29, 23h, 59min, 59s), "%Y%m%dT%H%M%SZ",
                               "20240229T235959Z"},
                      TUtcCase{"DayOnly", sys_days(2025y / December / 31), "%Y-%m-%d", "2025-12-31"},
                      TUtcCase{"FractionsAreCutOff",
                               At(2024y / March / 1, 12h, 34min, 56s) + milliseconds(999), "%H:%M:%S",
                               "12:34:56"},
                      TUtcCase{"BeforeTheEpoch", At(1969y / December / 31, 23h, 59min, 59s),
                               "%Y.%m.%d. %H:%M:%S", "1969.12.31. 23:59:59"},
                      TUtcCase{"LiteralTextAndPercent", sys_days(2024y / March / 1), "100%% on %d, %q and %",
                               "100% on 01, %q and %"}),
    TCaseName());

} // namespace
