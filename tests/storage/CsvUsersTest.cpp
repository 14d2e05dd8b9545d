#include "storage/CsvUsers.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

std::vector<TImportRow> Read(const std::string& _Bytes) {
    std::vector<TImportRow> rows;
    EXPECT_TRUE(ReadCsvUsers(_Bytes, rows).Success);
    return rows;
}

std::string Utf16Le(const std::u16string& _Text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : _Text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

TEST(UsersCsvImportTest, LineNFillsRowNMinusOneWhateverItsIndexSays) {
    const auto rows = Read("\xEF\xBB\xBFSorsz\xC3\xA1m;...\r\n"
                           "7;06201;Anna;A;;X;Kati\r\n"
                           "3;+36301234567;Béla;A+B;X;;Recorder\r\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Name, "Anna");
    EXPECT_EQ(rows[0].PhoneNumber, "06201");
    EXPECT_EQ(rows[0].GateOpt, 0);
    EXPECT_FALSE(rows[0].Master);
    EXPECT_TRUE(rows[0].AllTime);
    EXPECT_EQ(rows[0].Recorder, "Kati");
    EXPECT_EQ(rows[1].Name, "Béla");
    EXPECT_TRUE(rows[1].Master);
    EXPECT_FALSE(rows[1].AllTime);
    EXPECT_EQ(rows[1].GateOpt, 2);
    EXPECT_EQ(rows[1].Recorder, "Recorder");
}

TEST(UsersCsvImportTest, FieldsAreReadAsTheImportRulesSay) {
    struct TCase {
        std::string Line;
        TImportRow Expected;
    };
    const std::vector<TCase> cases = {
        {"\"2\",\"0630\",\"Kiss Anna\",\"b\",\"X\",\"X\",\"R\"", {"0630", "Kiss Anna", "R", true, true, 1}},
        {"2\t0630\tNagy\ta+b\tx\t\t", {"0630", "Nagy", "", false, false, 2}},
        {"1;0620", {"0620", "", "", false, false, std::nullopt}},
        {"1;0620;Olga;C;X", {"0620", "Olga", "", true, false, 0}},
        {"1;0620;Olga;;X", {"0620", "Olga", "", true, false, 0}},
        {"", {"", "", "", false, false, std::nullopt}},
        {"1;\"06\"\"20\";Ol\"ga", {"0620", "Olga", "", false, false, std::nullopt}},
    };
    for (const TCase& c : cases) {
        const auto rows = Read("header\r\n" + c.Line + "\r\n");
        ASSERT_EQ(rows.size(), 1u) << c.Line;
        EXPECT_EQ(rows[0].PhoneNumber, c.Expected.PhoneNumber) << c.Line;
        EXPECT_EQ(rows[0].Name, c.Expected.Name) << c.Line;
        EXPECT_EQ(rows[0].Recorder, c.Expected.Recorder) << c.Line;
        EXPECT_EQ(rows[0].Master, c.Expected.Master) << c.Line;
        EXPECT_EQ(rows[0].AllTime, c.Expected.AllTime) << c.Line;
        EXPECT_EQ(rows[0].GateOpt, c.Expected.GateOpt) << c.Line;
    }
}

TEST(UsersCsvImportTest, TheByteOrderMarkSelectsTheEncoding) {
    struct TCase {
        std::string Bytes;
        std::string Name;
    };
    const std::vector<TCase> cases = {
        {"h\r\n1;1;Kov\xC3\xA1"
         "cs\r\n",
         "Kovács"},
        {"\xEF\xBB\xBFh\r\n1;1;Kov\xC3\xA1"
         "cs\r\n",
         "Kovács"},
        {"h\r\n1;1;Kov\xE1"
         "cs\r\n",
         "Kovács"},
        {Utf16Le(u"h\r\n1\t1\tKovács \U0001F600\r\n"), "Kovács \U0001F600"},
        {"\xFE\xFF" + std::string("\0h\0\n\0"
                                  "1\0;\0"
                                  "1\0;\x01\x51",
                                  14),
         "ő"},
    };
    for (const TCase& c : cases) {
        const auto rows = Read(c.Bytes);
        ASSERT_EQ(rows.size(), 1u) << c.Name;
        EXPECT_EQ(rows[0].Name, c.Name);
    }
}

TEST(UsersCsvImportTest, LinesBeyondTheRowsAreSkipped) {
    std::string text = "header\n";
    for (int i = 0; i < 1030; ++i) {
        text += std::to_string(i) + ";1;u" + std::to_string(i) + "\n";
    }
    std::vector<TImportRow> rows;
    const TFileReport report = ReadCsvUsers(text, rows);
    ASSERT_EQ(rows.size(), 1024u);
    EXPECT_EQ(rows.back().Name, "u1023");
    EXPECT_EQ(report.SkippedCount, 6u);
    EXPECT_EQ(report.SkippedLines.front().Line, 1026u);
}

TEST(UsersCsvImportTest, FileThatCannotBeReadGivesNoRows) {
    TTempFolder folder;
    std::vector<TImportRow> rows(3);
    const TFileReport report = LoadCsvUsers((folder.Path() / "absent.csv").string(), rows);
    EXPECT_FALSE(report.Success);
    EXPECT_TRUE(rows.empty());
}

} // namespace
