/*
 * Holds the rules for setting values against lists of values that must pass or be refused, key by
 * key. TSettingRules::Rule gives the rule of a key, if it has one, and Check compares a single
 * value or a whole snapshot with the rules. The property table supplies a snapshot of defaults,
 * which must pass as it is and is then broken in chosen places. The final test ties the rules and
 * the words of TSettingModel to the built-in texts, so that no message is left without one.
 */
#include "business/SettingRules.h"

#include "business/SettingModel.h"
#include "common/BuiltinTexts.h"
#include "storage/Properties.h"

#include <gtest/gtest.h>

namespace {

// Every key is tried with every value of both lists. Name becomes part of the test's name, where
// only letters, digits and underscores are allowed.
struct TRuleCase {
    const char* Name;
    std::vector<std::string> Keys;
    std::vector<std::string> Accepted;
    std::vector<std::string> Refused;
};

class SettingRulesTest : public ::testing::TestWithParam<TRuleCase> {};

TEST_P(SettingRulesTest, AcceptsWhatThePageAndTheModuleWriteAndRefusesTheRest) {
    for (const std::string& key : GetParam().Keys) {
        const auto rule = TSettingRules::Rule(key);
        // This has to stop the test: for a key without a rule both Rule and Check would give
        // nullopt, and the refused values below would compare equal and pass.
        ASSERT_TRUE(rule) << key;
        for (const std::string& value : GetParam().Accepted) {
            EXPECT_EQ(TSettingRules::Check(key, value), std::nullopt) << key << "=" << value;
        }
        for (const std::string& value : GetParam().Refused) {
            // Comparing with the key's own rule shows that the value was refused with the right
            // message, not just refused.
            EXPECT_EQ(TSettingRules::Check(key, value), rule) << key << "=" << value;
        }
    }
}

const std::string Text80(80, 'x');
// 80 characters of two bytes each.
std::string Accented(std::size_t _Count) {
    // Accented(80) is 160 bytes long and still has to pass, which shows that the limit counts
    // characters and not bytes.
    std::string text;
    for (std::size_t i = 0; i < _Count; ++i) {
        text += "\xC5\x91";
    }
    return text;
}

// The lists sit on both sides of each limit, such as 255000 and 255001. Numbers may have leading
// zeros ("007") but no sign, and twenty digits must be refused, not overflow. Switches and hours
// are matched by form: "00" is no switch value, and "7" is no hour while "07" is. In a phone
// number the leading "+" is not counted, so "+" with 16 digits passes and 17 digits do not.
INSTANTIATE_TEST_SUITE_P(
    Rules, SettingRulesTest,
    ::testing::Values(
        // "0" when no mode is selected, 2 to 5 from the page, "1" the table's default.
        TRuleCase{"ModeCode",
                  {"GATE:CMOD.MOD"},
                  {"0", "1", "2", "5", "05"},
                  {"6", "", "-1", "+1", "1.5", " 1", "a", "10"}},
        TRuleCase{"ModeParameters",
                  {"GATE:CMOD.A", "GATE:CMOD.B", "GATE:CMOD.X", "GATE:CMOD.Y", "GATE:CMOD.Z"},
                  {"0", "1", "30", "255", "007"},
                  {"256", "", "-1", "1.5", "x", "99999999999999999999"}},
        // The default "10", and the page's seconds followed by "000".
        TRuleCase{"InputSensitivities",
                  {"GATE:IN1.SEN", "GATE:IN2.SEN", "GATE:IN3.SEN", "GATE:IN4.SEN"},
                  {"0", "10", "1000", "255000", "01000"},
                  {"255001", "", "1.5", "10ms", "-10", "99999999999999999999"}},
        TRuleCase{"ContactTypes",
                  {"GATE:IN1.POL", "GATE:IN2.POL", "GATE:IN3.POL", "GATE:IN4.POL"},
                  {"NO", "NC"},
                  {"no", "N.O.", "", "NONC", "0"}},
        TRuleCase{"ContinuousOpening", {"GATE:CMOD.S"}, {"0", "1"}, {"2", "", "on", "00"}},
        TRuleCase{"TextsOfUpTo80Characters",
                  {"GATE:IN1.SMS", "GATE:IN2.SMS", "GATE:IN3.SMS", "GATE:IN4.SMS", "GATE:SMAIL.VAL"},
                  {"", "Kapu nyitva", Text80, Accented(80), "a=b<c>"},
                  {Text80 + "x", Accented(81)}},
        TRuleCase{"PhoneNumbers",
                  {"GATE:ENR1.PN", "GATE:ENR2.PN", "GATE:ENR3.PN", "GATE:ENR4.PN", "CALL:FWNR1.PN",
                   "SYS:CONF.SCID"},
                  {"", "+", "+36301234567", "0036301234567", "1234567890123456", "+1234567890123456"},
                  {"12345678901234567", "+12345678901234567", "36-30", "++1", "1+2", " 1", "06 30"}},
        TRuleCase{"Hours",
                  {"SHEMA.BEGIN", "SHEMA.END"},
                  {"00", "07", "19", "24"},
                  {"7", "25", "007", "ab", "", "-1"}}),
    [](const auto& _Info) { return std::string(_Info.param.Name); });

TEST(SettingRulesTest, KeysWithoutARuleTakeAnyValue) {
    for (const char* key : {"GATE:CMOD.IT", "GPRS:APN1.APN", "GPRS:APN1.UN", "GPRS:APN1.PW", "REM:IPR1.IP",
                            "REM:IPR1.PORT", "gate:cmod.mod", "NO:SUCH.KEY"}) {
        // Keys are matched in their exact case: "gate:cmod.mod" has no rule, although
        // "GATE:CMOD.MOD" has one.
        EXPECT_EQ(TSettingRules::Rule(key), std::nullopt) << key;
        EXPECT_EQ(TSettingRules::Check(key, "any value, 100 characters or more, <=>"), std::nullopt) << key;
    }
}

// Takes the values of a newly made property table. The two hours are separate members of the
// snapshot and not in its list, so they are given here.
TSettingsSnapshot Defaults() {
    const TProperties table;
    TSettingsSnapshot snapshot{{}, "00", "00"};
    for (int i = 0; i < table.Count(); ++i) {
        snapshot.Properties.push_back(table.Properties(i));
    }
    return snapshot;
}

TEST(SettingRulesTest, EveryDefaultOfThePropertyTableIsAccepted) {
    TSettingsSnapshot settings = Defaults();
    EXPECT_TRUE(TSettingRules::Check(settings).empty());
    // The hours the settings page starts with.
    settings.ShemaBegin = "07";
    settings.ShemaEnd = "19";
    EXPECT_TRUE(TSettingRules::Check(settings).empty());
}

TEST(SettingRulesTest, TheSnapshotCheckNamesEachBrokenValueWithItsRuleInTableOrder) {
    TSettingsSnapshot settings = Defaults();
    // The values are broken out of order, index 8 before index 0, so the expected result can only
    // come from the order of the table. The hours follow after the properties, and index 28 adds
    // no refusal.
    settings.Properties[8].Value = "NX";  // GATE:IN1.POL
    settings.Properties[0].Value = "9";   // GATE:CMOD.MOD
    settings.Properties[28].Value = "pw"; // GATE:APN1.PW: no rule
    settings.ShemaEnd = "25";
    const auto refusals = TSettingRules::Check(settings);
    ASSERT_EQ(refusals.size(), 3u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"GATE:CMOD.MOD", "TXT_RULE_MODE_CODE"},
        {"GATE:IN1.POL", "TXT_RULE_CONTACT"},
        {"SHEMA.END", "TXT_RULE_HOUR"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(refusals[i].Key, expected[i].first);
        EXPECT_EQ(refusals[i].Rule.Key, expected[i].second);
    }
    // The message is the key followed by the text of its rule, here in Hungarian: the hour is two
    // digits, between 00 and 24.
    EXPECT_EQ(TSettingRules::Message(refusals[2]), "SHEMA.END: az óra két számjegy, 00 és 24 között");
}

// Every message a rule or the model's words can give has a text: the shipped language files are held to
// the built-in texts by their own test.
TEST(SettingRulesTest, EveryRuleAndEveryWordOfAValueHasAText) {
    for (const TSettingInfo& setting : TSettingModel::All()) {
        if (const auto rule = TSettingRules::Rule(setting.Key)) {
            EXPECT_TRUE(TBuiltinTexts::Text(rule->Key)) << rule->Key;
        }
        // The values fit some settings and not others, so Words is also asked about values that a
        // setting cannot have, the empty one included.
        for (const std::string value : {"", "0", "1", "3", "NO", "NC", "1500", "x"}) {
            const TTextMessage words = TSettingModel::Words(setting.Key, value);
            EXPECT_TRUE(TBuiltinTexts::Text(words.Key)) << setting.Key << "=" << value << ": " << words.Key;
        }
    }
}

} // namespace
