/*
 * Checks how settings read from a Tovik file are merged into the dictionary of a module.
 * TovikSettingsToDictionary changes the dictionary in place and returns a message for each SMS
 * text it did not take. The tests start from a dictionary filled with "old", so an entry that was
 * left alone can be told from one that was written. A table covers the control mode and its boxes;
 * the other tests cover the remaining items, absent items and refused texts.
 */
#include "storage/TovikImport.h"

#include "support/EnglishTexts.h"

#include <gtest/gtest.h>

namespace {

// The dictionary as a download of a module in mode 2 leaves it.
TSettingsV2 Downloaded() {
    TSettingsV2 dictionary;
    for (std::size_t i = 0; i < SettingsV2KeyCount; ++i) {
        dictionary[i] = "old";
    }
    // The dictionary holds the mode one higher than the file does, so "3" stands for mode 2.
    dictionary[GATE_CMOD_MOD] = "3";
    dictionary[GATE_CMOD_S] = "1";
    return dictionary;
}

// An empty OpenMode stands for a file without that item.
struct TModeCase {
    const char* Name;
    std::optional<TTovikOpenMode> OpenMode;
    // MOD, S, A, B, X, Y, Z
    std::array<const char*, 7> Expected;
};

class TovikImportModeTest : public ::testing::TestWithParam<TModeCase> {};

TEST_P(TovikImportModeTest, TheModeAndItsBoxesComeFromTheFileOrAreReset) {
    TTovikSettings settings;
    settings.OpenMode = GetParam().OpenMode;
    TSettingsV2 dictionary = Downloaded();
    TovikSettingsToDictionary(settings, dictionary);
    // The order must match that of Expected, since both are read with the same index.
    const TSettingsV2Key keys[] = {GATE_CMOD_MOD, GATE_CMOD_S, GATE_CMOD_A, GATE_CMOD_B,
                                   GATE_CMOD_X,   GATE_CMOD_Y, GATE_CMOD_Z};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(dictionary[keys[i]], GetParam().Expected[i]) << SettingsV2Keys[keys[i]];
    }
}

// Mode 1 puts its first two values in A and B and drops the third; modes 2 and 3 fill X, Y and Z,
// and mode 4 only X and Z. Boxes the mode does not use are reset to "0". An unknown mode selects
// "0" but still takes the continuous flag.
INSTANTIATE_TEST_SUITE_P(
    Modes, TovikImportModeTest,
    ::testing::Values(
        TModeCase{"Mode1", TTovikOpenMode{1, 7, 40, 9, false}, {"2", "0", "7", "40", "0", "0", "0"}},
        TModeCase{"Mode2", TTovikOpenMode{2, 5, 40, 3, true}, {"3", "1", "0", "0", "5", "40", "3"}},
        TModeCase{"Mode4HasNoY", TTovikOpenMode{4, 6, 40, 2, true}, {"5", "1", "0", "0", "6", "0", "2"}},
        // Numeric boxes hold 1 to 255, so a zero byte becomes 1.
        TModeCase{
            "ZeroBytesBecomeOne", TTovikOpenMode{3, 0, 0, 0, false}, {"4", "0", "0", "0", "1", "1", "1"}},
        TModeCase{
            "UnknownModeSelectsNone", TTovikOpenMode{9, 5, 5, 5, true}, {"0", "1", "0", "0", "0", "0", "0"}},
        // Without the item the selected mode stays with its reset boxes; the continuous box is untouched.
        TModeCase{"NoItemKeepsTheModeWithDefaults", std::nullopt, {"3", "1", "0", "0", "1", "30", "1"}}),
    [](const auto& _Info) { return std::string(_Info.param.Name); });

TEST(TovikImportTest, ItemsReplaceTheirEntriesAndPhoneNumbersAreAlwaysReplaced) {
    TTovikSettings settings;
    settings.ModuleNumber = "+36301112222";
    settings.OpenTime = std::array<std::string, 2>{"06", "22"};
    settings.EventSms = std::array<std::string, 4>{"Kapu nyitva", "", "Riasztas", "Aram"};
    // Single inputs may be unset within a present item; such an input keeps its old entry.
    settings.InputPolarity = std::array<std::optional<std::string>, 4>{"NC", std::nullopt, "NO", "NC"};
    settings.InputSensitivity = std::array<int, 4>{1, 2, 255, 10};
    // These are plain strings, so an empty number overwrites the old entry instead of leaving it.
    settings.PhoneNumbers = {"+3611", "", "06201234567", ""};
    TSettingsV2 dictionary = Downloaded();
    EXPECT_TRUE(TovikSettingsToDictionary(settings, dictionary).empty());
    EXPECT_EQ(dictionary[SYS_CONF_SCID], "+36301112222");
    EXPECT_EQ(dictionary[SHEMA_BEGIN], "06");
    EXPECT_EQ(dictionary[SHEMA_END], "22");
    EXPECT_EQ(dictionary[GATE_IN1_SMS], "Kapu nyitva");
    // An empty SMS text in a present item is a value and clears the old one.
    EXPECT_EQ(dictionary[GATE_IN2_SMS], "");
    EXPECT_EQ(dictionary[GATE_IN1_POL], "NC");
    EXPECT_EQ(dictionary[GATE_IN2_POL], "old");
    // The sensitivity is written multiplied by 1000: 255 becomes "255000".
    EXPECT_EQ(dictionary[GATE_IN3_SEN], "255000");
    EXPECT_EQ(dictionary[GATE_ENR1_PN], "+3611");
    EXPECT_EQ(dictionary[GATE_ENR2_PN], "");
    // No forward number was set above, yet the old entry is cleared, as with the other phone
    // numbers.
    EXPECT_EQ(dictionary[CALL_FWNR1_PN], "");
    // What the file does not give stays: the e-mail address and the network settings.
    EXPECT_EQ(dictionary[GATE_SMAIL_VAL], "old");
    EXPECT_EQ(dictionary[REM_IPR1_IP], "old");
    EXPECT_EQ(dictionary[GPRS_APN1_PW], "old");
}

// The optional items are unset in a default TTovikSettings, so these entries must not change.
TEST(TovikImportTest, AbsentItemsLeaveTheirEntries) {
    TSettingsV2 dictionary = Downloaded();
    TovikSettingsToDictionary(TTovikSettings{}, dictionary);
    for (const TSettingsV2Key key : {SHEMA_BEGIN, GATE_IN1_SMS, GATE_IN4_POL, GATE_IN2_SEN}) {
        EXPECT_EQ(dictionary[key], "old") << SettingsV2Keys[key];
    }
}

// One refused text does not stop the others: texts 2 and 4 hold no forbidden character. The
// messages come in input order and count from 1.
TEST(TovikImportTest, AnSmsTextThePageRefusesKeepsTheOldTextAndIsReported) {
    TTovikSettings settings;
    settings.EventSms = std::array<std::string, 4>{"Kapu=nyitva", "ok", "a<b", "fine"};
    TSettingsV2 dictionary = Downloaded();
    const auto refused = TovikSettingsToDictionary(settings, dictionary);
    EXPECT_EQ(dictionary[GATE_IN1_SMS], "old");
    EXPECT_EQ(dictionary[GATE_IN2_SMS], "ok");
    EXPECT_EQ(dictionary[GATE_IN3_SMS], "old");
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(English(refused[0]), "SMS text 1 holds one of $&<=>^|~ and is not taken");
    EXPECT_EQ(English(refused[1]), "SMS text 3 holds one of $&<=>^|~ and is not taken");
}

} // namespace
