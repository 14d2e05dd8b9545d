/*
 * Checks how the text of a language file becomes sections, keys and values, and what the parser
 * rejects. The parameterized suite parses well-formed texts and looks up one value in each. The
 * other tests cover malformed lines, the language's own id and name, and loading from disk, which
 * must accept the same byte order mark and line ends as parsing from memory.
 */
#include "common/LanguageFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

struct TValueCase {
    const char* Name;
    std::string Text;
    const char* Section;
    const char* Key;
    // nullopt means that the key must not be found, while an empty string means that it is there
    // with an empty value.
    std::optional<std::string> Expected;
};

class LanguageFileValueTest : public ::testing::TestWithParam<TValueCase> {};

TEST_P(LanguageFileValueTest, ReadsTheValue) {
    const TValueCase& c = GetParam();
    const auto file = TLanguageFile::Parse(c.Text);
    const auto value = file.Value(c.Section, c.Key);
    // The fatal assertion ends the test on a mismatch, so the expected value is dereferenced below
    // only when there is one.
    ASSERT_EQ(value.has_value(), c.Expected.has_value());
    if (value) {
        EXPECT_EQ(std::string(*value), *c.Expected);
    }
    // Comment lines must not be reported as skipped either, which the case CommentIsNoEntry relies
    // on.
    EXPECT_TRUE(file.SkippedLines().empty());
}

// In the Escapes case the file holds backslashes, not control characters: \n and \t are converted,
// a double backslash becomes one, and the unknown \q and the lone backslash at the end stay as
// they are.
INSTANTIATE_TEST_SUITE_P(
    LanguageFile, LanguageFileValueTest,
    ::testing::Values(
        TValueCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBF[Language]\nID=1033", "Language", "ID", "1033"},
        TValueCase{"SplitAtFirstEquals", "[Constants]\nGateAB=A=B = C", "Constants", "GateAB", "A=B = C"},
        TValueCase{"BlanksTrimmed", "  [ Constants ]  \n \t Yes \t=  Igen  \t", "Constants", "Yes", "Igen"},
        TValueCase{"Escapes", R"([C]
K=a\nb\tc\\n\q\)",
                   "C", "K", "a\nb\tc\\n\\q\\"},
        TValueCase{"NamesIgnoreCase", "[tformMAIN]\nBTNCONNECT.caption=Connect", "TFormMain",
                   "btnConnect.Caption", "Connect"},
        TValueCase{"CrLfLineEnds", "[C]\r\nA=1\r\nB=2\r\n", "C", "A", "1"},
        TValueCase{"LaterDuplicateWins", "[C]\nA=1\n[c]\na=2", "C", "A", "2"},
        TValueCase{"UnknownSectionKept", "[TFormLater]\nlbl.Hint=Tip", "TFormLater", "lbl.Hint", "Tip"},
        TValueCase{"EmptyValueKept", "[C]\nA=", "C", "A", ""},
        TValueCase{"CommentIsNoEntry", "[C]\n;A=1\n  #B=2", "C", "A", std::nullopt},
        TValueCase{"KeyOfOtherSection", "[C]\nA=1\n[D]", "D", "A", std::nullopt},
        TValueCase{"MultibyteText", "[C]\nA=Kérdés ő ű €", "C", "A", "Kérdés ő ű €"}),
    [](const auto& _Info) { return std::string(_Info.param.Name); });

TEST(LanguageFileTest, SkipsMalformedLinesAndReportsTheirNumbers) {
    const std::string text = "orphan=before any section\n" // 1
                             "[Constants]\n"               // 2
                             "no separator\n"              // 3
                             "=no key\n"                   // 4
                             "\n"                          // 5
                             "; comment\n"                 // 6
                             "Yes=Igen\n"                  // 7
                             "Bad=\xC3\x28\n"              // 8: broken UTF-8
                             "Overlong=\xC0\xAF\n"         // 9
                             "[Unclosed\n"                 // 10
                             "Lost=in no section\n"        // 11
                             "[]\n"                        // 12
                             "[TextContainer]\n"           // 13
                             "TXT_ON=Be";                  // 14
    const auto file = TLanguageFile::Parse(text);
    EXPECT_EQ(file.SkippedLines(), (std::vector<std::size_t>{1, 3, 4, 8, 9, 10, 11, 12}));
    EXPECT_EQ(file.Value("Constants", "Yes"), "Igen");
    EXPECT_EQ(file.Value("TextContainer", "TXT_ON"), "Be");
    EXPECT_FALSE(file.Value("Constants", "Bad"));
    EXPECT_FALSE(file.Value("Constants", "Lost"));
}

TEST(LanguageFileTest, IdIsAPositiveDecimalNumberOnly) {
    // The whole value must be a number above zero that fits an int: 12x is not read as 12, and
    // 99999999999 gives no id instead of a wrapped one.
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"ID=1038", 1038},
        {"id =  1033 ", 1033},
        {"ID=abc", std::nullopt},
        {"ID=-1033", std::nullopt},
        {"ID=0", std::nullopt},
        {"ID=12x", std::nullopt},
        {"ID=99999999999", std::nullopt},
        {"Name=Magyar", std::nullopt},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(TLanguageFile::Parse("[Language]\n" + line).Id(), expected) << line;
}

TEST(LanguageFileTest, NameIsEmptyWhenMissing) {
    EXPECT_EQ(TLanguageFile::Parse("[Language]\nName = English ").Name(), "English");
    EXPECT_EQ(TLanguageFile::Parse("[Language]\nID=1").Name(), "");
}

TEST(LanguageFileTest, LoadReadsAFileAndFailsOnAMissingOne) {
    TTempFolder folder;
    WriteWholeFile(folder.Path() / "x.lng", "\xEF\xBB\xBF[Language]\r\nID=7\r\n");
    const auto file = TLanguageFile::Load(folder.Path() / "x.lng");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Id(), 7);
    // A missing file gives an empty result, not an exception.
    EXPECT_FALSE(TLanguageFile::Load(folder.Path() / "missing.lng"));
}

} // namespace
