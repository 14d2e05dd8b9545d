/*
 * Runs THIDControl on the real hidapi backend without any hardware. What can be checked that way
 * is the failing side: a scan that finds nothing and openings that are refused with a usable
 * reason.
 */
#include "transport/HidapiBackend.h"

#include "support/TempFolder.h"
#include "transport/HIDControl.h"
#include "transport/HIDTestLog.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(HIDHidapiBackendTest, AScanForIdsNoDeviceHasFindsNothing) {
    THIDControl control(std::make_shared<THidapiBackend>());
    // Starts with one entry, so an empty list afterwards shows that the scan cleared it.
    THIDDeviceList devices(1);
    control.ScanForHIDdevices(devices, 0xFFFE, 0xFFFD);
    EXPECT_TRUE(devices.empty());
}

TEST(HIDHidapiBackendTest, ADeviceThatIsNotThereIsNotOpenedAndSaysWhy) {
    THIDControl control(std::make_shared<THidapiBackend>());
    THIDDeviceInfo device;
    device.SymLink = "/dev/hidraw-that-is-not-there";
    EXPECT_FALSE(control.OpendHID(device));
    EXPECT_FALSE(control.IsOpened());
    EXPECT_NE(control.LastOpenProblem().find(device.SymLink), std::string::npos) << control.LastOpenProblem();
}

TEST(HIDHidapiBackendTest, AMissingAccessRightNamesTheUdevRuleAndIsLoggedOnce) {
    // Root passes the permission check, so the refusal this test needs would not come about.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may open any device node";
    }
    TTempFolder folder;
    THIDDeviceInfo device;
    device.SymLink = (folder.Path() / "hidraw-for-root-only").string();
    WriteWholeFile(device.SymLink, "");
    // An ordinary file without any permission bits is enough to have the opening refused for lack
    // of access.
    std::filesystem::permissions(device.SymLink, std::filesystem::perms::none);
    THIDTestLog log;
    THIDControl control(std::make_shared<THidapiBackend>());
    EXPECT_FALSE(control.OpendHID(device));
    EXPECT_FALSE(control.OpendHID(device)) << "the connector tries again every second";
    const std::string problem = control.LastOpenProblem();
    EXPECT_NE(problem.find("packaging/udev/70-remoter.rules"), std::string::npos) << problem;
    EXPECT_NE(problem.find(device.SymLink), std::string::npos) << problem;
    // Compares the whole log: two refused openings must leave exactly one entry, and its text is
    // the same problem that LastOpenProblem gives.
    EXPECT_EQ(log.Entries(), (std::vector<THIDLogEntry>{{"ltError", "Open (HidapiBackend)", problem}}));
}

} // namespace
