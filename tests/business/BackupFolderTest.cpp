/*
 * Checks how backup files are named and found again, using a temporary folder with tiny files.
 * Only the file names matter here: a stem is made of module name, day and an optional number, and
 * the extension tells settings from users.
 */
#include "business/BackupFolder.h"

#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

void Touch(const std::string& _Path) {
    std::ofstream(_Path) << "x";
}

TEST(BackupFolderTest, ANewBackupOfTheSameDayKeepsTheEarlierOnes) {
    const TTempFolder folder;
    const TBackupFolder backups(folder.Folder());
    const year_month_day day = year(2026) / 12 / 20;
    // The slash in the module name becomes an underscore, so the name stays a single path element.
    const std::string first = backups.NewStem("SIM/01", day);
    EXPECT_EQ(first, folder.Folder() + "SIM_01_2026-12-20");
    Touch(first + ".xlsx"); // any one of the three files takes the name
    EXPECT_EQ(backups.NewStem("SIM/01", day), first + "-2");
}

TEST(BackupFolderTest, TheLatestOfTheModuleIsTakenByDayThenNumber) {
    const TTempFolder folder;
    const std::string f = folder.Folder();
    // The 20th beats the 19th despite the number 11, and 10 beats 2 because numbers are not
    // compared as text. M2's later day and the .txt file do not count.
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
    // With M2 alone its backup is offered to M1; once M3 joins, the choice is ambiguous and the
    // problem text lists both.
    Touch(f + "M2_2026-12-20.BRBU");
    const auto other = TBackupFolder(f).Latest("M1", problem);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->ModuleName, "M2");
    EXPECT_TRUE(other->SettingsFile.empty());
    Touch(f + "M3_2026-12-20.BRBU");
    EXPECT_FALSE(TBackupFolder(f).Latest("M1", problem));
    EXPECT_NE(problem.find("several others: M2, M3"), std::string::npos);
}

} // namespace
