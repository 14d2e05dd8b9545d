#include "common/MD5.h"
#include "connection/DataSlot.h"
#include "support/LinkFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The whole program path of a module behind the relay server: connection manager, TCP connector and
// relay client, against the relay simulator on loopback.
class RelayLinkTest : public TLinkFixture {
protected:
    void SetUp() override { TDataSlot::SetTimeOutDivisor(50); }
    void TearDown() override {
        StopLink();
        TDataSlot::SetTimeOutDivisor(1);
    }

    void Start(TRelaySimOptions _Relay = {}) {
        CaptureLog();
        TModuleSimOptions module;
        module.HardwareDescription = "BRM1L*#5";
        module.SeedUsers = 7;
        StartRelayLink(module, _Relay, m_Clock);
    }
    void Connect(const std::string& _Password, std::uint16_t _Port = 0,
                 const std::string& _SimIdentifier = "") {
        ConnectOverRelay(_Password, _Port, _SimIdentifier);
    }
    // Every event meant for the screen while _Period passes.
    std::vector<std::string> ScreenEvents(std::chrono::milliseconds _Period) {
        std::vector<std::string> events;
        WaitFor(
            [&] {
                std::string event;
                if (m_Manager->GetRemoterEvent(event)) {
                    events.push_back(event);
                }
                return false;
            },
            _Period);
        return events;
    }
    std::string RunSelect() {
        std::string rows;
        std::atomic<int> outcome{0};
        TJob select;
        select.JobType = jtSelect;
        select.Table = "USER";
        select.Recursion = 2;
        select.CallbackProcedure = [&](const std::string& _Result) {
            rows = _Result;
            outcome = 1;
        };
        select.CallbackProcedureCaseOfFailure = [&](const std::string&) { outcome = -1; };
        EXPECT_TRUE(m_Manager->DataSlot()->CreateJob(select));
        EXPECT_TRUE(WaitFor([&] { return outcome != 0; }, std::chrono::seconds(60)));
        return outcome == 1 ? rows : "failed";
    }

    std::shared_ptr<TManualClock> m_Clock; // when set, the manager's and the connector's clock
};

TEST_F(RelayLinkTest, ConnectsIdentifiesAndPagesThreeRowsAtATime) {
    Start();
    Connect("1234");
    ASSERT_TRUE(WaitForModule());
    EXPECT_EQ(m_Manager->Connector()->UserAccessLevel(), ualSuperAdmin);
    m_Module->ClearJournal();
    const std::string rows = RunSelect();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\r'), 8) << "REMOTER and seven users";
    const auto lines = Commands();
    ASSERT_EQ(lines.size(), 4u) << "the count and three pages of three";
    EXPECT_EQ(lines[1], "USER::::[+0,3]::{<__INDEXL()?><()?>}\r\n");
    m_Manager->Disconnect();
    ASSERT_TRUE(WaitFor([&] { return !m_Manager->Connected() && !m_Manager->Disconnecting(); }));
    EXPECT_FALSE(m_Module->GoodbyeReceived()) << "over the relay nothing is said at parting";
}

TEST_F(RelayLinkTest, AWrongPasswordIsReportedOnceAndLeavesTheManagerIdle) {
    Start();
    Connect("9999");
    // Comparing the whole list checks both number and kind: a second report of the same refusal
    // would add an entry and fail here.
    EXPECT_EQ(ScreenEvents(std::chrono::seconds(3)), std::vector<std::string>{"ReAuthenticationFailed"});
    EXPECT_FALSE(m_Manager->Connected());
    EXPECT_FALSE(m_Manager->Connecting());
}

// The relay's answer to an unknown SIM cannot change on a retry.
TEST_F(RelayLinkTest, AnUnknownSimIsReportedOnceAsSuchAndLeavesTheManagerIdle) {
    Start();
    Connect("1234", 0, "89360000000000000099");
    EXPECT_EQ(ScreenEvents(std::chrono::seconds(3)), std::vector<std::string>{"ReUnknownDevice"});
    EXPECT_FALSE(m_Manager->Connected());
    EXPECT_FALSE(m_Manager->Connecting());
}

TEST_F(RelayLinkTest, AServerThatRefusesIsReportedAfterOneAttempt) {
    Start();
    // Port 0 lets the system pick a free port; the temporary simulator is destroyed as the lambda
    // returns, after its port has been read.
    const std::uint16_t closedPort = [] {
        return TRelayServerSimulator(0).Port();
    }(); // nothing listens there
    Connect("1234", closedPort);
    const auto events = ScreenEvents(std::chrono::seconds(7));
    EXPECT_EQ(std::count(events.begin(), events.end(), "ReConenctionFailed"), 1)
        << ::testing::PrintToString(events);
    EXPECT_FALSE(m_Manager->Connecting());
}

TEST_F(RelayLinkTest, PasswordsAlikeInTheirFirstEightCharactersLogInAlike) {
    Start();
    ASSERT_EQ(HashPassword("REMOTER:12345678X", true), HashPassword("remoter:12345678y", true));
    Connect("1234");
    ASSERT_TRUE(WaitForModule());
    // The module's password becomes 12345678X; a password that agrees in its first eight characters,
    // letters in any case, opens it as well.
    std::atomic<bool> changed{false};
    TJob change;
    change.JobType = jtChangePasswords;
    change.Todo = "REMOTER\r1234\r12345678X";
    change.Recursion = 2;
    change.CallbackProcedure = [&](const std::string&) { changed = true; };
    ASSERT_TRUE(m_Manager->DataSlot()->CreateJob(change));
    ASSERT_TRUE(WaitFor([&] { return changed.load(); }));
    m_Manager->Disconnect();
    ASSERT_TRUE(WaitFor([&] { return !m_Manager->Connected() && !m_Manager->Disconnecting(); }));
    Connect("12345678y-and-more");
    ASSERT_TRUE(WaitForModule());
}

TEST_F(RelayLinkTest, ALinkDroppedDuringASelectFailsTheJobAndIsMadeAgain) {
    Start();
    Connect("1234");
    ASSERT_TRUE(WaitForModule());
    const auto before = m_Business.Uids().size();
    m_Module->SetFaultsFromNow({}, {}, {2}); // the link to the module drops after the first page
    EXPECT_EQ(RunSelect(), "failed");
    ASSERT_TRUE(WaitFor([&] { return m_Business.Uids().size() > before; }, std::chrono::seconds(30)))
        << "the client connects again by itself and the module is identified again";
}

TEST_F(RelayLinkTest, AServerThatWasGoneForAWhileIsReachedAgain) {
    // The periods of connecting and of reopening run on a clock the test moves.
    m_Clock = std::make_shared<TManualClock>(std::chrono::system_clock::now());
    Start();
    Connect("1234");
    ASSERT_TRUE(WaitForModule());
    const std::uint16_t port = m_Relay->Port();
    const auto identified = m_Business.Uids().size();
    m_Relay.reset(); // the server goes away; the client's own reconnection fails
    ASSERT_TRUE(WaitFor([&] { return !m_Manager->Connected(); }));
    for (int second = 0; second < 12; ++second) {
        m_Clock->Advance(std::chrono::seconds(1));
        WaitFor([] { return false; }, std::chrono::milliseconds(20));
    }
    m_Relay = std::make_unique<TRelayServerSimulator>(port);
    TModuleSimOptions module;
    m_Relay->AddModule(module.SimIdentifier, *m_Module);
    ASSERT_TRUE(WaitFor(
        [&] {
            m_Clock->Advance(std::chrono::milliseconds(100));
            return m_Business.Uids().size() > identified;
        },
        std::chrono::seconds(30)))
        << "the wish to be connected stands: the session is opened again";
}

TEST_F(RelayLinkTest, TheLogHoldsNeitherThePasswordNorItsDigest) {
    Start();
    Connect("Secret77");
    ScreenEvents(std::chrono::seconds(2));
    const std::string log = LogText();
    ASSERT_NE(log.find("BrenloClassic,"), std::string::npos) << "the identification went out";
    // The module's password is 1234, so the list covers the password typed, the digest made from
    // it and the digest of the password the module really has.
    for (const std::string& secret : {std::string("Secret77"), HashPassword("REMOTER:Secret77", true),
                                      HashPassword("REMOTER:1234", true)}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
}

} // namespace
