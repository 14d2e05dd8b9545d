/*
 * Checks the parsing of the day count and the fault message for the same text against one table,
 * so that the two agree on what is taken.
 */
#include "business/EventDays.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

// The number of days an event download goes back: a whole number that still gives a real first day.
TEST(EventDays, TakesWholeNumbersUpToTheLimitAndNamesWhatItRefuses) {
    struct TCase {
        std::string Text;
        std::optional<int> Days;
        std::string FaultKey; // empty: taken
    };
    // Surrounding spaces, a plus sign and leading zeros are accepted. The 23 nines fit no int, yet
    // must be reported as too many and not as no number. Digits of other scripts are refused.
    const TCase cases[] = {
        {"0", 0, ""},
        {"3", 3, ""},
        {" 12 ", 12, ""},
        {"+5", 5, ""},
        {"36500", MaxEventDays, ""},
        {"036500", MaxEventDays, ""},
        {"36501", std::nullopt, "TXT_LOG_DAYS_TOO_MANY"},
        {"99999999", std::nullopt, "TXT_LOG_DAYS_TOO_MANY"},
        {"99999999999999999999999", std::nullopt, "TXT_LOG_DAYS_TOO_MANY"},
        {"", std::nullopt, "TXT_LOG_DAYS_NOT_A_NUMBER"},
        {"   ", std::nullopt, "TXT_LOG_DAYS_NOT_A_NUMBER"},
        {"+", std::nullopt, "TXT_LOG_DAYS_NOT_A_NUMBER"},
        {"-1", std::nullopt, "TXT_LOG_DAYS_NOT_A_NUMBER"},
        {"1.5", std::nullopt, "TXT_LOG_DAYS_NOT_A_NUMBER"},
        {"1e3", std::nullopt, "TXT_LOG_DAYS_NOT_A_NUMBER"},
        {"3 4", std::nullopt, "TXT_LOG_DAYS_NOT_A_NUMBER"},
        {"٣", std::nullopt, "TXT_LOG_DAYS_NOT_A_NUMBER"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("\"" + c.Text + "\"");
        EXPECT_EQ(ParseEventDays(c.Text), c.Days);
        const std::optional<TTextMessage> fault = EventDaysFault(c.Text);
        // No fault is compared as an empty key, so a taken text must also give no message.
        EXPECT_EQ(fault ? fault->Key : "", c.FaultKey);
        if (c.FaultKey == "TXT_LOG_DAYS_TOO_MANY") {
            EXPECT_EQ(fault->Args, std::vector<std::string>{"36500"}) << "the message names the limit";
        }
    }
}
