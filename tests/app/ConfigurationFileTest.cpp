/*
 * Checks how TConfigurationFile finds, seeds, reads, saves and sets aside the program's ini file.
 * The tests put real files at the per-user and common names and then look at them both through the
 * class and as raw text. They tell apart three states of the per-user file: missing, readable, and
 * there but unreadable. Reads leave the caller's value alone in the first and last of these, and
 * saves then change nothing on disk.
 */
#include "app/ConfigurationFile.h"

#include "common/CommonMethods.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class ConfigurationFileTest : public ::testing::Test {
protected:
    TConfigurationFile m_Configuration{"remoter"};
    // Starts from a marker text, so a result of "untouched" proves that nothing was assigned, not
    // even the default.
    std::string Load(const std::string& _Section, const std::string& _Key, const std::string& _Default = "") {
        std::string value = "untouched";
        m_Configuration.LoadSettingValue(_Section, _Key, value, _Default);
        return value;
    }
};

TEST_F(ConfigurationFileTest, IsNamedAfterTheExecutableInTheDataFolders) {
    EXPECT_EQ(m_Configuration.FileName(), GetAppdataPath() + "remoter.ini");
    EXPECT_EQ(m_Configuration.CommonFileName(), GetCommonAppdataPath() + "remoter.ini");
}

// With neither a per-user nor a common file there is nothing to seed from, so CheckIniFile leaves
// the file missing and the save after it must not create one.
TEST_F(ConfigurationFileTest, WithoutAFileReadsKeepTheCallersValueAndWritesCreateNothing) {
    m_Configuration.CheckIniFile();
    m_Configuration.SaveSettingValue("TCP", "Server", "relay.example");
    EXPECT_FALSE(m_Configuration.Exists());
    std::string value = "";
    EXPECT_FALSE(m_Configuration.LoadSettingValue("USB", "Auto", value, "True"));
    EXPECT_EQ(value, "") << "the caller's initial value stays, not the default";
}

TEST_F(ConfigurationFileTest, FirstRunSeedsFromTheCommonFileAndKeepsLaterChanges) {
    // The seed carries no Server line, so the Server value read below can only come from the save.
    WriteWholeFile(m_Configuration.CommonFileName(), "[TCP]\nPort=2016\n[UI]\nLanguage=1033\n");
    m_Configuration.CheckIniFile();
    ASSERT_TRUE(m_Configuration.Exists());
    m_Configuration.SaveSettingValue("TCP", "Server", "szerver.hu");
    m_Configuration.SaveSettingValue("UI", "Language", "1038");
    EXPECT_EQ(Load("TCP", "Server"), "szerver.hu");
    // Port was never saved here; it shows that the seed's contents were taken over.
    EXPECT_EQ(Load("TCP", "Port"), "2016");
    EXPECT_EQ(Load("UI", "Language"), "1038");

    m_Configuration.CheckIniFile(); // an existing per-user file is never replaced
    // Seeding again would have lost Server and put Language back to 1033.
    EXPECT_EQ(Load("TCP", "Server"), "szerver.hu");
    // Saves go to the per-user file alone; the common file stays byte for byte as written.
    EXPECT_EQ(ReadWholeFile(m_Configuration.CommonFileName()), "[TCP]\nPort=2016\n[UI]\nLanguage=1033\n");
}

TEST_F(ConfigurationFileTest, ReadsAreCaseInsensitiveUtf8AndFallBackToTheDefault) {
    // The three leading bytes are the UTF-8 byte order mark, which must not hide the first
    // section. Section and key differ in case from the lookups, and only the first equals sign
    // splits a line, so Server reads as a=b.
    WriteWholeFile(m_Configuration.FileName(), "\xEF\xBB\xBF[Tcp]\nSIM=Kapu ő 1\nServer=a=b\n");
    EXPECT_EQ(Load("TCP", "sim"), "Kapu ő 1");
    EXPECT_EQ(Load("TCP", "Server"), "a=b");
    // The file exists now, so a missing key gives the default, and so does a missing section;
    // without a file neither would.
    EXPECT_EQ(Load("TCP", "Port", "2016"), "2016");
    EXPECT_EQ(Load("USB", "Auto", "True"), "True");
}

// Texts typed into the connection page or the recent relays: each saved value reads back as typed, and
// the settings after it are still there.
TEST_F(ConfigurationFileTest, SavedTextsReadBackAsTypedAndKeepTheFollowingSettings) {
    // Quotes, outer spaces and a leading <<< are what ini readers may strip or take as the start
    // of a longer value, which could swallow the lines that follow.
    for (const std::string typed :
         {"\"Kapu\"", "\"\"", "\"", " \"Nyugat\" ", "  padded  ", "<<<END", "a \"b\" c"}) {
        // Written anew for each text, with settings after Server in the same section and in a
        // later one, so that damage to either shows.
        WriteWholeFile(m_Configuration.FileName(),
                       "[TCP]\nServer=old\nPort=2016\nSIM=123\n[UI]\nLanguage=1033\n");
        m_Configuration.SaveSettingValue("TCP", "Server", typed);
        EXPECT_EQ(Load("TCP", "Server"), typed);
        EXPECT_EQ(Load("TCP", "Port"), "2016") << typed;
        EXPECT_EQ(Load("TCP", "SIM"), "123") << typed;
        EXPECT_EQ(Load("UI", "Language"), "1033") << typed;
        // Saving another key writes the file again, so the typed text has to survive a second pass
        // of reading and writing.
        m_Configuration.SaveSettingValue("TCP", "Port", "2017");
        EXPECT_EQ(Load("TCP", "Server"), typed) << "a later save keeps it";
    }
}

TEST_F(ConfigurationFileTest, TheFileIsLookedUpAfreshOnEveryAccess) {
    WriteWholeFile(m_Configuration.FileName(), "[UI]\nLanguage=1033\n");
    EXPECT_EQ(Load("UI", "Language"), "1033");
    // Changed behind the object's back: the same instance must return 1038, which a value kept
    // from the first read would not give.
    WriteWholeFile(m_Configuration.FileName(), "[UI]\nLanguage=1038\n");
    EXPECT_EQ(Load("UI", "Language"), "1038");
    std::filesystem::remove(m_Configuration.FileName());
    m_Configuration.SaveSettingValue("UI", "Language", "1033");
    EXPECT_FALSE(m_Configuration.Exists()) << "deleting the file makes later writes do nothing";
}

TEST_F(ConfigurationFileTest, WorkDirectoryDefaultsToTheDataFolderAndIsSaved) {
    // The file has settings but no work directory, so the data folder is the fallback.
    WriteWholeFile(m_Configuration.FileName(), "[USB]\nAuto=False\n");
    m_Configuration.LoadWorkDirectory();
    EXPECT_EQ(m_Configuration.WorkDirectory(), GetAppdataPath());
    m_Configuration.SetWorkDirectory("/home/telepítő/Mentések");
    EXPECT_EQ(m_Configuration.WorkDirectory(), "/home/telepítő/Mentések");
    // A second instance can know the folder only from disk, which proves that SetWorkDirectory
    // saved it.
    TConfigurationFile again("remoter");
    again.LoadWorkDirectory();
    EXPECT_EQ(again.WorkDirectory(), "/home/telepítő/Mentések");
    EXPECT_EQ(Load("USB", "Auto"), "False");
}

} // namespace

namespace {

// A file that is there but cannot be read is told in one line naming it; no file is no problem.
TEST_F(ConfigurationFileTest, SaysWhyAFileThatIsThereCannotBeRead) {
    const std::string name = m_Configuration.FileName();
    EXPECT_EQ(m_Configuration.ReadProblem(), "");
    WriteWholeFile(name, "[UI]\nLanguage=1038\n");
    EXPECT_EQ(m_Configuration.ReadProblem(), "");
    // The bytes 0xFF and 0xFE cannot occur in UTF-8, so the text is certain to be refused.
    WriteWholeFile(name, "[UI]\nLanguage=\xff\xfe\x80\n");
    EXPECT_EQ(m_Configuration.ReadProblem(), "the configuration file " + name + " is not UTF-8 text");
    std::filesystem::remove(name);
    // A directory under the file's name is there but is no file, and reading a setting through it
    // keeps the caller's value, as a missing file does.
    std::filesystem::create_directories(name);
    EXPECT_EQ(m_Configuration.ReadProblem(), "the configuration file " + name + " is not a file");
    EXPECT_EQ(Load("UI", "Language", "1033"), "untouched");
}

} // namespace

namespace {

// A file that cannot be read is never written over; set aside, it takes a name of its own, a number
// after it keeping an earlier one, and the message names both.
TEST_F(ConfigurationFileTest, ADamagedFileIsNeitherWrittenOverNorLostWhenSetAside) {
    const std::string name = m_Configuration.FileName();
    // remove_all clears a file or a directory, whichever stands at the name.
    std::filesystem::remove_all(name);
    // Nothing to set aside, neither without a file nor, below, with a readable one.
    EXPECT_FALSE(m_Configuration.SetDamagedFileAside());
    WriteWholeFile(name, "[UI]\nLanguage=1038\n");
    EXPECT_FALSE(m_Configuration.SetDamagedFileAside());
    const std::string damaged = "[UI]\nLanguage=\xff\xfe\x80\n";
    WriteWholeFile(name, damaged);
    m_Configuration.SaveSettingValue("TCP", "Server", "relay.example");
    EXPECT_EQ(ReadWholeFile(name), damaged);
    // In the first round .damaged is free; in the second it is taken by the first round's file, so
    // the name gets -2.
    for (const std::string& aside : {name + ".damaged", name + ".damaged-2"}) {
        // The target name is added to the contents, so each file set aside can be told from the
        // other.
        WriteWholeFile(name, damaged + aside);
        const std::optional<TTextMessage> message = m_Configuration.SetDamagedFileAside();
        ASSERT_TRUE(message);
        EXPECT_EQ(*message, (TTextMessage{"TXT_CONFIG_DAMAGED", {name, aside}}));
        EXPECT_EQ(ReadWholeFile(aside), damaged + aside);
        EXPECT_FALSE(m_Configuration.Exists());
    }
    std::filesystem::remove(name + ".damaged");
    std::filesystem::remove(name + ".damaged-2");
}

} // namespace
