/*
 * Runs a TTCPConnector against a scripted relay server on the loopback address and checks both
 * ends: what the server received and what the connector reports. The first fixture opens the
 * connector directly with a manual clock, so a reconnection comes when a test moves the time on.
 * TStateRecord hooks into the state listener and keeps the sequence of states told. The second
 * fixture goes through the connection manager instead, and has the server answer the
 * identification requests before a test sends its own.
 */
#include "transport/TCPConnector.h"

#include "common/MD5.h"
#include "support/LinkFixture.h"
#include "support/ManualClock.h"
#include "support/ScriptedRelayServer.h"
#include "transport/HIDTestLog.h"
#include "transport/TCPClient.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using namespace std::chrono_literals;

constexpr const char* DeviceId = "89360000000000000001";

// Configurations differ only in port and password, so a difference between two identification
// lines at the same server comes from the password alone.
TConnectorConfig RelayConfig(std::uint32_t _Port, const std::string& _Password = "1234") {
    TConnectorConfig config;
    config.ServerAddress = "127.0.0.1";
    config.ServerPort = _Port;
    config.UserName = "REMOTER";
    config.Password = _Password;
    config.SimIdentifier = DeviceId;
    return config;
}

class TCPConnectorTest : public ::testing::Test {
protected:
    bool Connected() {
        return Eventually([&] { return m_Connector->IsConnected(); });
    }
    // Close has to come first, because Open on an active connector changes nothing. The ASSERT
    // leaves only this helper, so a calling test goes on after a failure here.
    void Reopen(const std::string& _Password) {
        m_Connector->Close();
        m_Connector->Open(RelayConfig(m_Server.Port(), _Password));
        ASSERT_TRUE(Connected());
    }

    // Members are destroyed in reverse order, so the connector goes first, while the server it
    // talks to, the log and the clock still exist.
    std::shared_ptr<TManualClock> m_Clock =
        std::make_shared<TManualClock>(LocalDateTime(2024, 5, 6, 10, 0, 0));
    std::unique_ptr<THIDTestLog> m_Log = std::make_unique<THIDTestLog>();
    TScriptedRelayServer m_Server;
    std::unique_ptr<TTCPConnector> m_Connector = std::make_unique<TTCPConnector>(m_Clock);
};

// The index picks the prefix on the wire: "PROP => GATE:CMOD.MOD?" on 6 arrives as "CMPROP =>
// GATE:CMOD.MOD?", and "get status" on 4 as "STget status". Index 3 has no stream, so its log
// entry is not followed by "Success.".
TEST_F(TCPConnectorTest, CarriesChannelSixAsTheCommandStreamAndFourAsTheStatusStream) {
    m_Connector->Open(RelayConfig(m_Server.Port()));
    ASSERT_TRUE(Connected());
    m_Connector->Write(6, "PROP => GATE:CMOD.MOD?");
    m_Connector->Write(4, "get status");
    m_Connector->Write(3, "dropped");
    // The status line was written after the command line, so waiting for it is taken to cover
    // both.
    ASSERT_TRUE(m_Server.WaitUntil([&] { return !m_Server.Lines("ST").empty(); }));
    EXPECT_EQ(m_Server.Lines("CMPROP"), std::vector<std::string>{"CMPROP => GATE:CMOD.MOD?"});
    EXPECT_EQ(m_Server.Lines("ST"), std::vector<std::string>{"STget status"});
    // Destroying the connector before the log is read makes the compared entries those of its
    // whole life.
    m_Connector.reset();
    std::vector<std::string> writes;
    for (const THIDLogEntry& entry : m_Log->Entries()) {
        if (entry.Sender == "Write (TCPConnector)") {
            writes.push_back(entry.Text);
        }
    }
    EXPECT_EQ(writes, (std::vector<std::string>{" Index = 6, Data = PROP => GATE:CMOD.MOD?", "Success.",
                                                " Index = 4, Data = get status", "Success.",
                                                " Index = 3, Data = dropped"}));
}

TEST_F(TCPConnectorTest, PostsTheModulePhaseOnceAnOpeningAndCountsEveryLinkUp) {
    m_Connector->Open(RelayConfig(m_Server.Port()));
    ASSERT_TRUE(Connected());
    EXPECT_EQ(m_Connector->CustomProgressbarTextConst(), "ConnectingToModule");
    EXPECT_EQ(m_Connector->ConnectionCount(), 1u);
    EXPECT_EQ(m_Connector->UserAccessLevel(), ualSuperAdmin);
    m_Server.Disconnect();
    ASSERT_TRUE(Eventually([&] { return !m_Connector->IsConnected(); }));
    // The retry is timed by the manual clock, so without this step the connector would stay down.
    // The extra millisecond puts the time past the period, not just on its edge.
    m_Clock->Advance(TTCPClient::ConnectPeriod + 1ms);
    ASSERT_TRUE(Connected());
    EXPECT_EQ(m_Connector->ConnectionCount(), 2u);
    EXPECT_EQ(m_Connector->CustomProgressbarTextConst(), "") << "a reconnection is still the same opening";
    Reopen("1234");
    EXPECT_EQ(m_Connector->CustomProgressbarTextConst(), "ConnectingToModule");
}

TEST_F(TCPConnectorTest, OpensOnlyWhenInactiveAndEveryOpeningStartsANewSession) {
    m_Connector->Open(RelayConfig(m_Server.Port()));
    ASSERT_TRUE(Connected());
    // This opening is ignored, password included: the server counts two connections in all, one
    // from the first Open and one from Reopen.
    m_Connector->Open(RelayConfig(m_Server.Port(), "other"));
    Reopen("1234");
    EXPECT_EQ(m_Server.Connections(), 2);
    const auto identifications = m_Server.Lines("SRID=");
    ASSERT_EQ(identifications.size(), 2u);
    EXPECT_EQ(identifications[0], identifications[1]) << "both begin with 00000000, with the first password";
    // One closing line for each stream, from the single Close inside Reopen; the second session is
    // still open here.
    EXPECT_EQ(m_Server.Lines("SRCLOSE="), (std::vector<std::string>{"SRCLOSE=CM", "SRCLOSE=ST"}));
}

// The password counts in upper case and cut to eight letters: "Abcdefgh1" and "aBCDEFGHother" both
// become "ABCDEFGH", while "Abcdefgx" becomes "ABCDEFGX" and gives another identification.
TEST_F(TCPConnectorTest, LogsInAlikeWithPasswordsEqualInTheirFirstEightLetters) {
    m_Connector->Open(RelayConfig(m_Server.Port(), "Abcdefgh1"));
    ASSERT_TRUE(Connected());
    Reopen("aBCDEFGHother");
    Reopen("Abcdefgx");
    const auto identifications = m_Server.Lines("SRID=");
    ASSERT_EQ(identifications.size(), 3u);
    EXPECT_EQ(identifications[0], identifications[1]);
    EXPECT_NE(identifications[0], identifications[2]);
    EXPECT_NE(identifications[0].find(HashPassword("REMOTER:ABCDEFGH", true)), std::string::npos);
}

// A port where nobody listens must show as a failed connection and not as a refused user, since
// the two are reported separately.
TEST_F(TCPConnectorTest, KeepsReportingAFailedConnection) {
    m_Connector->Open(RelayConfig(UnusedLoopbackPort()));
    ASSERT_TRUE(Eventually([&] { return m_Connector->ConnectionFailed(); }));
    EXPECT_TRUE(m_Connector->ConnectionFailed()) << "reading does not clear it";
    EXPECT_FALSE(m_Connector->IsConnected());
    EXPECT_FALSE(m_Connector->AuthenticationFailed());
}

// What the connector reports, as the state listener finds it each time it is told of a change; a
// change that is not told shows as a state missing from the list.
class TStateRecord {
public:
    // The listener captures this object, so the record can't be copied and the destructor has to
    // take the listener out again. The connector must outlive the record.
    explicit TStateRecord(TTCPConnector& _Connector) : m_Connector(_Connector) {
        m_Connector.SetStateListener([this] { Record(); });
    }
    ~TStateRecord() { m_Connector.SetStateListener({}); }
    TStateRecord(const TStateRecord&) = delete;
    TStateRecord& operator=(const TStateRecord&) = delete;

    // The states told, each state once however often it was told in a row.
    std::vector<std::string> States() {
        std::scoped_lock lock(m_Mutex);
        return m_States;
    }

private:
    void Record() {
        // The connector is asked before the mutex is taken, so no lock of the record is held
        // during calls into it. A state reads like "down level": no link, no failure, and an
        // access level other than ualNone.
        std::string state = m_Connector.IsConnected() ? "up" : "down";
        state += m_Connector.ConnectionFailed() ? " failed" : "";
        state += m_Connector.AuthenticationFailed() ? " refused" : "";
        state += m_Connector.UserAccessLevel() == ualNone ? "" : " level";
        std::scoped_lock lock(m_Mutex);
        // Only the last entry is compared, so a state that returns after another one is listed
        // again, as "down refused" is in the refused user's test.
        if (m_States.empty() || m_States.back() != state) {
            m_States.push_back(state);
        }
    }

    TTCPConnector& m_Connector;
    std::mutex m_Mutex; // guards m_States
    std::vector<std::string> m_States;
};

TEST_F(TCPConnectorTest, TellsTheListenerWhenTheLinkComesUpAndGoesDown) {
    TStateRecord record(*m_Connector);
    m_Connector->Open(RelayConfig(m_Server.Port()));
    ASSERT_TRUE(Eventually([&] { return !record.States().empty() && record.States().back() == "up level"; }));
    m_Server.Disconnect();
    // back() needs a list that isn't empty, which the wait above has made sure of; entries are
    // never removed.
    EXPECT_TRUE(Eventually([&] { return record.States().back() == "down"; }));
    EXPECT_EQ(record.States(), (std::vector<std::string>{"down level", "up level", "down"}));
}

TEST_F(TCPConnectorTest, TellsTheListenerOfARefusedUserAndOfAFailedConnection) {
    // This answer makes the connector report a refusal where the default script gives an access
    // level. The link itself still comes up, hence "up refused".
    m_Server.Answer("CMBR => PERM?", {"CMBR => PERM=X\r\nOK\r\n"});
    TStateRecord record(*m_Connector);
    m_Connector->Open(RelayConfig(m_Server.Port()));
    ASSERT_TRUE(
        Eventually([&] { return !record.States().empty() && record.States().back() == "up refused"; }));
    m_Connector->Close();
    m_Connector->Open(RelayConfig(UnusedLoopbackPort()));
    EXPECT_TRUE(Eventually([&] { return record.States().back() == "down failed"; }));
    // The refusal outlasts the link's end and is gone before the failure is told, so the two never
    // stand in one state.
    EXPECT_EQ(record.States(), (std::vector<std::string>{"down refused", "up refused", "down refused", "down",
                                                         "down failed"}));
}

// The whole link through the connection manager, with the relay's module answering the identification.
class TCPConnectorLinkTest : public TLinkFixture {
protected:
    TCPConnectorLinkTest() {
        m_Server.Answer("CMPROP => Version:HW_Description?", {"CMVersion:HW_Description=BRM2L*#5\r\nOK\r\n"});
        m_Server.Answer("CMPROP => ID:UID?", {"CMID:UID=00000000000000A1\r\nOK\r\n"});
        // The divisor is static and would carry over into later tests, so the destructor sets it
        // back to 1.
        TDataSlot::SetTimeOutDivisor(10);
    }
    ~TCPConnectorLinkTest() override {
        // The link has to stop here: m_Server is destroyed right after this body, before the base
        // class destructor runs.
        StopLink();
        TDataSlot::SetTimeOutDivisor(1);
    }

    bool ConnectThroughRelay() {
        StartLink();
        m_Manager->SetConnectionMode(cmTCP);
        // The mode change takes effect later. Connect has to wait until the manager has finished
        // refactoring and holds the TCP connector.
        if (!WaitFor([&] {
                return !m_Manager->Refactoring() && m_Manager->Connector()->ClassName() == "TTCPConnector";
            })) {
            return false;
        }
        m_Manager->Connect(RelayConfig(m_Server.Port()));
        // Being connected isn't enough: the module must be identified and the data slot free, or a
        // test's own request could meet one of the identification.
        return WaitFor([this] {
            return m_Manager->Connected() && !m_Manager->Connecting() &&
                   m_Manager->IsIdentifiedModuleType() == miYes && !m_Manager->DataSlot()->WaitingRequest();
        });
    }

    TJob PropertyJob(TJobType _JobType, std::string _Todo) {
        TJob job;
        job.JobType = _JobType;
        job.Todo = std::move(_Todo);
        return job;
    }

    TScriptedRelayServer m_Server;
};

TEST_F(TCPConnectorLinkTest, AStatusTextArrivesWhileTheCommandStreamIsSilent) {
    ASSERT_TRUE(ConnectThroughRelay());
    // The prefix picks the status stream and the braces frame the text, so "ST{RE1=1}" reaches the
    // business side as "RE1=1".
    m_Server.Send("ST{RE1=1}");
    // Well before the command stream's wait of 30 seconds is over.
    EXPECT_TRUE(WaitFor(
        [&] {
            const auto statuses = m_Business.Statuses();
            return std::find(statuses.begin(), statuses.end(), "RE1=1") != statuses.end();
        },
        20s));
}

TEST_F(TCPConnectorLinkTest, ARelayedErrorFailsTheRequestWithItsNumber) {
    // The error follows the stream prefix on a line of its own, and its number 17 has to come out
    // in the log.
    m_Server.Answer("CMPROP => GATE:CMOD.MOD?", {"CM\r\nERROR(17)\r\n"});
    CaptureLog();
    ASSERT_TRUE(ConnectThroughRelay());
    EXPECT_EQ(RunQueuedJob(PropertyJob(jtRead, "GATE:CMOD.MOD?")), crFailure);
    EXPECT_EQ(m_Server.Lines("CMPROP => GATE:").size(), 1u) << "answered, so not asked again";
    EXPECT_NE(LogText().find("| Error code = 17"), std::string::npos);
}

TEST_F(TCPConnectorLinkTest, AnAcknowledgementWithoutContentCompletesAnAssignment) {
    // The answer is the bare word after the prefix, with no property, value or line end, and it
    // still has to complete the job.
    m_Server.Answer("CMPROP => GATE:CMOD.MOD=1", {"CMOK"});
    ASSERT_TRUE(ConnectThroughRelay());
    EXPECT_EQ(RunQueuedJob(PropertyJob(jtWrite, "GATE:CMOD.MOD=1")), crSuccess);
    EXPECT_EQ(m_Server.Lines("CMPROP => GATE:").size(), 1u);
}

} // namespace
