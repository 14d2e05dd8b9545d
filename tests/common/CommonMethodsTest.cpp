#include "common/CommonMethods.h"

#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

struct TSplitCase {
    const char* Name;
    std::string Text;
    std::vector<std::string> Pieces;
};

class SplitTest : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(SplitTest, CutsAtTheDelimiterOnly) {
    // The leftover entry shows that Split replaces the content of the vector: empty text must
    // leave it empty.
    std::vector<std::string> pieces = {"left over from before"};
    Split(';', GetParam().Text, pieces);
    EXPECT_EQ(pieces, GetParam().Pieces);
}

// Each delimiter outside quotes adds a piece, so ";" gives two empty ones. Inside quotes it is
// plain text, and a missing closing quote extends the piece to the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTest,
    ::testing::Values(TSplitCase{"EmptyPiecesKept", "a;;b;", {"a", "", "b", ""}},
                      TSplitCase{"EmptyTextGivesNothing", "", {}}, TSplitCase{"LoneDelimiter", ";", {"", ""}},
                      TSplitCase{"BlanksKept", " a b ; c", {" a b ", " c"}},
                      TSplitCase{"QuotedDelimiter", "\"x;y\";z", {"x;y", "z"}},
                      TSplitCase{"DoubledQuote", "\"say \"\"hi\"\"\";", {"say \"hi\"", ""}},
                      TSplitCase{"UnterminatedQuote", "a;\"unterminated;b", {"a", "unterminated;b"}},
                      TSplitCase{"MultibyteText", "Kovács Ödön;+3630", {"Kovács Ödön", "+3630"}}),
    [](const auto& _Info) { return std::string(_Info.param.Name); });

struct TPosCase {
    const char* Name;
    std::string SubText;
    std::string Text;
    int Position;
};

class PosOfTest : public ::testing::TestWithParam<TPosCase> {};

TEST_P(PosOfTest, CountsBytesFromOne) {
    EXPECT_EQ(PosOf(GetParam().SubText, GetParam().Text), GetParam().Position);
}

// Zero means not found, also for an empty SubText. "á" takes two bytes in UTF-8, so "c" in "ác" is
// at 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, PosOfTest,
    ::testing::Values(TPosCase{"FirstOfTwo", "b", "abcb", 2}, TPosCase{"WholeText", "abc", "abc", 1},
                      TPosCase{"EmptySubText", "", "abc", 0}, TPosCase{"EmptyText", "a", "", 0},
                      TPosCase{"LongerThanText", "abcd", "abc", 0}, TPosCase{"Absent", "x", "abc", 0},
                      TPosCase{"AfterMultibyte", "c", "ác", 3}, TPosCase{"MultibyteSubText", "ő", "aőő", 2}),
    [](const auto& _Info) { return std::string(_Info.param.Name); });

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_DIRS", "HOME"}) {
            const char* value = std::getenv(name);
            // An unset variable is kept as nullopt, apart from one set to an empty string, so that
            // TearDown can unset it again.
            m_Saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : m_Saved) {
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        }
    }
    TTempFolder m_Folder;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_Saved;
};

TEST_F(DataFolderTest, PerUserFolderFollowsXdgDataHomeAndIsCreated) {
    setenv("XDG_DATA_HOME", (m_Folder.Path() / "data").c_str(), 1);
    const std::string path = GetAppdataPath();
    EXPECT_EQ(path, (m_Folder.Path() / "data").string() + "/ORVA/Brenlo BASE/");
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(DataFolderTest, PerUserFolderDefaultsBelowHome) {
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", m_Folder.Path().c_str(), 1);
    EXPECT_EQ(GetAppdataPath(), m_Folder.Folder() + ".local/share/ORVA/Brenlo BASE/");
}

TEST_F(DataFolderTest, CommonFolderIsTheFirstConfigDirectory) {
    // The variable is a list separated by colons, and the result must lie below its first entry.
    setenv("XDG_CONFIG_DIRS", (m_Folder.Folder() + "first:/second").c_str(), 1);
    const std::string path = GetCommonAppdataPath();
    EXPECT_EQ(path, m_Folder.Folder() + "first/ORVA/Brenlo BASE/");
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// The tests run from the build folder, which holds the seed where an installation under a prefix does.
TEST_F(DataFolderTest, WithoutConfigDirectoriesTheCommonFolderIsBelowTheExecutablesPrefix) {
    unsetenv("XDG_CONFIG_DIRS");
    const std::filesystem::path prefix =
        (std::filesystem::path(GetExecutableFolder()) / "..").lexically_normal();
    const std::string path = GetCommonAppdataPath();
    EXPECT_EQ(path, (prefix / "etc" / "xdg").string() + "/ORVA/Brenlo BASE/");
    EXPECT_TRUE(std::filesystem::is_regular_file(path + "remoter.ini")) << path;
    setenv("XDG_CONFIG_DIRS", "", 1);
    EXPECT_EQ(GetCommonAppdataPath(), path) << "an empty variable is no folder";
}

TEST_F(DataFolderTest, ARunFromTheBuildFolderIsNotInstalledAndNamesTheSourceTreesFiles) {
    EXPECT_EQ(GetInstallationPrefix(), "");
    EXPECT_EQ(GetUdevRuleName(), "packaging/udev/70-remoter.rules");
    EXPECT_EQ(GetReadmeName(), "the README");
}

TEST_F(DataFolderTest, AFolderThatCannotBeCreatedIsStillReturned) {
    // No directory can be created below a regular file, so the creation fails whatever rights the
    // user running the test has.
    WriteWholeFile(m_Folder.Path() / "blocked", "not a folder");
    setenv("XDG_DATA_HOME", (m_Folder.Path() / "blocked").c_str(), 1);
    EXPECT_EQ(GetAppdataPath(), (m_Folder.Path() / "blocked").string() + "/ORVA/Brenlo BASE/");
}

TEST(FileVersionTest, OwnVersionForTheEmptyNameOnly) {
    EXPECT_EQ(GetFileVersion(""), "5.0.3.897");
    EXPECT_EQ(GetFileVersion(GetExecutablePath()), "");
}

} // namespace
