/*
 * Checks, on real files in a temporary folder, how backups are named, found and written. A name is
 * made of the module, the day and, when that is taken, a number; both the choice of a new name and
 * the search for the latest backup go by what the folder holds at that moment. A backup may be
 * loose files sharing a stem or a folder holding such files. The pending backup is driven through
 * Begin, File and Complete, and leaving its scope without completing gives it up.
 */
#include "business/BackupFolder.h"

#include "business/PendingBackup.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

// The folder must exist already, since opening the stream creates a file but no folder.
void Touch(const std::string& _Path) {
    std::ofstream(_Path) << "x";
}

TEST(BackupFolderTest, ANewBackupOfTheSameDayKeepsTheEarlierOnes) {
    const TTempFolder folder;
    const TBackupFolder backups(folder.Folder());
    const year_month_day day = year(2026) / 12 / 20;
    const std::string first = backups.NewStem("SIM/01", day);
    EXPECT_EQ(first, folder.Folder() + "SIM_01_2026-12-20");
    Touch(first + ".xlsx"); // any one of the three files takes the name
    EXPECT_EQ(backups.NewStem("SIM/01", day), first + "-2");
}

TEST(BackupFolderTest, TheLatestOfTheModuleIsTakenByDayThenNumber) {
    const TTempFolder folder;
    const std::string f = folder.Folder();
    // Each name tests one rule: 19-11 has the highest number but an earlier day, 20-10 would sort
    // before 20-2 as text, and the M2 backup and the .txt file have later days but must not count.
    // Day 20 with number 10 is left as the latest.
    for (const char* name :
         {"M1_2026-12-19-11.BRBS", "M1_2026-12-20.BRBS", "M1_2026-12-20-2.BRBS", "M1_2026-12-20-10.BRBS",
          "M1_2026-12-20-10.BRBU", "M2_2026-12-21.BRBS", "M1_2026-12-22.txt"}) {
        Touch(f + name);
    }
    std::string problem;
    const auto latest = TBackupFolder(f).Latest("M1", problem);
    ASSERT_TRUE(latest) << problem;
    EXPECT_EQ(latest->Stem, f + "M1_2026-12-20-10");
    EXPECT_EQ(latest->SettingsFile, f + "M1_2026-12-20-10.BRBS");
    EXPECT_EQ(latest->UsersFile, f + "M1_2026-12-20-10.BRBU");
}

TEST(BackupFolderTest, AnotherModulesBackupIsTakenOnlyWhenItIsTheOnlyModule) {
    const TTempFolder folder;
    const std::string f = folder.Folder();
    std::string problem;
    EXPECT_FALSE(TBackupFolder(f).Latest("M1", problem));
    EXPECT_NE(problem.find("holds no backup"), std::string::npos);
    Touch(f + "M2_2026-12-20.BRBU");
    const auto other = TBackupFolder(f).Latest("M1", problem);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->ModuleName, "M2");
    // Only the .BRBU file exists, so the backup is found with its settings path left empty.
    EXPECT_TRUE(other->SettingsFile.empty());
    // A second foreign module makes the choice ambiguous, so none is taken and the message lists
    // both.
    Touch(f + "M3_2026-12-20.BRBU");
    EXPECT_FALSE(TBackupFolder(f).Latest("M1", problem));
    EXPECT_NE(problem.find("several others: M2, M3"), std::string::npos);
}

} // namespace

namespace {

void BackupFolderWith(const std::string& _Folder, const std::vector<std::string>& _Extensions) {
    std::filesystem::create_directories(_Folder);
    // filename() keeps the whole last part, dots included, but is empty after a trailing slash, so
    // the path must come without one.
    const std::string name = std::filesystem::path(_Folder).filename().string();
    for (const std::string& extension : _Extensions) {
        Touch(_Folder + "/" + name + extension);
    }
}

// A backup of its own folder comes before an older one of files of the same name; a folder being
// written has a hidden name and is no backup; what a backup lacks is named.
TEST(BackupFolderTest, BackupFoldersAreFoundAndWhatTheyLackIsNamed) {
    const TTempFolder folder;
    const std::string f = folder.Folder();
    Touch(f + "M1_2026-12-20.BRBS");
    Touch(f + "M1_2026-12-20.BRBU");
    // The folder has no .BRBU while the loose pair of the same name is complete, so the folder
    // must win by its form and not by what it holds.
    BackupFolderWith(f + "M1_2026-12-20", {".BRBS", ".xlsx"});
    BackupFolderWith(f + ".M1_2026-12-21.writing-0123abcd", {".BRBS", ".BRBU"});
    std::string problem;
    auto latest = TBackupFolder(f).Latest("M1", problem);
    ASSERT_TRUE(latest) << problem;
    EXPECT_EQ(latest->Folder, f + "M1_2026-12-20");
    EXPECT_EQ(latest->Stem, f + "M1_2026-12-20/M1_2026-12-20");
    EXPECT_EQ(latest->SettingsFile, latest->Stem + ".BRBS");
    EXPECT_TRUE(latest->UsersFile.empty());
    EXPECT_EQ(LackingParts(*latest), "its users (.BRBU)");
    EXPECT_EQ(BackupName(*latest), f + "M1_2026-12-20");

    BackupFolderWith(f + "M1_2026-12-20-2", {".BRBS", ".BRBU"});
    latest = TBackupFolder(f).Latest("M1", problem);
    ASSERT_TRUE(latest) << problem;
    EXPECT_EQ(latest->Folder, f + "M1_2026-12-20-2");
    EXPECT_EQ(LackingParts(*latest), "");
    EXPECT_EQ(LackingParts(TBackupSet{}), "its settings (.BRBS) and its users (.BRBU)");
    // Folders take names as well: the plain name and -2 exist, so the next one is -3.
    EXPECT_EQ(TBackupFolder(f).NewStem("M1", year(2026) / 12 / 20), f + "M1_2026-12-20-3");
}

// The files go into a hidden folder that takes the backup's name when complete; a backup given up, by
// its writer or by an error, leaves nothing.
TEST(BackupFolderTest, APendingBackupIsNamedOnlyWhenComplete) {
    const TTempFolder folder;
    const std::string target = folder.Folder() + "M1_2026-12-20";
    std::string problem;
    {
        TPendingBackup backup(target);
        ASSERT_TRUE(backup.Begin(problem)) << problem;
        Touch(backup.File(".BRBS"));
        EXPECT_EQ(std::filesystem::path(backup.File(".BRBS")).filename(), "M1_2026-12-20.BRBS");
        EXPECT_FALSE(std::filesystem::exists(target));
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    {
        TPendingBackup backup(target);
        ASSERT_TRUE(backup.Begin(problem)) << problem;
        Touch(backup.File(".BRBS"));
        Touch(backup.File(".BRBU"));
        ASSERT_TRUE(backup.Complete(problem)) << problem;
    }
    EXPECT_TRUE(std::filesystem::exists(target + "/M1_2026-12-20.BRBU"));
    // A default-made iterator marks the end, so this counts entries: one means that the hidden
    // folder is gone and only the named one is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    {
        TPendingBackup backup(target); // the name is taken meanwhile
        // Begin succeeds although the name is taken; the clash shows only in Complete, and the
        // backup already there stays.
        ASSERT_TRUE(backup.Begin(problem)) << problem;
        EXPECT_FALSE(backup.Complete(problem));
        EXPECT_NE(problem.find("is there already"), std::string::npos);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

} // namespace
