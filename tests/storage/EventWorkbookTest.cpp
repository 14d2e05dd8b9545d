/*
 * Checks the xlsx export by unpacking the written file and reading its XML back. ZipEntries gives
 * the parts by name, SharedStrings lists the texts, and SheetCells resolves each cell's string
 * index against that list, so the strings must be read first and in their order. The regular
 * expressions accept just the XML shapes the tests expect, and a cell stored in another way would
 * be missing from the comparison. The second test makes saving fail and looks at what is left in
 * the folder.
 */
#include "storage/EventWorkbook.h"

#include "storage/ZipEntries.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>

namespace {

// The shared strings of a workbook in their order, with XML's entities resolved.
std::vector<std::string> SharedStrings(const std::string& _Xml) {
    std::vector<std::string> strings;
    // Cells refer to strings by position. An item of another shape, such as one with several text
    // runs, would not match and would shift the index of those after it.
    const std::regex item("<si><t(?: [^>]*)?>([^<]*)</t></si>");
    for (auto match = std::sregex_iterator(_Xml.begin(), _Xml.end(), item); match != std::sregex_iterator();
         ++match) {
        std::string text = (*match)[1];
        // The ampersand is resolved last; done earlier, the escaped text &amp;lt; would turn into
        // &lt; and then wrongly into <.
        for (const auto& [entity, character] :
             {std::pair{"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, std::pair{"&amp;", "&"}}) {
            // The search goes on one past the replacement, so a resolved & is not read again as
            // the start of another entity: &amp;amp; ends as &amp;.
            for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
                text.replace(at, std::string_view(entity).size(), character);
            }
        }
        strings.push_back(text);
    }
    return strings;
}

// The sheet's text cells by reference ("A1", "E2"), each with the style index it carries.
std::map<std::string, std::pair<std::string, std::string>>
SheetCells(const std::string& _SheetXml, const std::vector<std::string>& _Strings) {
    std::map<std::string, std::pair<std::string, std::string>> cells;
    // Matches only cells of type s, whose value is an index into the shared strings. The style
    // attribute is optional, and its group is empty when the cell has none.
    const std::regex cell("<c r=\"([A-Z]+[0-9]+)\"(?: s=\"([0-9]+)\")? t=\"s\"><v>([0-9]+)</v></c>");
    for (auto match = std::sregex_iterator(_SheetXml.begin(), _SheetXml.end(), cell);
         match != std::sregex_iterator(); ++match) {
        // An index outside the list makes at() throw, which fails the test instead of hiding a
        // broken reference.
        cells[(*match)[1]] = {_Strings.at(std::stoul((*match)[3])), (*match)[2]};
    }
    return cells;
}

TEST(ExportWorkbookTest, WorkbookHoldsEveryCellAsTextFromA1) {
    TTempFolder folder;
    const std::string fileName = (folder.Path() / "log.xlsx").string();
    const TGridCells cells = {{"", "Dátum/Idő", "Telefon", "Felhasználó", "Esemény"},
                              {"1", "2024.03.01. 10:00:00", "+3620", "Anna & <Béla>", "Call: \"opened\""},
                              {"2", "t", "", "n", "two\r\nlines"}};
    ASSERT_TRUE(SaveEventWorkbook(fileName, cells).Success);

    const auto entries = ZipEntries(ReadWholeFile(fileName));
    ASSERT_TRUE(entries.count("[Content_Types].xml"));
    ASSERT_TRUE(entries.count("xl/workbook.xml"));
    ASSERT_TRUE(entries.count("xl/worksheets/sheet1.xml"));
    ASSERT_TRUE(entries.count("xl/sharedStrings.xml"));
    const auto sheet =
        SheetCells(entries.at("xl/worksheets/sheet1.xml"), SharedStrings(entries.at("xl/sharedStrings.xml")));

    // Compared without styles. Empty cells are left out of the sheet, so A1 and C3 are missing,
    // the row numbers are stored as text too, and CR LF in a cell is written as a line feed.
    std::map<std::string, std::string> texts;
    for (const auto& [reference, cell] : sheet) {
        texts[reference] = cell.first;
    }
    EXPECT_EQ(texts, (std::map<std::string, std::string>{{"B1", "Dátum/Idő"},
                                                         {"C1", "Telefon"},
                                                         {"D1", "Felhasználó"},
                                                         {"E1", "Esemény"},
                                                         {"A2", "1"},
                                                         {"B2", "2024.03.01. 10:00:00"},
                                                         {"C2", "+3620"},
                                                         {"D2", "Anna & <Béla>"},
                                                         {"E2", "Call: \"opened\""},
                                                         {"A3", "2"},
                                                         {"B3", "t"},
                                                         {"D3", "n"},
                                                         {"E3", "two\nlines"}}));
    // Only the multi-line cell wraps.
    EXPECT_FALSE(sheet.at("E3").second.empty());
    EXPECT_TRUE(sheet.at("E2").second.empty());
    // The workbook is the only entry, so no temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(ExportWorkbookTest, FailedWriteKeepsTheOldFile) {
    TTempFolder folder;
    const auto target = folder.Path() / "log.xlsx";
    // A directory with something in it takes the target's name, so no file can be opened for
    // writing or renamed there. After the failure it must still be the only entry in the folder.
    std::filesystem::create_directories(target / "inside");
    const TFileReport report = SaveEventWorkbook(target.string(), {{"a"}});
    EXPECT_FALSE(report.Success);
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    // Here the parent folder is missing, so saving fails without any target to keep.
    EXPECT_FALSE(SaveEventWorkbook((folder.Path() / "none" / "log.xlsx").string(), {{"a"}}).Success);
}

} // namespace
