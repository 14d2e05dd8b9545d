#include "app/ConnectorFactory.h"
#include "common/QueueDispatcher.h"
#include "connection/ConnectionManager.h"
#include "connection/DataSlot.h"
#include "sim/ModuleSimulator.h"
#include "sim/ReportSocketServer.h"
#include "sim/SimulatedHidDevice.h"
#include "support/FakeBusiness.h"
#include "support/PollMainThread.h"
#include "support/TempFolder.h"
#include "transport/HIDBackend.h"
#include "transport/ReportSocketBackend.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The whole program path of a module served by remoter-sim: report socket backend, USB connector,
// connection manager and data slot, against the simulator's socket server.
TEST(ReportSocketLinkTest, PagesThroughAThousandUsersAndComesBackAfterAnInjectedUnplug) {
    TModuleSimOptions module;
    module.HardwareDescription = "BRM1L*#5";
    module.SeedUsers = 1000;
    TModuleSimulator simulator(module);
    TLinkSimOptions link;
    link.ReplugDelay = std::chrono::milliseconds(200);
    link.RandomSplit = true;
    link.Garbage = true;
    TSimulatedHIDDevice device(simulator, link);
    TTempFolder folder;
    TReportSocketServer server(device, folder.Path() / "module.sock");

    TQueueDispatcher mainThread;
    TFakeBusiness business;
    g_MainThread = &mainThread;
    SetHIDBackend(std::make_shared<TReportSocketBackend>(server.Path().string()));
    TConnectionManager manager(CreateConnector);
    manager.SetBusinessLink(&business);
    manager.Start();
    ASSERT_TRUE(PollMainThread(
        mainThread, [&] { return manager.DataSlot() != nullptr; }, std::chrono::seconds(10)));
    manager.Connect();
    const auto connected = [&] {
        return manager.Connected() && !manager.Connecting() && manager.IsIdentifiedModuleType() == miYes &&
               !manager.DataSlot()->WaitingRequest();
    };
    ASSERT_TRUE(PollMainThread(mainThread, connected, std::chrono::seconds(20)));

    std::string rows;
    std::atomic<bool> done{false};
    TJob select;
    select.JobType = jtSelect;
    select.Table = "USER";
    select.Recursion = 2;
    select.CallbackProcedure = [&](const std::string& _Result) {
        rows = _Result;
        done = true;
    };
    ASSERT_TRUE(manager.DataSlot()->CreateJob(select));
    ASSERT_TRUE(PollMainThread(
        mainThread, [&] { return done.load(); }, std::chrono::seconds(60)));
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\r'), 1000)
        << "the REMOTER row and 999 users fill the table";

    simulator.SetFaultsFromNow({}, {}, {1});
    done = false;
    TJob query;
    query.JobType = jtRead;
    query.Todo = "GATE:CMOD.MOD?";
    query.Recursion = 2;
    query.CallbackProcedure = [&](const std::string&) { done = true; };
    query.CallbackProcedureCaseOfFailure = [&](const std::string&) {
        done = true;
    }; // the drop may come first
    ASSERT_TRUE(manager.DataSlot()->CreateJob(query));
    ASSERT_TRUE(PollMainThread(
        mainThread, [&] { return done.load(); }, std::chrono::seconds(20)));
    ASSERT_TRUE(PollMainThread(
        mainThread, [&] { return connected() && business.Uids().size() == 2; }, std::chrono::seconds(20)))
        << "the link drops after the answer, the module is found and identified again";

    manager.DoBeforeDestroy();
    SetHIDBackend(nullptr);
    server.Stop();
    device.Close();
    g_MainThread = nullptr;
}

} // namespace
