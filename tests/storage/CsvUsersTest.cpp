#include "storage/CsvUsers.h"

#include "storage/CsvRecords.h"
#include "support/EnglishTexts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// For input that must be accepted as a whole. Skipped records also count as success and are not
// looked at here, so a test that cares about them calls ReadCsvUsers itself and checks the report.
std::vector<TImportRow> Read(const std::string& _Bytes) {
    std::vector<TImportRow> rows;
    EXPECT_TRUE(ReadCsvUsers(_Bytes, rows).Success);
    return rows;
}

// The mark FF FE comes first, then each unit with its low byte in front: U+0151 gives 51 01. A
// character beyond U+FFFF is already two units in the argument and is written as that surrogate
// pair.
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
    EXPECT_EQ(rows[0].User.Name, "Anna");
    EXPECT_EQ(rows[0].User.PhoneNumber, "06201");
    EXPECT_EQ(rows[0].User.Gate, gA);
    EXPECT_FALSE(rows[0].User.Master);
    EXPECT_TRUE(rows[0].User.AllTime);
    EXPECT_EQ(rows[0].User.Recorder, "Kati");
    EXPECT_EQ(rows[1].User.Name, "Béla");
    EXPECT_TRUE(rows[1].User.Master);
    EXPECT_FALSE(rows[1].User.AllTime);
    EXPECT_EQ(rows[1].User.Gate, gAB);
    EXPECT_EQ(rows[1].User.Recorder, "Recorder");
}

TEST(UsersCsvImportTest, FieldsAreReadAsTheImportRulesSay) {
    struct TExpected {
        std::string PhoneNumber, Name, Recorder;
        bool Master, AllTime;
        TGate Gate;
    };
    struct TCase {
        std::string Line;
        TExpected Expected;
    };
    const std::vector<TCase> cases = {
        {"\"2\",\"0630\",\"Kiss Anna\",\"b\",\"X\",\"X\",\"R\"", {"0630", "Kiss Anna", "R", true, true, gB}},
        {"2\t0630\tNagy\ta+b\t\t\t", {"0630", "Nagy", "", false, false, gAB}},
        {"1;0620;Olga", {"0620", "Olga", "", false, false, gNone}},
        {"1;0620;Olga;;X", {"0620", "Olga", "", true, false, gNone}},
        {"", {"", "", "", false, false, gNone}},
        {"1;\"Kiss, Anna\";\"Kiss; Anna\"", {"Kiss, Anna", "Kiss; Anna", "", false, false, gNone}},
        {"1;0620;\"Ol\"\"ga\"\"\";A;;;\"\"", {"0620", "Ol\"ga\"", "", false, false, gA}},
        {"1;06\"20;Ol\"ga", {"06\"20", "Ol\"ga", "", false, false, gNone}},
        {"1,0620,\"Anna\r\nKiss\",B,,X,\"R\tS\"", {"0620", "Anna\r\nKiss", "R\tS", false, true, gB}},
        {"1;0620;Olga;A;;;Rec;;", {"0620", "Olga", "Rec", false, false, gA}},
    };
    for (const TCase& c : cases) {
        const auto rows = Read("header\r\n" + c.Line + "\r\n");
        ASSERT_EQ(rows.size(), 1u) << c.Line;
        EXPECT_EQ(rows[0].User.PhoneNumber, c.Expected.PhoneNumber) << c.Line;
        EXPECT_EQ(rows[0].User.Name, c.Expected.Name) << c.Line;
        EXPECT_EQ(rows[0].User.Recorder, c.Expected.Recorder) << c.Line;
        EXPECT_EQ(rows[0].User.Master, c.Expected.Master) << c.Line;
        EXPECT_EQ(rows[0].User.AllTime, c.Expected.AllTime) << c.Line;
        EXPECT_EQ(rows[0].User.Gate, c.Expected.Gate) << c.Line;
    }
}

// Each bad record is reported on the physical line where it begins and leaves its row empty; the rows
// after it are read.
TEST(UsersCsvImportTest, RecordsThatCannotBeReadAreSkippedByTheirLine) {
    struct TCase {
        std::string Record;
        std::string Reason;
    };
    const std::vector<TCase> cases = {
        {"1;0620", "2 field(s)"},
        {"1;0620;Olga;C;X", "gate"},
        {"1;0620;Olga;A;x", "Master"},
        {"1;0620;Olga;A;;yes", "24h"},
        {"1;0620;Olga;A;X ", "Master"},
        {"1;\"0620\"9;Olga", "followed by more text"},
        // Text after the recorder, a column of its own or a name cut at its comma, would be lost.
        {"1;0620;Olga;A;;;Rec;extra", "8 fields"},
        {"1,0620,Kiss, Anna,A,X,,Rec", "8 fields"},
    };
    for (const TCase& c : cases) {
        std::vector<TImportRow> rows;
        const TFileReport report =
            ReadCsvUsers("h\r\n1;\"Anna\r\n\r\nKiss\";Anna\r\n" + c.Record + "\r\n3;0630;Bea\r\n", rows);
        EXPECT_TRUE(report.Success) << c.Record;
        ASSERT_EQ(report.SkippedLines.size(), 1u) << c.Record;
        EXPECT_EQ(report.SkippedLines[0].Line, 5u) << c.Record;
        EXPECT_NE(English(report.SkippedLines[0].Reason).find(c.Reason), std::string::npos)
            << c.Record << ": " << English(report.SkippedLines[0].Reason);
        ASSERT_EQ(rows.size(), 3u) << c.Record;
        EXPECT_EQ(rows[0].User.PhoneNumber, "Anna\r\n\r\nKiss");
        EXPECT_EQ(rows[1].User.Name, "") << c.Record;
        EXPECT_EQ(rows[1].User.PhoneNumber, "") << c.Record;
        EXPECT_EQ(rows[2].User.Name, "Bea") << c.Record;
    }
}

TEST(UsersCsvImportTest, QuoteLeftOpenIsReportedWhereItsRecordBegins) {
    std::vector<TImportRow> rows;
    const TFileReport report = ReadCsvUsers("h\n1;0620;Anna\n2;0630;\"Bea\n3;0640;Cili\n", rows);
    ASSERT_EQ(report.SkippedLines.size(), 1u);
    EXPECT_EQ(report.SkippedLines[0].Line, 3u);
    EXPECT_NE(English(report.SkippedLines[0].Reason).find("not closed"), std::string::npos);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].User.Name, "Anna");
    EXPECT_EQ(rows[1].User.Name, "");
}

// A spreadsheet that separates by ";" does not quote a "," in a field: a record with its seven fields by
// ";" keeps its commas, and so does a shorter one whose reading at commas too gives no row. Files that
// separate by "," or TAB, or mix them with ";", read as before.
TEST(UsersCsvImportTest, ACommaStaysInItsFieldWhenTheRecordIsSeparatedBySemicolons) {
    struct TCase {
        std::string Line;
        std::string Name;
        std::string Recorder;
        TGate Gate;
    };
    const std::vector<TCase> cases = {
        {"1;0620;Anna;A;;X;Iroda, 2. emelet", "Anna", "Iroda, 2. emelet", gA},
        {"1;0620;Kiss, Anna;B;;;Iroda,2", "Kiss, Anna", "Iroda,2", gB},
        {"1;0620;Kiss, Anna;a+b;X;", "Kiss, Anna", "", gAB},
        {"1;0620;Iroda, 2. emelet", "Iroda, 2. emelet", "", gNone},
        {"1,0620,Anna,A,,X,Kati", "Anna", "Kati", gA},
        {"1,0620,\"Kiss, Anna\",A,,X,\"Iroda, 2. emelet\"", "Kiss, Anna", "Iroda, 2. emelet", gA},
        {"1\t0620\tAnna\tB\t\tX\tKati", "Anna", "Kati", gB},
        {"1;0620;Anna,A,X,,Kati", "Anna", "Kati", gA},
    };
    for (const TCase& c : cases) {
        std::vector<TImportRow> rows;
        const TFileReport report = ReadCsvUsers("h\r\n" + c.Line + "\r\n", rows);
        EXPECT_EQ(report.SkippedCount, 0u) << c.Line;
        ASSERT_EQ(rows.size(), 1u) << c.Line;
        EXPECT_EQ(rows[0].User.PhoneNumber, "0620") << c.Line;
        EXPECT_EQ(rows[0].User.Name, c.Name) << c.Line;
        EXPECT_EQ(rows[0].User.Recorder, c.Recorder) << c.Line;
        EXPECT_EQ(rows[0].User.Gate, c.Gate) << c.Line;
    }
}

// What the CSV export writes, quoting its texts where they need it, reads back as the same rows.
TEST(UsersCsvImportTest, FieldsQuotedAsTheExportQuotesThemReadBack) {
    const std::vector<std::string> texts = {
        "Kiss, Anna",    "a;b", "tab\there", "\"quoted\"", "in \"mid\" dle",
        "line\r\nbreak", "",    "plain",     "\"",         ","};
    for (const std::string& text : texts) {
        const auto rows = Read("h\r\n1;" + CsvField(text) + ";" + CsvField(text) + ";A+B;X;;" +
                               CsvField(text) + "\r\n2;1;next\r\n");
        ASSERT_EQ(rows.size(), 2u) << text;
        EXPECT_EQ(rows[0].User.PhoneNumber, text);
        EXPECT_EQ(rows[0].User.Name, text);
        EXPECT_EQ(rows[0].User.Recorder, text);
        EXPECT_EQ(rows[1].User.Name, "next") << text;
    }
}

TEST(UsersCsvImportTest, BrokenEncodingAfterAByteOrderMarkRefusesTheFile) {
    std::vector<TImportRow> rows(2);
    const TFileReport report = ReadCsvUsers("\xEF\xBB\xBFh\r\n1;1;Anna\r\n2;2;Gy\xF5z\xF5\r\n", rows);
    EXPECT_FALSE(report.Success);
    EXPECT_NE(English(report).find("Line 3"), std::string::npos) << English(report);
    EXPECT_TRUE(rows.empty());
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
        {"h\r\n1;1;Gy\xF5z\xF5\r\n", "Győző"},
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
        EXPECT_EQ(rows[0].User.Name, c.Name);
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
    EXPECT_EQ(rows.back().User.Name, "u1023");
    EXPECT_EQ(report.SkippedCount, 6u);
    EXPECT_EQ(report.SkippedLines.front().Line, 1026u);
}

TEST(UsersCsvImportTest, FileThatCannotBeReadGivesNoRows) {
    TTempFolder folder;
    // The preset rows show that a failed load empties the vector instead of leaving old rows in
    // it.
    std::vector<TImportRow> rows(3);
    const TFileReport report = LoadCsvUsers((folder.Path() / "absent.csv").string(), rows);
    EXPECT_FALSE(report.Success);
    EXPECT_TRUE(rows.empty());
}

} // namespace
