/*
 * Checks which languages are offered and which one is chosen, from language files in a temporary
 * folder combined with the settings in the configuration file. SetUp scans the folder before each
 * test, so the tests vary only the configuration.
 */
#include "app/LanguageSelection.h"

#include "app/ConfigurationFile.h"
#include "common/LanguageManager.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

class LanguageSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteWholeFile(m_Folder.Path() / "English.lng", "[Language]\nID=1033\nName=English\n");
        WriteWholeFile(m_Folder.Path() / "Hungarian.lng", "[Language]\nID=1038\nName=Magyar\n");
        // This file is scanned like the others, yet 17418 is in neither expected list: it must not
        // be offered for selection.
        WriteWholeFile(m_Folder.Path() / "Builtin.lng", "[Language]\nID=17418\nName=Built-in\n");
        m_Manager.ScanForLangFiles(m_Folder.Path());
    }
    TTempFolder m_Folder;
    TLanguageManager m_Manager;
    TConfigurationFile m_Configuration{"remoter"};
};

TEST_F(LanguageSelectionTest, WithoutAConfigurationFileTheFilesNamesAndHungarianAreUsed) {
    const std::vector<TLanguageEntry> expected = {{1033, "English"}, {1038, "Magyar"}};
    EXPECT_EQ(SelectableLanguages(m_Manager, m_Configuration), expected);
    EXPECT_EQ(ConfiguredLanguageId(m_Configuration), 1038);
}

TEST_F(LanguageSelectionTest, TheConfigurationNamesLanguagesAndChoosesOne) {
    // A name in [Languages] replaces the file's own, so 1033 becomes Angol; the empty one for 1038
    // falls back to Magyar.
    WriteWholeFile(m_Configuration.FileName(), "[Languages]\n1033=Angol\n1038=\n[UI]\nLanguage=1033\n");
    const std::vector<TLanguageEntry> expected = {{1033, "Angol"}, {1038, "Magyar"}};
    EXPECT_EQ(SelectableLanguages(m_Manager, m_Configuration), expected);
    EXPECT_EQ(ConfiguredLanguageId(m_Configuration), 1033);
}

TEST_F(LanguageSelectionTest, AnUnreadableLanguageSettingSelectsHungarian) {
    // "English" is not a numeric ID, so the result is 1038, as with no setting.
    WriteWholeFile(m_Configuration.FileName(), "[UI]\nLanguage=English\n");
    EXPECT_EQ(ConfiguredLanguageId(m_Configuration), 1038);
}

} // namespace
