/*
 * Pins down the list of setting keys, the lookup of a typed key and the suggestions for a mistyped
 * one. All gives the keys in a fixed order, Find turns a typed key into the list's own spelling or
 * gives nothing, and Nearest ranks the keys closest to a text that may match none of them. The
 * calls take plain text, so the tests need no module and no set-up.
 */
#include "business/SettingKeys.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingKeysTest, TheKeysAreThePropertiesThenTheHours) {
    const auto& keys = TSettingKeys::All();
    // Positions 0 to 31 hold the 32 properties and 32 and 33 the two hours, which makes 34; the
    // ASSERT keeps the indexing below inside the list.
    ASSERT_EQ(keys.size(), 34u);
    EXPECT_EQ(keys.front(), "GATE:CMOD.MOD");
    EXPECT_EQ(keys[31], "GATE:SMAIL.VAL");
    EXPECT_EQ(keys[32], "SHEMA.BEGIN");
    EXPECT_EQ(keys[33], "SHEMA.END");
}

TEST(SettingKeysTest, AKeyIsFoundInAnyLetterCase) {
    EXPECT_EQ(TSettingKeys::Find("gate:cmod.y"), "GATE:CMOD.Y");
    EXPECT_EQ(TSettingKeys::Find("Shema.Begin"), "SHEMA.BEGIN");
    EXPECT_EQ(TSettingKeys::Find("GPRS:APN1.PW"), "GPRS:APN1.PW");
    EXPECT_EQ(TSettingKeys::Find("GATE:CMOD"), std::nullopt);
    // The trailing space counts as part of the key: Find trims nothing.
    EXPECT_EQ(TSettingKeys::Find("GATE:CMOD.Y "), std::nullopt);
    EXPECT_EQ(TSettingKeys::Find(""), std::nullopt);
}

struct TNearestCase {
    const char* Name;
    const char* Typed;
    const char* Nearest;
};

class SettingKeysNearestTest : public ::testing::TestWithParam<TNearestCase> {};

TEST_P(SettingKeysNearestTest, TheNearestKeyComesFirstOfOneToThree) {
    const auto nearest = TSettingKeys::Nearest(GetParam().Typed);
    // front() below needs at least one element, so an empty answer has to end the test here.
    ASSERT_FALSE(nearest.empty());
    EXPECT_LE(nearest.size(), 3u);
    EXPECT_EQ(nearest.front(), GetParam().Nearest);
}

INSTANTIATE_TEST_SUITE_P(Typos, SettingKeysNearestTest,
                         ::testing::Values(TNearestCase{"Transposed", "GATE:IN1.SNS", "GATE:IN1.SMS"},
                                           TNearestCase{"LowerCaseAndShort", "shema.begn", "SHEMA.BEGIN"},
                                           TNearestCase{"Doubled", "GATE:CMOD.YY", "GATE:CMOD.Y"},
                                           TNearestCase{"WrongGroup", "GSM:APN1.APN", "GPRS:APN1.APN"}),
                         [](const auto& _Info) { return std::string(_Info.param.Name); });

TEST(SettingKeysTest, KeysMuchFartherThanTheNearestAreLeftOutButOneIsAlwaysNamed) {
    // The typed text is one letter away from SHEMA.END, so the farther SHEMA.BEGIN must not be
    // offered beside it.
    EXPECT_EQ(TSettingKeys::Nearest("SHEMA.ENDD"), (std::vector<std::string>{"SHEMA.END"}));
    const auto farFromAll = TSettingKeys::Nearest("x");
    EXPECT_FALSE(farFromAll.empty());
    EXPECT_LE(farFromAll.size(), 3u);
}

} // namespace
