/*
 * Saves backups of a module's users and settings and checks where they land, what they are called
 * and what they hold. One fixed UTC time makes the file names predictable, and a temporary folder
 * takes the files of each test that writes. Written files are loaded again through TUsers and
 * TProperties, so the content counts as well as the name. The last test takes the failing path,
 * where the report must carry a reason that can be shown as text.
 */
#include "business/ModuleBackup.h"

#include "common/BuiltinTexts.h"
#include "storage/Properties.h"
#include "storage/Users.h"
#include "support/EnglishTexts.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

// 2026-12-20 10:45:12 UTC.
const TModuleBackup::TTime Time = sys_days(year(2026) / 12 / 20) + hours(10) + minutes(45) + seconds(12);

// The stamp is UTC wherever the machine is.
TEST(ModuleBackupTest, TheStampIsTheUtcTimeWhateverTheLocalZone) {
    // The value is copied because the setenv below may invalidate the pointer; the null itself
    // still matters later, to choose between restoring TZ and removing it.
    const char* zone = std::getenv("TZ");
    const std::string saved = zone ? zone : "";
    // At this offset 10:45:12 UTC is 00:45:12 on 21 December, so a stamp made from local time
    // would start with 20261221T0045.
    setenv("TZ", "Pacific/Kiritimati", 1); // UTC+14: another day
    tzset();
    const std::string stamp = TModuleBackup::Stamp(Time);
    // Put back before the result is checked, or later tests in this process would run in the far
    // zone.
    zone ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
    tzset();
    EXPECT_EQ(stamp, "20261220T104512Z");
}

TEST(ModuleBackupTest, EachModuleHasItsFolderAndABackupOfTheSameSecondKeepsTheEarlierOne) {
    const TTempFolder folder;
    const TModuleBackup backup(folder.Folder());
    const std::string first = folder.Folder() + "SIM-0000-0001/20261220T104512Z-users.BRBU";
    EXPECT_EQ(backup.FileName("SIM-0000-0001", Time, dtUsers), first);
    EXPECT_EQ(backup.FileName("SIM-0000-0001", Time, dtProperties),
              folder.Folder() + "SIM-0000-0001/20261220T104512Z-settings.BRBS");
    TUserData user;
    user.Name = "Kiss Anna";
    std::string path;
    ASSERT_TRUE(backup.SaveUsers("SIM-0000-0001", Time, {user}, path).Success);
    EXPECT_EQ(path, first);
    // Same module, second and kind, so the plain name is taken and "-2" goes in between the stamp
    // and the kind. The empty list is deliberate: had it replaced the first file, the load below
    // would find no Anna.
    ASSERT_TRUE(backup.SaveUsers("SIM-0000-0001", Time, {}, path).Success);
    EXPECT_EQ(path, folder.Folder() + "SIM-0000-0001/20261220T104512Z-2-users.BRBU");
    TUsers kept;
    ASSERT_TRUE(kept.Load(first).Success);
    EXPECT_EQ(kept.Valids(), std::vector<std::string>{"Kiss Anna"});
}

// The UID comes from the module: it never leads out of the backup folder.
TEST(ModuleBackupTest, AUidCannotLeaveTheBackupFolder) {
    for (const std::string uid : {"../../x", "/etc", "a\\b", "", ".."}) {
        const std::string name = TModuleBackup::ModuleFolderName(uid);
        EXPECT_EQ(name.find_first_of("/\\."), std::string::npos) << uid;
        // An empty folder name would put the backup straight into the base folder, so the empty
        // UID has to give some name too.
        EXPECT_FALSE(name.empty()) << uid;
    }
}

TEST(ModuleBackupTest, TheSettingsBackupIsASettingsFileWithTheGivenValuesAndPrivateFolders) {
    const TTempFolder folder;
    // "Backups" does not exist yet, so the save has to make two levels, and both are checked
    // below.
    const TModuleBackup backup(folder.Folder() + "Backups/");
    TSettingsSnapshot settings{{{"GATE:CMOD.Y", "45", "", vNotRequired, false}}, "06", "20"};
    std::string path;
    ASSERT_TRUE(backup.SaveSettings("UID1", Time, settings, path).Success);
    TProperties loaded;
    std::string begin, end, value;
    ASSERT_TRUE(loaded.Load(path, begin, end).Success);
    ASSERT_TRUE(loaded.GetValue("GATE:CMOD.Y", value));
    EXPECT_EQ(value, "45");
    EXPECT_EQ(begin + end, "0620");
    namespace fs = std::filesystem;
    for (const fs::path& made : {folder.Path() / "Backups", folder.Path() / "Backups" / "UID1"}) {
        // The mask leaves the permission bits alone, which must be exactly 0700: nothing for the
        // group or for others.
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
    }
}

TEST(ModuleBackupTest, AFolderThatCannotBeMadeFailsTheBackup) {
    const TTempFolder folder;
    const std::string blocker = folder.Folder() + "file";
    // A plain file stands where the base folder should be. No folder can be made below a file,
    // whatever rights the test runs with.
    ASSERT_TRUE(TUsers().Save(blocker).Success);
    const TModuleBackup backup(blocker + "/");
    std::string path;
    const TFileReport report = backup.SaveUsers("UID1", Time, {}, path);
    EXPECT_FALSE(report.Success);
    EXPECT_NE(English(report).find("backup folder"), std::string::npos) << English(report);
    ASSERT_EQ(report.Reasons.size(), 1u);
    EXPECT_TRUE(TBuiltinTexts::Text(report.Reasons[0].Key)) << report.Reasons[0].Key;
}

} // namespace
