/*
 * Runs TConnectionManager against a simulated module and follows a link through identification,
 * loss, reconnection, mode changes and goodbye. The manager works on its own thread, so the tests
 * wait for a state before they check it, then compare what reached the business side and which
 * commands the module recorded. The tests of the start-up phase build the manager by hand: they
 * point g_MainThread at a dispatcher first, poll it while waiting, and call DoBeforeDestroy before
 * the manager goes out of scope.
 */
#include "app/ConnectorFactory.h"
#include "common/LanguageManager.h"
#include "support/LinkFixture.h"
#include "support/PollMainThread.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <ostream>

namespace {

// One hardware description and the verdict it must lead to. Only one of the last two fields counts
// in a case, depending on the verdict.
struct TIdentificationCase {
    const char* Name;
    const char* HardwareDescription;
    TModuleIdentification Verdict;
    int MaxUserCount;        // when accepted
    const char* ScreenEvent; // when refused
    friend void PrintTo(const TIdentificationCase& _Case, std::ostream* _Out) { *_Out << _Case.Name; }
};

class IdentificationTest : public TLinkFixture, public ::testing::WithParamInterface<TIdentificationCase> {};

TEST_P(IdentificationTest, JudgesTheModuleByItsHardwareDescription) {
    const TIdentificationCase& c = GetParam();
    TModuleSimOptions module;
    module.HardwareDescription = c.HardwareDescription;
    StartLink(module);
    m_Manager->Connect();
    // Waits for the verdict and for the end of connecting together, so that the checks below do
    // not look at a half-finished connect.
    ASSERT_TRUE(WaitFor(
        [&] { return m_Manager->IsIdentifiedModuleType() == c.Verdict && !m_Manager->Connecting(); }));
    if (c.Verdict == miYes) {
        EXPECT_EQ(m_Manager->MaxUserCount(), c.MaxUserCount);
        ASSERT_TRUE(WaitFor([&] { return m_Business.Uids().size() == 1; }));
        EXPECT_EQ(m_Business.Uids()[0], "ID:UID=SIM-0000-0001");
        EXPECT_EQ(ConnectionEvent(), "");
    } else {
        // The test does not ask for this disconnect: the manager drops a refused module by itself
        // and leaves the reason as an event for the screen.
        ASSERT_TRUE(WaitFor([&] { return !m_Manager->Connected(); }));
        EXPECT_EQ(ConnectionEvent(), c.ScreenEvent);
        EXPECT_TRUE(m_Business.Uids().empty()) << "a refused module is not asked for its UID";
    }
    const auto commands = Commands();
    ASSERT_FALSE(commands.empty());
    // Accepted or not, the module is asked for its hardware description before anything else,
    // since the verdict depends on the answer.
    EXPECT_EQ(commands.front(), "PROP => Version:HW_Description?\r\n");
}

// The number after *# is the generation. 5 is served, 6 asks for newer software, and a description
// without it counts as 4 and asks for older software. The type is judged as well: Bridge_3G is
// recognised but refused by name, while ZX81 has no known name, which leaves two spaces in its
// message. The user limit follows the type, 20 for BRM2L and 1000 for BRM1L.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdentificationTest,
    ::testing::Values(
        TIdentificationCase{"M2LiteAccepted", "BRM2L*#5", miYes, 20, ""},
        TIdentificationCase{"M1LiteAccepted", "BRM1L*#5", miYes, 1000, ""},
        TIdentificationCase{
            "WithoutGenerationIsFour", "BRM1", miNo, 0,
            "A modul programozása egy korábbi (4.x verziójú) programozó szoftverrel van lehetőség!"},
        TIdentificationCase{
            "NewerFirmware", "BRM1*#6", miNo, 0,
            "A modul programozása egy újabb (6.x verziójú) programozó szoftverrel van lehetőség! "
            "Frissítse a programozó szoftvert!"},
        TIdentificationCase{"KnownButNotServed", "Bridge_3G*#5", miNo, 0,
                            "A csatlakoztatott eszköz (Bridge3G) programozására ez a szoftver nem alkalmas!"},
        TIdentificationCase{"UnknownType", "ZX81*#5", miNo, 0,
                            "A csatlakoztatott eszköz  programozására ez a szoftver nem alkalmas!"}),
    [](const auto& _Info) { return std::string(_Info.param.Name); });

class ConnectionManagerTest : public TLinkFixture {};

TEST_F(ConnectionManagerTest, SaysGoodbyeToTheModuleOnDisconnect) {
    StartLink();
    ASSERT_TRUE(ConnectModule());
    m_Manager->Disconnect();
    // Both conditions are needed, as the goodbye is part of disconnecting and must have gone out
    // before the journal is read. It has to be the very last command.
    ASSERT_TRUE(WaitFor([&] { return !m_Manager->Connected() && !m_Manager->Disconnecting(); }));
    EXPECT_TRUE(m_Module->GoodbyeReceived());
    EXPECT_EQ(Commands().back(), "PROP => REM:STOP=1\r\n");
}

TEST_F(ConnectionManagerTest, AnUnpluggedModuleIsFoundAgainAndIdentifiedAfresh) {
    TLinkSimOptions link;
    link.ReplugDelay = std::chrono::milliseconds(300);
    StartLink({}, link);
    ASSERT_TRUE(ConnectModule());
    // Empties the journal of the first identification, so that a hardware description request
    // found later can only come from the second one.
    m_Module->ClearJournal();
    m_Device->Unplug();
    ASSERT_TRUE(WaitFor([&] { return !m_Manager->Connected(); })) << "the link is lost";
    m_Device->Replug();
    // The second UID proves that the module was identified again, not merely that the link is
    // back. The test does not call Connect a second time.
    ASSERT_TRUE(WaitFor([&] { return m_Manager->Connected() && m_Business.Uids().size() == 2; }));
    const auto commands = Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "PROP => Version:HW_Description?\r\n"),
              commands.end());
    EXPECT_FALSE(m_Module->GoodbyeReceived()) << "a lost module gets no goodbye";
}

TEST_F(ConnectionManagerTest, TheStatusRequestGoesOutAtOnceAfterConnecting) {
    StartLink();
    ASSERT_TRUE(ConnectModule());
    // The test sends no status request itself, so any status that arrives here was asked for by
    // the manager after connecting.
    ASSERT_TRUE(WaitFor([&] { return !m_Business.Statuses().empty(); }));
    const auto statuses = m_Business.Statuses();
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "DID=89360000000000000001"), statuses.end());
}

TEST_F(ConnectionManagerTest, ModeChangesReplaceTheConnectorAndTheSlotsFollow) {
    StartLink();
    // Kept to tell the old connector from its replacement, since the mode alone would not show
    // that a new one was made.
    const auto usb = m_Manager->Connector();
    m_Manager->SetConnectionMode(cmTCP);
    ASSERT_TRUE(WaitFor([&] { return m_Manager->Connector() != usb && !m_Manager->Refactoring(); }));
    EXPECT_EQ(m_Manager->Connector()->ClassName(), "TTCPConnector");
    m_Manager->SetConnectionMode(cmUSB);
    ASSERT_TRUE(WaitFor(
        [&] { return !m_Manager->Refactoring() && m_Manager->Connector()->ClassName() == "THIDConnector"; }));
    // A full connect after two replacements shows that the data slots work with the new connector
    // and not with one that was dropped.
    ASSERT_TRUE(ConnectModule());
}

} // namespace

namespace {

TEST(ConnectionManagerStartTest, AModeAskedForBeforeTheThreadRunsIsKept) {
    TQueueDispatcher mainThread;
    g_MainThread = &mainThread;
    {
        TConnectionManager manager(CreateConnector);
        // Called before Start, when no thread is there to act on it. The manager has to store the
        // mode and make its first connector from it.
        manager.SetConnectionMode(cmTCP);
        manager.Start();
        // Waits for the data slot as well as the connector, so the start is complete before the
        // mode is checked.
        EXPECT_TRUE(PollMainThread(
            mainThread, [&] { return !manager.Refactoring() && manager.Connector() && manager.DataSlot(); },
            std::chrono::seconds(10)));
        EXPECT_EQ(manager.ConnectionMode(), cmTCP);
        EXPECT_EQ(manager.Connector()->ClassName(), "TTCPConnector");
        manager.DoBeforeDestroy();
    }
    g_MainThread = nullptr;
}

} // namespace

namespace {

// A mode chosen while the manager's thread is still making the connector of the mode chosen before it
// is not lost: the manager ends on the connector of the last mode chosen.
TEST(ConnectionManagerStartTest, AModeChosenWhileTheConnectorIsBeingMadeIsNotLost) {
    TQueueDispatcher mainThread;
    g_MainThread = &mainThread;
    {
        // Two signals fix the order of events: making tells the test that the TCP connector is
        // being made, and release lets the factory finish it.
        std::promise<void> making, release;
        auto released = release.get_future().share();
        std::atomic<bool> holdTcp{true};
        TConnectionManager manager([&](TConnectionMode _Mode) {
            // The exchange lets only the first TCP request block. A later one passes straight
            // through; setting the same promise twice would throw.
            if (_Mode == cmTCP && holdTcp.exchange(false)) {
                making.set_value();
                released.wait();
            }
            return CreateConnector(_Mode);
        });
        manager.Start();
        // The first connector must exist before the mode changes, so that the request held up is
        // the one caused by the change.
        ASSERT_TRUE(PollMainThread(
            mainThread, [&] { return manager.Connector() != nullptr; }, std::chrono::seconds(10)));
        manager.SetConnectionMode(cmTCP);
        // From here on the manager's thread is stuck inside the factory, so the switch back to USB
        // falls in the middle of making the TCP connector.
        making.get_future().wait();
        manager.SetConnectionMode(cmUSB);
        release.set_value();
        // Once released, the factory still returns a TCP connector. The manager has to notice that
        // the mode has moved on and replace it with the USB one.
        EXPECT_TRUE(PollMainThread(
            mainThread,
            [&] { return !manager.Refactoring() && manager.Connector()->ClassName() == "THIDConnector"; },
            std::chrono::seconds(10)))
            << "the manager ended on " << manager.Connector()->ClassName() << " in USB mode";
        manager.DoBeforeDestroy();
    }
    g_MainThread = nullptr;
}

} // namespace
