#include "common/LanguageManager.h"

#include "common/BuiltinTexts.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <span>
#include <sys/stat.h>
#include <thread>

namespace {

// The body follows the [Language] header lines, so it has to open a section of its own for its
// entries.
std::string LanguageText(int _Id, const std::string& _Name, const std::string& _Body = "") {
    return "[Language]\nID=" + std::to_string(_Id) + "\nName=" + _Name + "\n" + _Body;
}

class LanguageManagerTest : public ::testing::Test {
protected:
    TTempFolder m_Folder;
    TLanguageManager m_Manager;

    void Write(const std::string& _RelativePath, const std::string& _Text) const {
        WriteWholeFile(m_Folder.Path() / _RelativePath, _Text);
    }
    // The list is in index order with the default language at index 0, which is why other loops
    // here start at 1 to see the files alone.
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (int i = 0; i < m_Manager.LanguageCount(); ++i)
            ids.push_back(m_Manager.LanguageIds(i));
        return ids;
    }
};

TEST_F(LanguageManagerTest, StartsWithOnlyTheBuiltinLanguage) {
    EXPECT_EQ(Ids(), std::vector<int>{TLanguageManager::BuiltinLanguageId});
    EXPECT_EQ(m_Manager.LanguageId(), TLanguageManager::BuiltinLanguageId);
    EXPECT_EQ(m_Manager.Constant("ConmnectionFailed"), "Kapcsolódás sikertelen.");
    EXPECT_EQ(m_Manager.Text("TXT_UPLOAD_SETTINGS"), "Modubeállítások feltöltése");
    // The built-in language has no translation for this form text, so the lookup gives nothing
    // instead of throwing.
    EXPECT_FALSE(m_Manager.Translation("TFormMain", "btnConnect.Caption"));
}

TEST_F(LanguageManagerTest, WhatTheFileDoesNotTranslateComesFromTheBuiltinTexts) {
    // The file leaves out No and TXT_OFF and holds OK as an empty text, so both reasons for
    // falling back to the built-in texts occur.
    Write("English.lng", LanguageText(1033, "English",
                                      "[Constants]\nYes=Yes\nOK=\n"
                                      "[TextContainer]\nTXT_ON=On\n"
                                      "[TFormMain]\nbtnConnect.Caption=Connect\nlblEmpty.Caption=\n"));
    ASSERT_EQ(m_Manager.ScanForLangFiles(m_Folder.Path()), 1);
    m_Manager.SetLanguageId(1033);

    EXPECT_EQ(m_Manager.LanguageId(), 1033);
    EXPECT_EQ(m_Manager.Constant("Yes"), "Yes");
    EXPECT_EQ(m_Manager.Constant("No"), "Nem");
    EXPECT_EQ(m_Manager.Constant("OK"), "Rendben") << "an empty text counts as untranslated";
    EXPECT_EQ(m_Manager.Text("TXT_ON"), "On");
    EXPECT_EQ(m_Manager.Text("TXT_OFF"), "Ki");
    EXPECT_EQ(m_Manager.Translation("TFormMain", "btnConnect.Caption"), "Connect");
    // Form texts have no built-in counterpart here: an empty, a missing and a foreign-form entry
    // each give no value.
    EXPECT_FALSE(m_Manager.Translation("TFormMain", "lblEmpty.Caption"));
    EXPECT_FALSE(m_Manager.Translation("TFormMain", "btnOther.Caption"));
    EXPECT_FALSE(m_Manager.Translation("TFormPW", "btnConnect.Caption"));
}

TEST_F(LanguageManagerTest, NamesAreMatchedWithoutRegardToLetterCase) {
    Write("English.lng",
          LanguageText(1033, "English",
                       "[CONSTANTS]\nconmnectionfailed=Connection failed.\n"
                       "[textcontainer]\ntxt_on=On\n[tformmain]\nBTNCONNECT.CAPTION=Connect\n"));
    m_Manager.ScanForLangFiles(m_Folder.Path());
    m_Manager.SetLanguageId(1033);
    for (const char* name : {"ConmnectionFailed", "CONMNECTIONFAILED", "conmnectionFailed"})
        EXPECT_EQ(m_Manager.Constant(name), "Connection failed.") << name;
    // This name is not in the file, so the built-in table has to be searched without regard to
    // letter case as well.
    EXPECT_EQ(m_Manager.Constant("rssivalue4"), "Amazing");
    EXPECT_EQ(m_Manager.Text("Txt_On"), "On");
    EXPECT_EQ(m_Manager.Translation("TFormMain", "btnConnect.Caption"), "Connect");
}

TEST_F(LanguageManagerTest, AnUnknownNameThrowsAnErrorThatNamesIt) {
    // A name that only a file has is no less unknown.
    Write("English.lng",
          LanguageText(1033, "English", "[Constants]\nMaybe=Maybe\n[TextContainer]\nTXT_X=X\n"));
    m_Manager.ScanForLangFiles(m_Folder.Path());
    m_Manager.SetLanguageId(1033);
    // The built-in tables decide which names exist. ConnectionFailed is unknown because the table
    // spells it ConmnectionFailed, and Yes is unknown to Text because it belongs to the constants.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"ConnectionFailed", [&] { (void)m_Manager.Constant("ConnectionFailed"); }},
        {"Maybe", [&] { (void)m_Manager.Constant("Maybe"); }},
        {"RssiValue5", [&] { (void)m_Manager.Constant("RssiValue5"); }},
        {"TXT_X", [&] { (void)m_Manager.Text("TXT_X"); }},
        {"Yes", [&] { (void)m_Manager.Text("Yes"); }},
    };
    for (const auto& [name, lookUp] : cases) {
        try {
            lookUp();
            ADD_FAILURE() << name << " was found";
        } catch (const ELanguageError& _Error) {
            // The name is searched together with its quotes, so a longer name that merely contains
            // it does not pass.
            EXPECT_NE(std::string(_Error.what()).find('"' + name + '"'), std::string::npos) << _Error.what();
        }
    }
}

TEST_F(LanguageManagerTest, AFileWithTheBuiltinIdIsNotRegistered) {
    Write("Fake.lng", LanguageText(TLanguageManager::BuiltinLanguageId, "Fake", "[Constants]\nYes=Hacked\n"));
    // The file is left out of the count and its texts are dropped, so a file cannot replace the
    // built-in texts by taking their id.
    EXPECT_EQ(m_Manager.ScanForLangFiles(m_Folder.Path()), 0);
    m_Manager.SetLanguageId(TLanguageManager::BuiltinLanguageId);
    EXPECT_EQ(Ids(), std::vector<int>{TLanguageManager::BuiltinLanguageId});
    EXPECT_EQ(m_Manager.Constant("Yes"), "Igen");
}

TEST_F(LanguageManagerTest, AnIdThatNoFileHasSelectsTheDefaultLanguage) {
    Write("English.lng", LanguageText(1033, "English", "[Constants]\nYes=Yes\n"));
    m_Manager.ScanForLangFiles(m_Folder.Path());
    m_Manager.SetLanguageId(1033);
    // English is selected at this point, so the test tells falling back to the default apart from
    // leaving the selection as it was.
    m_Manager.SetLanguageId(TLanguageManager::PreselectedLanguageId);
    EXPECT_EQ(m_Manager.LanguageId(), TLanguageManager::BuiltinLanguageId);
    EXPECT_EQ(m_Manager.Constant("Yes"), "Igen");
}

TEST_F(LanguageManagerTest, ListsTheDefaultFirstThenTheFilesInNameOrderEachIdOnce) {
    Write("b.lng", LanguageText(1031, "Deutsch"));
    Write("a.lng", LanguageText(1033, "English"));
    Write("c.lng", LanguageText(1033, "English again"));
    Write("d.lng", "[Language]\nName=No id\n");
    Write("e.lng", "[Language]\nID=1045\n");
    // Of five files three count: c.lng repeats the id 1033 that a.lng has already taken, and d.lng
    // has no id. The order follows the file names, so 1033 from a.lng comes before 1031 from
    // b.lng.
    EXPECT_EQ(m_Manager.ScanForLangFiles(m_Folder.Path()), 3);
    EXPECT_EQ(Ids(), (std::vector<int>{TLanguageManager::BuiltinLanguageId, 1033, 1031, 1045}));
    EXPECT_EQ(m_Manager.LanguageNames(1), "English");
    EXPECT_EQ(m_Manager.LanguageNames(2), "Deutsch");
    EXPECT_EQ(m_Manager.LanguageNames(3), "e") << "without a name the file's name stands in";
    // Four languages are listed, so 3 is the last valid index; one past it and a negative one must
    // both throw.
    EXPECT_THROW((void)m_Manager.LanguageIds(4), std::out_of_range);
    EXPECT_THROW((void)m_Manager.LanguageNames(-1), std::out_of_range);
}

// Each file the scan does not register is kept with its reason; one that is no regular file is never
// opened, so a pipe does not hold the scan up.
TEST_F(LanguageManagerTest, EveryFileSkippedIsKeptWithItsReason) {
    Write("a.lng", LanguageText(1033, "English"));
    Write("b.lng", LanguageText(1033, "English again"));
    Write("c.lng", "[Language]\nName=No id\n");
    Write("d.lng", LanguageText(TLanguageManager::BuiltinLanguageId, "Fake"));
    std::filesystem::create_directory(m_Folder.Path() / "e.lng");
    ASSERT_EQ(mkfifo((m_Folder.Path() / "f.lng").c_str(), 0600), 0);
    EXPECT_EQ(m_Manager.ScanForLangFiles(m_Folder.Path()), 1);
    std::vector<std::pair<std::string, std::string>> skipped;
    for (const TSkippedLanguageFile& file : m_Manager.SkippedFiles()) {
        skipped.emplace_back(file.Path.filename().string(), file.Reason);
    }
    EXPECT_EQ(skipped, (std::vector<std::pair<std::string, std::string>>{
                           {"b.lng", "language id 1033 is already registered"},
                           {"c.lng", "no valid ID in [Language]"},
                           {"d.lng", "language id 17418 is the built-in language's"},
                           {"e.lng", "not a regular file"},
                           {"f.lng", "not a regular file"},
                       }));
}

TEST_F(LanguageManagerTest, ScanningMatchesTheMaskInTheFolderOnlyUnlessRecursive) {
    Write("a.lng", LanguageText(1, "a"));
    Write("ab.LNG", LanguageText(2, "ab"));
    Write("English.lng", LanguageText(3, "English"));
    Write("notes.txt", LanguageText(4, "txt"));
    Write("old.lng.bak", LanguageText(5, "bak"));
    Write("sub/deep.lng", LanguageText(6, "deep"));
    Write("folder.lng/inner.lng", LanguageText(7, "inner"));
    // The mask has to fit the whole name, without regard to letter case: *.lng takes ab.LNG but
    // not old.lng.bak. A ? stands for exactly one character, so a?*.lng leaves out a.lng. The
    // directory folder.lng is not a file itself, and its inner.lng, id 7, turns up only in the
    // recursive scan.
    const std::vector<std::tuple<std::string, bool, std::vector<int>>> cases = {
        {"*.lng", false, {1, 2, 3}},      {"?.lng", false, {1}},         {"eng*", false, {3}},
        {"*b*", false, {2, 5}},           {"*", false, {1, 2, 3, 4, 5}}, {"a?*.lng", false, {2}},
        {"*.lng", true, {1, 2, 3, 6, 7}},
    };
    for (const auto& [mask, recursive, expected] : cases) {
        // Each case needs a fresh manager, because ids registered by an earlier case would be
        // duplicates and lower the count.
        TLanguageManager manager;
        EXPECT_EQ(manager.ScanForLangFiles(m_Folder.Path(), mask, recursive),
                  static_cast<int>(expected.size()))
            << mask;
        std::vector<int> ids;
        for (int i = 1; i < manager.LanguageCount(); ++i)
            ids.push_back(manager.LanguageIds(i));
        // The scan order follows names, not ids, so the list is sorted before it is compared with
        // the ascending expectation.
        std::ranges::sort(ids);
        EXPECT_EQ(ids, expected) << mask << (recursive ? " recursive" : "");
    }
}

TEST_F(LanguageManagerTest, AMissingFolderRegistersNothing) {
    EXPECT_EQ(m_Manager.ScanForLangFiles(m_Folder.Path() / "Localization"), 0);
    EXPECT_EQ(m_Manager.LanguageCount(), 1);
}

TEST_F(LanguageManagerTest, TheDefaultIdCanMoveButNotOntoAFilesId) {
    Write("English.lng", LanguageText(1033, "English"));
    m_Manager.ScanForLangFiles(m_Folder.Path());
    m_Manager.SetDefaultLanguageId(9);
    EXPECT_EQ(m_Manager.DefaultLanguageId(), 9);
    // The entry at index 0 takes the new id; it does not stay listed under the old one.
    EXPECT_EQ(Ids(), (std::vector<int>{9, 1033}));
    m_Manager.SetLanguageId(12345);
    EXPECT_EQ(m_Manager.LanguageId(), 9);
    EXPECT_THROW(m_Manager.SetDefaultLanguageId(1033), ELanguageError);
    // The refused change must leave the earlier default in place.
    EXPECT_EQ(m_Manager.DefaultLanguageId(), 9);
}

TEST_F(LanguageManagerTest, ReadersSeeOneWholeLanguageWhileTheLanguageChanges) {
    Write("English.lng", LanguageText(1033, "English", "[Constants]\nYes=Yes\n"));
    m_Manager.ScanForLangFiles(m_Folder.Path());
    std::atomic<bool> stop{false};
    // The readers count wrong texts and the main thread checks the sum once after they have ended.
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            while (!stop) {
                const std::string text = m_Manager.Constant("yes");
                // The comparison binds tighter than the conditional, so a text that is neither of
                // the two adds 1. An empty or mixed text would be counted here.
                wrong += text != "Igen" && text != "Yes" ? 1 : 0;
            }
        });
    for (int i = 0; i < 2000; ++i)
        m_Manager.SetLanguageId(i % 2 == 0 ? 1033 : TLanguageManager::BuiltinLanguageId);
    stop = true;
    // The threads use the locals of the test by reference, so they must be joined before it
    // returns.
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
}

// The shipped language files must translate everything the program asks for.
class LanguageShippedFileTest : public ::testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(LanguageShippedFileTest, IsCompleteAndWellFormed) {
    const auto [fileName, id] = GetParam();
    const auto file = TLanguageFile::Load(std::filesystem::path(REMOTER_SOURCE_LOCALIZATION_DIR) / fileName);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Id(), id);
    EXPECT_FALSE(file->Name().empty());
    EXPECT_TRUE(file->SkippedLines().empty());
    // Each section is paired with its built-in table, and the loop walks the table, so a name that
    // the file lacks is found while extra entries in the file go unnoticed.
    const std::vector<std::pair<std::string_view, std::span<const TBuiltinText>>> tables = {
        {TLanguageFile::ConstantsSection, TBuiltinTexts::Constants()},
        {TLanguageFile::TextContainerSection, TBuiltinTexts::TextContainer()},
    };
    for (const auto& [section, table] : tables) {
        for (const TBuiltinText& builtin : table) {
            const auto text = file->Value(section, builtin.Name);
            // An empty text is refused too, since the manager would treat it as untranslated and
            // show the built-in text instead.
            ASSERT_TRUE(text && !text->empty()) << fileName << " lacks " << builtin.Name;
            const bool placeholder = builtin.Text.find("%s") != std::string_view::npos;
            // The file's text must have a %s exactly when the built-in one has, as a formatted
            // value would otherwise have no place or an unfilled one. The number of placeholders
            // is not compared.
            EXPECT_EQ(text->find("%s") != std::string_view::npos, placeholder) << builtin.Name;
            if (id == TLanguageManager::PreselectedLanguageId) {
                EXPECT_EQ(*text, builtin.Text) << "the Hungarian file holds the built-in texts";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LanguageShipped, LanguageShippedFileTest,
                         ::testing::Values(std::pair{"Hungarian.lng", 1038}, std::pair{"English.lng", 1033}),
                         [](const auto& _Info) {
                             // Test names may not contain a dot, so Hungarian.lng is shown as
                             // Hungarian.
                             return std::filesystem::path(_Info.param.first).stem().string();
                         });

TEST(LanguageShippedFilesTest, BothAreRegisteredFromTheFolder) {
    TLanguageManager manager;
    // The Hungarian file counts as well: its id 1038 differs from the built-in one, although it
    // holds the same texts.
    EXPECT_EQ(manager.ScanForLangFiles(REMOTER_SOURCE_LOCALIZATION_DIR), 2);
    std::set<int> ids;
    for (int i = 1; i < manager.LanguageCount(); ++i)
        ids.insert(manager.LanguageIds(i));
    EXPECT_EQ(ids, (std::set<int>{1033, 1038}));
    manager.SetLanguageId(1033);
    EXPECT_EQ(manager.Constant("Yes"), "Yes");
    EXPECT_EQ(manager.Text("TXT_CMODE1_LINE2"),
              "The opening pulse is driven by Output1 for gate \"A\" and by Output2 for gate \"B\"");
}

} // namespace
