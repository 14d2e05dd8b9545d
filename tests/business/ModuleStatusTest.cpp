/*
 * Feeds "key=value" records to a TModuleStatus and checks what it makes of them: inputs, relays,
 * signal and plain texts. Each record goes through Apply, which also tells whether it changed
 * something, repeated a known value or was ignored. The typed readers interpret the stored text
 * and give an empty optional where it is none of their values, while the text itself stays
 * readable.
 */
#include "business/ModuleStatus.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// Applies the records in the given order to a fresh status. The order matters, since a later value
// of a key replaces the earlier one; the results of Apply are dropped here.
TModuleStatus StatusOf(const std::vector<std::string>& _Records) {
    TModuleStatus status;
    for (const std::string& record : _Records) {
        status.Apply(record);
    }
    return status;
}

// The input rule over every contact type and level: active is "NC" at "1", anything else at "0".
TEST(ModuleStatus, AnInputIsActiveByItsContactTypeAndLevel) {
    // The three expectations part ways on odd input. Level "2" leaves Closed empty and the input
    // inactive. An unknown contact such as "XY" at "0" counts as active by the general rule, but
    // not by its contact, which needs a real "NO" or "NC".
    struct TCase {
        const char* Contact;
        const char* Level;
        std::optional<bool> Closed;
        bool Active;
        bool ActiveByItsContact;
    };
    const std::vector<TCase> cases = {
        {"NO", "0", true, true, true},          {"NO", "1", false, false, false},
        {"NC", "1", false, true, true},         {"NC", "0", true, false, false},
        {"", "0", true, true, false},           {"", "1", false, false, false},
        {"NC", "", std::nullopt, false, false}, {"NC", "2", std::nullopt, false, false},
        {"XY", "0", true, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Contact) + "/" + c.Level);
        std::vector<std::string> records = {"IN3V=" + std::string(c.Level)};
        // An empty contact stands for no IN3S record at all, not for a record with an empty value.
        if (*c.Contact) {
            records.push_back("IN3S=" + std::string(c.Contact));
        }
        const TModuleStatus status = StatusOf(records);
        EXPECT_EQ(status.Input(3).Closed(), c.Closed);
        EXPECT_EQ(status.Input(3).Active(), c.Active);
        EXPECT_EQ(status.Input(3).ActiveByItsContact(), c.ActiveByItsContact);
        EXPECT_FALSE(status.Input(1).Active()) << "another input is untouched";
    }
}

// A series as the module sends it, then a few records that change, repeat or carry nothing.
TEST(ModuleStatus, TakesTheLatestValueOfEachKeyAndIgnoresRecordsWithoutEquals) {
    TModuleStatus status =
        StatusOf({"IN1S=NO", "IN1V=1", "IN2S=NC", "IN2V=1", "RE1=0", "RE2=1", "FWv=5.0.7", "RFP=4",
                  "DID=89360099887766554433", "DTS=2024.03.05. 10:11:12", "XYZ=7"});
    // Both inputs are at level "1", and only the contact type makes the difference: "NO" is idle
    // there, "NC" is active.
    EXPECT_FALSE(status.Input(1).Active());
    EXPECT_TRUE(status.Input(2).Active());
    EXPECT_EQ(status.RelayOn(1), false);
    EXPECT_EQ(status.RelayOn(2), true);
    EXPECT_EQ(status.Signal(), 4);
    EXPECT_EQ(status.Firmware(), "5.0.7");
    EXPECT_EQ(status.SimIdentifier(), "89360099887766554433");
    EXPECT_EQ(status.Clock(), "2024.03.05. 10:11:12");
    EXPECT_EQ(status.Value("XYZ"), "7");

    EXPECT_EQ(status.Apply("RE1=1"), TModuleStatus::scChanged);
    EXPECT_EQ(status.RelayOn(1), true);
    EXPECT_EQ(status.Apply("RE1=1"), TModuleStatus::scSame);
    // Without "=" the record is not read as an empty value, so relay 1 stays on as the next line
    // shows.
    EXPECT_EQ(status.Apply("RE1"), TModuleStatus::scIgnored);
    EXPECT_EQ(status.RelayOn(1), true);
    // Split at the first "=": a value may hold one.
    EXPECT_EQ(status.Apply("FWv=5.1=beta"), TModuleStatus::scChanged);
    EXPECT_EQ(status.Firmware(), "5.1=beta");
    EXPECT_EQ(status.Records().front().first, "IN1S") << "the keys stay in the order they first came";
    // The series brought eleven different keys. The later records only changed or repeated RE1 and
    // FWv, which keep their places, and the ignored one added nothing.
    EXPECT_EQ(status.Records().size(), 11u);
    EXPECT_FALSE(status.Has("IN4V"));
    EXPECT_TRUE(status.Has("XYZ"));
}

TEST(ModuleStatus, TheSignalAndTheRelaysAreNumbersOnlyWhenTheyAreOneOfTheirValues) {
    // One text is tried both as signal and as relay state, since their ranges differ: "4" is a
    // signal but no relay state. "01" is neither, so the text has to match exactly; turning it
    // into a number first would let it through.
    struct TCase {
        const char* Value;
        std::optional<int> Signal;
        std::optional<bool> RelayOn;
    };
    const std::vector<TCase> cases = {{"0", 0, false},
                                      {"1", 1, true},
                                      {"4", 4, std::nullopt},
                                      {"5", std::nullopt, std::nullopt},
                                      {"", std::nullopt, std::nullopt},
                                      {"01", std::nullopt, std::nullopt},
                                      {"-1", std::nullopt, std::nullopt}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Value);
        const TModuleStatus status = StatusOf({"RFP=" + std::string(c.Value), "RE2=" + std::string(c.Value)});
        EXPECT_EQ(status.Signal(), c.Signal);
        // The raw text is kept even when it gives no number, so an odd value can still be shown.
        EXPECT_EQ(status.SignalValue(), c.Value);
        EXPECT_EQ(status.RelayOn(2), c.RelayOn);
    }
    EXPECT_EQ(TModuleStatus().RelayOn(1), std::nullopt) << "before any record";
    // An input number outside the range throws, unlike a relay without a record, which merely
    // gives an empty optional.
    EXPECT_THROW(TModuleStatus().Input(5), std::out_of_range);
}

} // namespace
