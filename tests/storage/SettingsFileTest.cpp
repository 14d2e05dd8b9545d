/*
 * Checks how the settings table is saved to and loaded from a text file of key=value lines, with
 * the two schedule hours as its last lines. Tests write a file by hand or through Save, load it
 * into the fixture's table and compare values, hours and the report. Loading has two halves,
 * reading the text into a content object and applying that to the table, and one test drives them
 * separately. The failure tests check that a refused save or load leaves the old file, table and
 * hours as they were.
 */
#include "storage/Properties.h"
#include "support/EnglishTexts.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class StorageSettingsFileTest : public ::testing::Test {
protected:
    std::string FileName(const std::string& _Name = "settings.BRBS") const {
        return (m_Folder.Path() / _Name).string();
    }
    // Lists the whole folder so that a temporary file left behind by a save would show up beside
    // the target.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder.Path())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
    // An unknown key fails the running test and gives an empty string, so a mistyped key is not
    // mistaken for an empty value.
    std::string Value(const std::string& _Key) const {
        std::string value;
        EXPECT_TRUE(m_Properties.GetValue(_Key, value)) << _Key;
        return value;
    }

    TTempFolder m_Folder;
    TProperties m_Properties;
    std::string m_Begin = "00";
    std::string m_End = "00";
};

TEST_F(StorageSettingsFileTest, DefaultsAreWrittenByteForByte) {
    ASSERT_TRUE(m_Properties.Save(FileName(), "00", "00").Success);
    // The byte order mark is followed by 32 properties in table order and the two hours, 34 lines
    // in all, each ended by CR LF. Properties without a default are written with nothing after the
    // equals sign.
    const std::string expected = "\xEF\xBB\xBF"
                                 "GATE:CMOD.MOD=1\r\nGATE:CMOD.A=1\r\nGATE:CMOD.B=1\r\nGATE:CMOD.IT=1\r\n"
                                 "GATE:CMOD.X=1\r\nGATE:CMOD.Y=30\r\nGATE:CMOD.Z=1\r\nGATE:CMOD.S=0\r\n"
                                 "GATE:IN1.POL=NO\r\nGATE:IN1.SEN=10\r\nGATE:IN1.SMS=\r\nGATE:ENR1.PN=\r\n"
                                 "GATE:IN2.POL=NO\r\nGATE:IN2.SEN=10\r\nGATE:IN2.SMS=\r\nGATE:ENR2.PN=\r\n"
                                 "GATE:IN3.POL=NO\r\nGATE:IN3.SEN=10\r\nGATE:IN3.SMS=\r\nGATE:ENR3.PN=\r\n"
                                 "GATE:IN4.POL=NO\r\nGATE:IN4.SEN=10\r\nGATE:IN4.SMS=\r\nGATE:ENR4.PN=\r\n"
                                 "CALL:FWNR1.PN=\r\nSYS:CONF.SCID=\r\nGPRS:APN1.APN=\r\nGPRS:APN1.UN=\r\n"
                                 "GPRS:APN1.PW=\r\nREM:IPR1.IP=\r\nREM:IPR1.PORT=\r\nGATE:SMAIL.VAL=\r\n"
                                 "SCH.BGN=00\r\nSCH.END=00\r\n";
    const std::string written = ReadWholeFile(FileName());
    EXPECT_EQ(written, expected);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 34);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"settings.BRBS"});
}

TEST_F(StorageSettingsFileTest, SaveAndLoadGiveBackEveryValueAndTheHours) {
    // A second table is filled and saved, so m_Properties still holds its defaults and can get the
    // new values from the file alone.
    TProperties saved;
    for (int i = 0; i < saved.Count(); ++i) {
        // The index makes each value distinct, which would reveal swapped lines; the accent and
        // the equals sign test the encoding and the splitting.
        saved.SetValue(saved.Properties(i).Key, "v" + std::to_string(i) + " é=x", false);
    }
    ASSERT_TRUE(saved.Save(FileName(), "07", "19").Success);

    const TFileReport report = m_Properties.Load(FileName(), m_Begin, m_End);
    EXPECT_TRUE(report.Success);
    EXPECT_EQ(report.SkippedCount, 0u);
    for (int i = 0; i < m_Properties.Count(); ++i) {
        EXPECT_EQ(m_Properties.Properties(i).Value, "v" + std::to_string(i) + " é=x");
        EXPECT_EQ(m_Properties.Properties(i).Backup, "");
    }
    EXPECT_EQ(m_Begin, "07");
    EXPECT_EQ(m_End, "19");
}

TEST_F(StorageSettingsFileTest, ValueWithEqualsSignIsReadWhole) {
    // The line is split at its first equals sign, so key GPRS:APN1.PW gets "ab=cd".
    WriteWholeFile(FileName(), "\xEF\xBB\xBFGPRS:APN1.PW=ab=cd\r\n");
    ASSERT_TRUE(m_Properties.Load(FileName(), m_Begin, m_End).Success);
    EXPECT_EQ(Value("GPRS:APN1.PW"), "ab=cd");
}

TEST_F(StorageSettingsFileTest, OnlyTheLinesPresentChangeAndTheLaterOneWins) {
    // Passing true also stores the value as Backup, which is checked below at index 4, the place
    // of GATE:CMOD.X in the table.
    m_Properties.SetValue("GATE:CMOD.X", "7", true);
    // There is no byte order mark and no SCH.BGN line here: the mark is optional, and an hour the
    // file lacks keeps the caller's value.
    WriteWholeFile(FileName(), "SCH.END=19\r\nGATE:CMOD.Y=5\r\nGATE:CMOD.Y=6\r\n");
    ASSERT_TRUE(m_Properties.Load(FileName(), m_Begin, m_End).Success);
    EXPECT_EQ(m_Begin, "00");
    EXPECT_EQ(m_End, "19");
    EXPECT_EQ(Value("GATE:CMOD.Y"), "6");
    EXPECT_EQ(Value("GATE:CMOD.X"), "7");
    EXPECT_EQ(m_Properties.Properties(4).Backup, "7");
}

TEST_F(StorageSettingsFileTest, LinesItCannotUseAreSkippedAndReported) {
    WriteWholeFile(FileName(), "GATE:CMOD.A=2\n"          // 1, LF only
                               "no separator\r\n"         // 2
                               "\r\n"                     // 3, blank: nothing to report
                               "gate:cmod.b=3\r\n"        // 4, keys match exactly
                               "SCH.BGN=7\r\n"            // 5
                               "SCH.END=25\r\n"           // 6
                               "GATE:CMOD.B=\xC3\x28\r\n" // 7, broken UTF-8
                               "GATE:CMOD.Z=4");          // 8, no line end
    const TFileReport report = m_Properties.Load(FileName(), m_Begin, m_End);
    ASSERT_TRUE(report.Success);
    // A skipped line does not fail the load. Both 7 and 25 are refused as hours, and C3 opens a
    // two-byte UTF-8 sequence that 28 cannot continue. The blank line is not counted.
    EXPECT_EQ(report.SkippedCount, 5u);
    std::vector<std::size_t> lines;
    for (const TSkippedLine& skipped : report.SkippedLines) {
        lines.push_back(skipped.Line);
        EXPECT_FALSE(English(skipped.Reason).empty());
    }
    EXPECT_EQ(lines, (std::vector<std::size_t>{2, 4, 5, 6, 7}));
    EXPECT_EQ(Value("GATE:CMOD.A"), "2");
    // Still the default, because the lower-case key and the line with broken UTF-8 were both
    // skipped.
    EXPECT_EQ(Value("GATE:CMOD.B"), "1");
    EXPECT_EQ(Value("GATE:CMOD.Z"), "4");
    EXPECT_EQ(m_Begin, "00");
    EXPECT_EQ(m_End, "00");
}

TEST_F(StorageSettingsFileTest, ReadingNamesTheKeysTheFileLacksAndChangesNothing) {
    TSettingsFileContent content;
    // ReadText fills the content object and leaves the table alone. Four lines give three distinct
    // keys, the hour among them, so 31 of the 34 keys are missing.
    const TFileReport report = m_Properties.ReadText(
        "GATE:CMOD.Y=5\r\nGATE:SMAIL.VAL=a@b\r\nSCH.END=19\r\nGATE:CMOD.Y=6\r\n", content);
    ASSERT_TRUE(report.Success);
    EXPECT_FALSE(content.Empty());
    ASSERT_EQ(content.MissingKeys.size(), 31u);
    // GATE:CMOD.Y would stand at index 5, but the file gives it, so the key after it moves up.
    EXPECT_EQ(content.MissingKeys[5], "GATE:CMOD.Z") << "table order, without the keys the file gives";
    EXPECT_EQ(content.MissingKeys.back(), "SCH.BGN");
    EXPECT_EQ(content.Values.size(), 3u);
    EXPECT_EQ(Value("GATE:CMOD.Y"), "30");

    // Apply is the step that changes the table and the hours. SCH.BGN is among the missing keys,
    // so m_Begin keeps its value.
    m_Properties.Apply(content, m_Begin, m_End);
    EXPECT_EQ(Value("GATE:CMOD.Y"), "6");
    EXPECT_EQ(m_Begin, "00");
    EXPECT_EQ(m_End, "19");

    // The same content object is used again, so results of the earlier read must not survive. A
    // text without a usable line still counts as a success, and Empty() is how a caller can tell.
    ASSERT_TRUE(m_Properties.ReadText("\xEF\xBB\xBF\r\nno separator\r\n", content).Success);
    EXPECT_TRUE(content.Empty());
    EXPECT_EQ(content.MissingKeys.size(), 34u);
}

TEST_F(StorageSettingsFileTest, MissingFileChangesNothingAndSaysSo) {
    // A value other than the default would reveal a failed load that resets the hours to "00".
    m_Begin = "07";
    const TFileReport report = m_Properties.Load(FileName("absent.BRBS"), m_Begin, m_End);
    EXPECT_FALSE(report.Success);
    EXPECT_NE(English(report).find("absent.BRBS"), std::string::npos);
    EXPECT_EQ(m_Begin, "07");
    EXPECT_EQ(Value("GATE:CMOD.Y"), "30");
}

TEST_F(StorageSettingsFileTest, ValueWithLineBreakIsRefusedAndTheOldFileKept) {
    WriteWholeFile(FileName(), "old");
    // Written as it stands, this value would add a second line that a later load takes for
    // GATE:CMOD.MOD. SetValue accepts it, and it is Save that refuses, naming the key and leaving
    // the old file in place.
    m_Properties.SetValue("GATE:IN2.SMS", "one\r\nGATE:CMOD.MOD=5", false);
    const TFileReport report = m_Properties.Save(FileName(), "00", "00");
    EXPECT_FALSE(report.Success);
    EXPECT_NE(English(report).find("GATE:IN2.SMS"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(FileName()), "old");
}

TEST_F(StorageSettingsFileTest, FailedWriteLeavesNoTemporaryFile) {
    // A folder under the target's name cannot be replaced by a file.
    std::filesystem::create_directories(m_Folder.Path() / "settings.BRBS" / "inside");
    const TFileReport report = m_Properties.Save(FileName(), "00", "00");
    EXPECT_FALSE(report.Success);
    EXPECT_FALSE(report.Reasons.empty());
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"settings.BRBS"});
    // Save does not create a missing parent folder; it reports failure.
    EXPECT_FALSE(m_Properties.Save(FileName("no folder/settings.BRBS"), "00", "00").Success);
}

} // namespace
