/*
 * Checks which languages can be chosen and which one a start uses. The fixture scans a folder of
 * small language files into the manager; the tests then vary the configuration file and the system
 * locale text. SelectableLanguages joins the scanned files with names from the configuration,
 * while ConfiguredLanguageId works from the configuration and the locale alone.
 */
#include "app/LanguageSelection.h"

#include "app/ConfigurationFile.h"
#include "common/LanguageManager.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class LanguageSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteWholeFile(m_Folder.Path() / "English.lng", "[Language]\nID=1033\nName=English\n");
        WriteWholeFile(m_Folder.Path() / "Hungarian.lng", "[Language]\nID=1038\nName=Magyar\n");
        // Scanned like the others, yet the expected lists below leave it out.
        WriteWholeFile(m_Folder.Path() / "Builtin.lng", "[Language]\nID=17418\nName=Built-in\n");
        m_Manager.ScanForLangFiles(m_Folder.Path());
    }
    TTempFolder m_Folder;
    TLanguageManager m_Manager;
    TConfigurationFile m_Configuration{"remoter"};
};

TEST_F(LanguageSelectionTest, WithoutAConfigurationFileTheFilesNamesAndTheSystemsLanguageAreUsed) {
    const std::vector<TLanguageEntry> expected = {{1033, "English"}, {1038, "Magyar"}};
    EXPECT_EQ(SelectableLanguages(m_Manager, m_Configuration), expected);
    EXPECT_EQ(ConfiguredLanguageId(m_Configuration, "hu_HU.UTF-8"), 1038);
    // A locale that is neither Hungarian nor English falls to English, 1033.
    EXPECT_EQ(ConfiguredLanguageId(m_Configuration, "de_DE.UTF-8"), 1033);
}

TEST_F(LanguageSelectionTest, OnAFirstRunTheSystemLanguageDecidesAndASavedChoiceWinsOverIt) {
    struct TCase {
        const char* Configuration; // nullptr: no file
        const char* System;
        int Expected;
    };
    // The language part must be hu as a whole, in either case and with or without a region:
    // HU_hu@euro gives 1038, hup and hr_HR give 1033. A saved number beats the locale both ways.
    const std::vector<TCase> cases = {
        {nullptr, "hu_HU.UTF-8", 1038},
        {nullptr, "hu", 1038},
        {nullptr, "hu-HU", 1038},
        {nullptr, "HU_hu@euro", 1038},
        {nullptr, "en_US.UTF-8", 1033},
        {nullptr, "C", 1033},
        {nullptr, "", 1033},
        {nullptr, "hr_HR", 1033},
        {nullptr, "hup", 1033},
        {"[USB]\nAuto=True\n", "de_AT", 1033},          // the seed's sections, no language
        {"[UI]\nLanguage=\n", "hu_HU", 1038},           // an empty value is none
        {"[UI]\nLanguage=1038\n", "en_GB.UTF-8", 1038}, // chosen before
        {"[UI]\nLanguage=1033\n", "hu_HU.UTF-8", 1033},
    };
    for (const TCase& test : cases) {
        // Each case starts without a file, or the previous case's setting would decide instead of
        // the locale.
        std::filesystem::remove(m_Configuration.FileName());
        if (test.Configuration) {
            WriteWholeFile(m_Configuration.FileName(), test.Configuration);
        }
        EXPECT_EQ(ConfiguredLanguageId(m_Configuration, test.System), test.Expected)
            << (test.Configuration ? test.Configuration : "no file") << " / " << test.System;
    }
    std::filesystem::remove(m_Configuration.FileName());
}

TEST_F(LanguageSelectionTest, TheConfigurationNamesLanguagesAndChoosesOne) {
    // A name in the configuration replaces the file's own, so 1033 becomes Angol; the empty one
    // for 1038 does not, and Magyar stays.
    WriteWholeFile(m_Configuration.FileName(), "[Languages]\n1033=Angol\n1038=\n[UI]\nLanguage=1033\n");
    const std::vector<TLanguageEntry> expected = {{1033, "Angol"}, {1038, "Magyar"}};
    EXPECT_EQ(SelectableLanguages(m_Manager, m_Configuration), expected);
    EXPECT_EQ(ConfiguredLanguageId(m_Configuration, "hu_HU.UTF-8"), 1033);
}

TEST_F(LanguageSelectionTest, AnUnreadableLanguageSettingSelectsHungarian) {
    // A value that is no number is not treated as unset: the English locale would then give 1033,
    // but 1038 is expected.
    WriteWholeFile(m_Configuration.FileName(), "[UI]\nLanguage=English\n");
    EXPECT_EQ(ConfiguredLanguageId(m_Configuration, "en_US.UTF-8"), 1038);
}

} // namespace
