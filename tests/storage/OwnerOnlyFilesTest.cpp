/*
 * Checks the permission bits of files and folders the program creates. One parameterised test runs
 * three different writers under two umasks, once for a new file and once over an existing readable
 * one, and expects the same private mode each time. A separate test covers folder creation, where
 * folders already present must keep their mode. The umask belongs to the whole process, so both
 * tests change it briefly and put it back before they check anything.
 */
#include "common/IniFile.h"
#include "common/PrivateFiles.h"
#include "storage/EventWorkbook.h"
#include "storage/TemporaryFile.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// The mask spans all permission bits, set-id and sticky ones included, so a stray one of those
// would also fail the comparison.
fs::perms Mode(const fs::path& _Path) {
    return fs::status(_Path).permissions() & fs::perms::mask;
}

struct TWriterCase {
    const char* Name;
    // Writes the file; true on success.
    std::function<bool(const std::string& _FileName)> Write;
};

// Under any umask, and over a file that was readable by all.
class OwnerOnlyFilesTest : public ::testing::TestWithParam<std::tuple<TWriterCase, mode_t>> {
protected:
    TTempFolder m_Folder;
};

TEST_P(OwnerOnlyFilesTest, AWrittenFileIsTheOwnersOnly) {
    // The binding named umask hides the system function in this body, which is why the calls below
    // are written with a leading ::.
    const auto& [writer, umask] = GetParam();
    const std::string fresh = m_Folder.Folder() + "fresh.out";
    const std::string replaced = m_Folder.Folder() + "replaced.out";
    WriteWholeFile(replaced, "readable by all");
    // The mode is set explicitly, so the old file is readable by all whatever umask the test run
    // was started with.
    fs::permissions(replaced, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::others_read);
    // Umask 0 removes nothing from the mode a writer asks for, and 0777 removes everything, so the
    // expected mode cannot come from the umask. It is restored before ASSERT_TRUE, which leaves
    // the test on failure.
    const mode_t previous = ::umask(umask);
    const bool written = writer.Write(fresh) && writer.Write(replaced);
    ::umask(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(Mode(fresh), PrivateFileMode);
    EXPECT_EQ(Mode(replaced), PrivateFileMode);
}

// Three writers combined with two umasks give six test cases.
INSTANTIATE_TEST_SUITE_P(
    Writers, OwnerOnlyFilesTest,
    ::testing::Combine(
        ::testing::Values(
            TWriterCase{"Atomically",
                        [](const std::string& _FileName) {
                            TTextMessage error;
                            return WriteFileAtomically(_FileName, "text", error);
                        }},
            TWriterCase{"Workbook",
                        [](const std::string& _FileName) {
                            return SaveEventWorkbook(_FileName, {{"Time", "Event"}, {"1", "x"}}).Success;
                        }},
            TWriterCase{"Configuration",
                        [](const std::string& _FileName) {
                            TIniFile file(_FileName);
                            file.WriteString("Logging", "Debug", "0");
                            return file.Save();
                        }}),
        ::testing::Values(mode_t{0}, mode_t{0777})),
    [](const auto& _Info) {
        // The umask is printed in decimal, so 0777 appears as 511, as in WorkbookUmask511.
        return std::string(std::get<0>(_Info.param).Name) + "Umask" +
               std::to_string(std::get<1>(_Info.param));
    });

TEST(PrivateFoldersTest, MissingFoldersAreMadeOwnerOnlyAndExistingOnesKeepTheirMode) {
    TTempFolder root;
    fs::create_directories(root.Path() / "existing");
    fs::permissions(root.Path() / "existing",
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // With umask 0 the narrow mode of the new folders has to come from the function itself.
    const mode_t previous = ::umask(0);
    // Two levels are missing, and the trailing slash adds an empty last path component that must
    // not make the call fail.
    const bool made = CreatePrivateFolders(root.Path() / "existing" / "new" / "newer/");
    ::umask(previous);
    ASSERT_TRUE(made);
    EXPECT_EQ(Mode(root.Path() / "existing"),
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_EQ(Mode(root.Path() / "existing" / "new"), PrivateFolderMode);
    EXPECT_EQ(Mode(root.Path() / "existing" / "new" / "newer"), PrivateFolderMode);
    // A regular file in the middle of the path cannot hold a folder, so the call has to return
    // false.
    WriteWholeFile(root.Path() / "file", "");
    EXPECT_FALSE(CreatePrivateFolders(root.Path() / "file" / "below"));
}

} // namespace
