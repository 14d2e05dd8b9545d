/*
 * Checks the event table from its cells to the written files. Events become a grid with a header
 * row and a leading number column, and the same grid is then rendered either as
 * semicolon-separated text or as space-padded columns. Both renderings are compared as whole
 * strings, byte order mark included, so a change in quoting, padding or line ends shows up. The
 * file test ties the two savers to the renderers by reading back what was written.
 */
#include "storage/EventGrid.h"

#include "support/EnglishTexts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* Bom = "\xEF\xBB\xBF";

TGridCells OneRow(const std::string& _Cell) {
    return {{"", "Dátum/Idő", "Telefon", "Felhasználó", "Esemény"}, {"1", _Cell, "", "n", "c: d"}};
}

TEST(EventGridTest, EventsAreLaidOutAsTheEventPageShowsThem) {
    const std::array<std::string, 4> titles = {"Dátum/Idő", "Telefon", "Felhasználó", "Esemény"};
    const TGridCells cells =
        EventGrid({{"t1", "p1", "n1", "Call", "opened"}, {"t2", "p2", "n2", "SMS", ""}}, titles);
    EXPECT_EQ(cells, (TGridCells{{"", "Dátum/Idő", "Telefon", "Felhasználó", "Esemény"},
                                 {"1", "t1", "p1", "n1", "Call: opened"},
                                 {"2", "t2", "p2", "n2", "SMS: "}}));
    // An empty event list still gives a data row numbered 1 with blank cells, not a header alone.
    EXPECT_EQ(EventGrid({}, titles),
              (TGridCells{{"", "Dátum/Idő", "Telefon", "Felhasználó", "Esemény"}, {"1", "", "", "", ""}}));
}

TEST(ExportCsvTest, CellsAreQuotedByTheExportRules) {
    struct TCase {
        const char* Name;
        std::string Cell;
        std::string Written;
    };
    // CR LF inside a cell becomes a vertical tab, but a plain line feed if the cell also holds a
    // quote. A lone line feed is kept, and the cell is quoted all the same.
    const std::vector<TCase> cases = {
        {"Plain", "2024.03.01. 10:00", "2024.03.01. 10:00"},
        {"QuoteInside", "a \"b\" c", "\"a \"\"b\"\" c\""},
        {"Empty", "", "\"\""},
        {"SemicolonInside", "a;b", "\"a;b\""},
        {"SemicolonAndQuote", "a;\"b\"", "\"a;\"\"b\"\"\""},
        {"MultiLine", "one\r\ntwo", "\"one\vtwo\""},
        {"MultiLineWithQuote", "\"one\"\r\ntwo", "\"\"\"one\"\"\ntwo\""},
        {"MultiLineWithSemicolon", "a;b\r\nc", "\"a;b\vc\""},
        {"LoneLineFeed", "one\ntwo", "\"one\ntwo\""},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(EventCsvText(OneRow(c.Cell)), std::string(Bom) +
                                                    "\"\";Dátum/Idő;Telefon;Felhasználó;Esemény\r\n1;" +
                                                    c.Written + ";\"\";n;c: d")
            << c.Name;
    }
}

TEST(ExportTextTest, ColumnsAreAsWideAsTheirWidestCellPlusOne) {
    const TGridCells cells = {
        {"", "Dátum/Idő", "Tel"}, {"1", "ő", "+36301234567"}, {"10", "two\r\nlines here", ""}};
    // Widths count characters of a cell's first line, not bytes: "Dátum/Idő" has 9, so its column
    // is 10 wide and "ő" gets 9 spaces. "lines here" is dropped and does not widen the column.
    EXPECT_EQ(EventAlignedText(cells), std::string(Bom) + "   Dátum/Idő Tel          \r\n"
                                                          "1  ő         +36301234567 \r\n"
                                                          "10 two                    ");
}

TEST(ExportTextTest, FilesAreWrittenWholeOrNotAtAll) {
    TTempFolder folder;
    const TGridCells cells = OneRow("x");
    ASSERT_TRUE(SaveEventCsv((folder.Path() / "log.csv").string(), cells).Success);
    ASSERT_TRUE(SaveEventText((folder.Path() / "log.txt").string(), cells).Success);
    EXPECT_EQ(ReadWholeFile(folder.Path() / "log.csv"), EventCsvText(cells));
    EXPECT_EQ(ReadWholeFile(folder.Path() / "log.txt"), EventAlignedText(cells));
    // The folder "missing" was never created, so the save has to fail and its report has to name
    // the target.
    const TFileReport report = SaveEventCsv((folder.Path() / "missing" / "log.csv").string(), cells);
    EXPECT_FALSE(report.Success);
    EXPECT_NE(English(report).find("log.csv"), std::string::npos);
}

} // namespace
