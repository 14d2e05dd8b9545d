/*
 * Pins down a table of 32 text settings, each with a key, a value and a backup, and the separate
 * list of settings key texts. Entries are reached by exact key through GetValue and SetValue, or
 * by position through Properties and SetProperties, so the tests lean on the fixed order that the
 * first one spells out. Each test builds its own table, which starts from the defaults. The last
 * test ties the two key lists together.
 */
#include "storage/Properties.h"

#include "storage/SettingsV2Key.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(PropertiesTest, TableHoldsTheEntriesInOrderWithDefaultsAndDialogFlags) {
    const TProperties properties;
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"GATE:CMOD.MOD", "1"}, {"GATE:CMOD.A", "1"},   {"GATE:CMOD.B", "1"},  {"GATE:CMOD.IT", "1"},
        {"GATE:CMOD.X", "1"},   {"GATE:CMOD.Y", "30"},  {"GATE:CMOD.Z", "1"},  {"GATE:CMOD.S", "0"},
        {"GATE:IN1.POL", "NO"}, {"GATE:IN1.SEN", "10"}, {"GATE:IN1.SMS", ""},  {"GATE:ENR1.PN", ""},
        {"GATE:IN2.POL", "NO"}, {"GATE:IN2.SEN", "10"}, {"GATE:IN2.SMS", ""},  {"GATE:ENR2.PN", ""},
        {"GATE:IN3.POL", "NO"}, {"GATE:IN3.SEN", "10"}, {"GATE:IN3.SMS", ""},  {"GATE:ENR3.PN", ""},
        {"GATE:IN4.POL", "NO"}, {"GATE:IN4.SEN", "10"}, {"GATE:IN4.SMS", ""},  {"GATE:ENR4.PN", ""},
        {"CALL:FWNR1.PN", ""},  {"SYS:CONF.SCID", ""},  {"GPRS:APN1.APN", ""}, {"GPRS:APN1.UN", ""},
        {"GPRS:APN1.PW", ""},   {"REM:IPR1.IP", ""},    {"REM:IPR1.PORT", ""}, {"GATE:SMAIL.VAL", ""}};
    ASSERT_EQ(properties.Count(), 32);
    for (int i = 0; i < properties.Count(); ++i) {
        const TProperty entry = properties.Properties(i);
        EXPECT_EQ(entry.Key, expected[i].first) << i;
        EXPECT_EQ(entry.Value, expected[i].second) << i;
        EXPECT_EQ(entry.Backup, "") << i;
        EXPECT_EQ(entry.Validation, vNotRequired) << i;
        // Positions 26 to 30 run from GPRS:APN1.APN to REM:IPR1.PORT. InitBackup chooses its
        // entries by the same split, so an entry added before them shifts the numbers here and in
        // the backup test.
        EXPECT_EQ(entry.Dialog, i >= 26 && i <= 30) << i;
    }
    // Position 32 is one past the last entry, the nearest index that must throw instead of reading
    // beyond the table.
    EXPECT_THROW((void)properties.Properties(32), std::out_of_range);
}

TEST(PropertiesTest, GetValueMatchesTheExactKey) {
    const TProperties properties;
    std::string value = "stale";
    EXPECT_TRUE(properties.GetValue("GATE:CMOD.Y", value));
    EXPECT_EQ(value, "30");
    EXPECT_TRUE(properties.GetValue("GATE:IN1.SMS", value));
    EXPECT_EQ(value, "");
    // A miss clears the output, so the stale text must be gone afterwards. A caller has to look at
    // the return value to tell a missing key from an empty setting such as GATE:IN1.SMS.
    value = "stale";
    EXPECT_FALSE(properties.GetValue("gate:cmod.y", value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(properties.GetValue("SHEMA.BEGIN", value));
}

TEST(PropertiesTest, SetValueTouchesTheBackupOnlyWhenAsked) {
    TProperties properties;
    EXPECT_TRUE(properties.SetValue("GATE:IN1.POL", "NC", true));
    // The first call wrote NC to both value and backup; this one moves the value to NO and must
    // leave NC behind as the backup.
    EXPECT_TRUE(properties.SetValue("GATE:IN1.POL", "NO", false));
    EXPECT_EQ(properties.Properties(8).Value, "NO");
    EXPECT_EQ(properties.Properties(8).Backup, "NC");
    EXPECT_FALSE(properties.SetValue("NO:SUCH.KEY", "1", true));
}

TEST(PropertiesTest, InitBackupCopiesOnlyTheGivenGroup) {
    TProperties properties;
    for (int i = 0; i < properties.Count(); ++i) {
        // A different value for each entry makes a copy into the wrong place show up, and passing
        // false leaves the backups empty for InitBackup to fill.
        properties.SetValue(properties.Properties(i).Key, "v" + std::to_string(i), false);
    }
    properties.InitBackup(false);
    for (int i = 0; i < properties.Count(); ++i) {
        const bool ordinary = i <= 25 || i == 31;
        EXPECT_EQ(properties.Properties(i).Backup, ordinary ? "v" + std::to_string(i) : "") << i;
    }
    properties.InitBackup(true);
    EXPECT_EQ(properties.Properties(28).Backup, "v28");
}

TEST(PropertiesTest, SetPropertiesWritesKeyAndValueOnly) {
    TProperties properties;
    // The backup 3 written here has to outlive the next call, which replaces key and value at
    // position 0, even with a key the table did not have.
    properties.SetValue("GATE:CMOD.MOD", "3", true);
    properties.SetProperties(0, "GATE:CMOD.NEW", "4");
    const TProperty entry = properties.Properties(0);
    EXPECT_EQ(entry.Key, "GATE:CMOD.NEW");
    EXPECT_EQ(entry.Value, "4");
    EXPECT_EQ(entry.Backup, "3");
}

TEST(PropertiesTest, InitPropertiesRestoresDefaultsAndEmptyBackups) {
    TProperties properties;
    properties.SetValue("GATE:CMOD.Y", "99", true);
    properties.InitProperties();
    EXPECT_EQ(properties.Properties(5).Value, "30");
    EXPECT_EQ(properties.Properties(5).Backup, "");
}

TEST(PropertiesTest, ConcurrentReadersAndWritersSeeWholeValues) {
    TProperties properties;
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            properties.SetValue("GATE:IN1.SMS", i % 2 ? "odd" : "even", i % 3 == 0);
            if (i % 500 == 0) {
                properties.InitProperties();
            }
        }
    });
    for (int i = 0; i < 2000; ++i) {
        std::string value;
        ASSERT_TRUE(properties.GetValue("GATE:IN1.SMS", value));
        // Empty is allowed because InitProperties puts the default back at steps 0, 500, 1000 and
        // 1500. A mix of both words would mean that a read overlapped a write.
        ASSERT_TRUE(value.empty() || value == "odd" || value == "even") << value;
        // Filling the backups from here makes both threads change the table, instead of one that
        // writes and one that just reads.
        properties.InitBackup(false);
    }
    writer.join();
}

TEST(PropertiesTest, SettingsKeysHaveTheirKeyTextsInOrder) {
    // 32 properties, less GATE:CMOD.IT, plus the two SHEMA hours make 33.
    EXPECT_EQ(SettingsV2KeyCount, 33u);
    EXPECT_EQ(SettingsV2Keys[GATE_CMOD_MOD], "GATE:CMOD.MOD");
    EXPECT_EQ(SettingsV2Keys[GATE_CMOD_S], "GATE:CMOD.S");
    EXPECT_EQ(SettingsV2Keys[GATE_IN2_SEN], "GATE:IN2.SEN");
    EXPECT_EQ(SettingsV2Keys[GATE_ENR4_PN], "GATE:ENR4.PN");
    EXPECT_EQ(SettingsV2Keys[GATE_SMAIL_VAL], "GATE:SMAIL.VAL");
    EXPECT_EQ(SettingsV2Keys[SHEMA_BEGIN], "SHEMA.BEGIN");
    EXPECT_EQ(SettingsV2Keys[SHEMA_END], "SHEMA.END");
    EXPECT_EQ(SettingsV2Keys[GPRS_APN1_PW], "GPRS:APN1.PW");
    // Every key but the two hours is a property; GATE:CMOD.IT has no settings key.
    const TProperties properties;
    for (std::size_t key = 0; key < SettingsV2KeyCount; ++key) {
        std::string value;
        EXPECT_EQ(properties.GetValue(std::string(SettingsV2Keys[key]), value),
                  key != SHEMA_BEGIN && key != SHEMA_END)
            << SettingsV2Keys[key];
    }
}

} // namespace
