#include "transport/TCPClient.h"

#include "BuildSettings.h"
#include "common/MD5.h"
#include "support/ManualClock.h"
#include "support/ScriptedRelayServer.h"
#include "transport/HIDTestLog.h"
#include "transport/RelayFrame.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace std::chrono_literals;

// User name and password joined by a colon, the form in which HashPassword digests them for the
// SRID line. The log test at the end searches for the password part, so both have to change
// together.
constexpr const char* Credential = "REMOTER:Secret12";
constexpr const char* DeviceId = "89360000000000000001";
// The answer to the server's seeds ABCD1234 and WXYZ9876 with the build's relay tag.
constexpr const char* ChallengeAnswer = "72C69545CB0EE7C40AC1DDD05749FB37";

class TCPClientTest : public ::testing::Test {
protected:
    // The divisor is static and so shared by all clients in the process. The destructor puts 1
    // back, otherwise tests that run later would get the shortened time-outs too.
    TCPClientTest() { TTCPClient::SetTimeOutDivisor(60); } // an unanswered step costs half a second
    ~TCPClientTest() override { TTCPClient::SetTimeOutDivisor(1); }

    // Returns before the log-in is done. A test that needs the session has to wait for LoggedIn()
    // before it writes, reads or moves the clock.
    void Open(std::uint16_t _Port) { m_Client->Open("127.0.0.1", _Port, DeviceId, Credential, true); }
    bool LoggedIn() {
        return Eventually([&] { return m_Client->IsAuthenticated(); });
    }
    // Gives the connection loop a few passes in which nothing is expected to happen.
    static void LetPassesRun() { std::this_thread::sleep_for(200ms); }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // client ends while the server, the log and the clock it works with still exist.
    std::shared_ptr<TManualClock> m_Clock =
        std::make_shared<TManualClock>(LocalDateTime(2024, 5, 6, 10, 0, 0));
    std::unique_ptr<THIDTestLog> m_Log = std::make_unique<THIDTestLog>();
    TScriptedRelayServer m_Server;
    std::unique_ptr<TTCPClient> m_Client =
        std::make_unique<TTCPClient>(nullptr, nullptr, nullptr, nullptr, m_Clock);
};

TEST_F(TCPClientTest, LogsInStepByStepWithCheckedFrames) {
    Open(m_Server.Port());
    ASSERT_TRUE(LoggedIn());
    // The whole conversation is compared, so an extra, repeated or reordered line fails as well.
    // 00000000 is the session number of a client to which the server has not yet assigned one.
    const std::vector<std::string> expected = {"SRID=CLIENT,00000000,BrenloClassic," +
                                                   HashPassword(Credential, true) + ",V5.0.3.897",
                                               std::string("SRDEVID=") + DeviceId,
                                               std::string("SRCAUTH=") + ChallengeAnswer,
                                               "SROPENECHO=CM",
                                               "CMBR => PERM?\r\n",
                                               "SROPEN=ST"};
    EXPECT_EQ(m_Server.Lines(), expected);
    const auto journal = m_Server.Journal();
    // Lines() shows the text of the frames alone. The journal also tells whether the check that
    // came with each line was right.
    EXPECT_TRUE(std::all_of(journal.begin(), journal.end(),
                            [](const TRelayLine& _Line) { return _Line.CheckRight; }));
    EXPECT_EQ(m_Client->UserAccessLevel(), ualSuperAdmin);
    EXPECT_FALSE(m_Client->AuthenticationFailed());
}

TEST_F(TCPClientTest, ReconnectsNoSoonerThanItsPeriodWithTheSessionTheServerAssigned) {
    Open(m_Server.Port());
    ASSERT_TRUE(LoggedIn());
    m_Server.Disconnect();
    // Waits for both flags to drop. Otherwise the LoggedIn() further down could be satisfied by
    // what is left of the first session.
    ASSERT_TRUE(Eventually([&] { return !m_Client->IsConnected() && !m_Client->IsAuthenticated(); }));
    // The manual clock stands still here, so the connection period cannot run out however long the
    // real wait takes. A second connection now would mean that the client ignores the period.
    LetPassesRun();
    EXPECT_EQ(m_Server.Connections(), 1) << "the next attempt waits for its period";
    // One millisecond past the period, so the result does not depend on whether the client
    // compares with "less than" or "less than or equal".
    m_Clock->Advance(TTCPClient::ConnectPeriod + 1ms);
    ASSERT_TRUE(LoggedIn());
    EXPECT_EQ(m_Server.Connections(), 2);
    const auto identifications = m_Server.Lines("SRID=");
    ASSERT_EQ(identifications.size(), 2u);
    // The first log-in has no session to name, the second one offers the number received in the
    // first. The closing comma makes sure that the whole field is compared.
    EXPECT_TRUE(identifications[0].starts_with("SRID=CLIENT,00000000,"));
    EXPECT_TRUE(
        identifications[1].starts_with(std::string("SRID=CLIENT,") + TScriptedRelayServer::SessionId + ","));
}

// One answer of the module to the permission question and what the client has to make of it.
// StatusStreamOpened tells whether the log-in still reaches its last step, SROPEN=ST.
struct TPermissionCase {
    const char* Name;
    const char* Answer;
    TUserAccessLevel Level;
    int Cause; // 0: no failure
    bool StatusStreamOpened;
};

// GoogleTest finds this overload through the argument's type and uses it in its messages. Without
// it the case would be printed as raw bytes.
void PrintTo(const TPermissionCase& _Case, std::ostream* _Out) {
    *_Out << _Case.Name;
}

class TCPClientPermissionTest : public TCPClientTest,
                                public ::testing::WithParamInterface<TPermissionCase> {};

TEST_P(TCPClientPermissionTest, GrantsTheLevelTheModuleAnswers) {
    m_Server.Answer("CMBR => PERM?", {GetParam().Answer});
    Open(m_Server.Port());
    // A log-in ends in one of two ways: authenticated, or failed and disconnected. Waiting for the
    // disconnection as well means that no SROPEN=ST can follow, so a count of zero below is final.
    ASSERT_TRUE(Eventually([&] {
        return m_Client->IsAuthenticated() || (m_Client->AuthenticationFailed() && !m_Client->IsConnected());
    }));
    EXPECT_EQ(m_Client->UserAccessLevel(), GetParam().Level);
    EXPECT_EQ(m_Client->AuthenticationFailed(), GetParam().Cause != 0);
    EXPECT_EQ(m_Client->CasueOfAuthenticationFailed(), GetParam().Cause);
    EXPECT_EQ(m_Server.Lines("SROPEN=ST").size(), GetParam().StatusStreamOpened ? 1u : 0u);
}

// With both letters in the answer, A wins over M. An answer that is read but grants neither level
// gives cause 2 and still opens the status stream. An error, or an answer without its OK, gives
// cause 1 and stops before that stream, even where the text holds PERM=A.
INSTANTIATE_TEST_SUITE_P(
    Cases, TCPClientPermissionTest,
    ::testing::Values(TPermissionCase{"SuperAdministrator", "CMBR => PERM=A\r\nOK\r\n", ualSuperAdmin, 0,
                                      true},
                      TPermissionCase{"MemberAdministrator", "CMBR => PERM=M\r\nOK\r\n", ualAdmin, 0, true},
                      TPermissionCase{"BothLevels", "CMBR => PERM=M=A\r\nOK\r\n", ualSuperAdmin, 0, true},
                      TPermissionCase{"NeitherLevel", "CMBR => PERM=X\r\nOK\r\n", ualNone, 2, true},
                      TPermissionCase{"ModuleError", "CM\r\nERROR\r\n", ualNone, 1, false},
                      TPermissionCase{"NoOkMark", "CMBR => PERM=A", ualNone, 1, false}),
    [](const auto& _Info) { return std::string(_Info.param.Name); });

TEST_F(TCPClientTest, AnUnansweredChallengeEndsTheLogInAtOnce) {
    // An empty list of answers makes the server take the line and stay silent, so the client has
    // to leave this step through its time-out.
    m_Server.Answer("SRCAUTH=", {});
    Open(m_Server.Port());
    ASSERT_TRUE(m_Server.WaitUntil([&] { return m_Server.Lines("SRCAUTH=").size() == 1; }));
    ASSERT_TRUE(Eventually([&] { return !m_Client->IsConnected(); })) << "the log-in gave up";
    // SROPENECHO is the step after SRCAUTH, so its absence shows that the client did not go on
    // without an answer. Silence is not counted as a refusal, hence AuthenticationFailed() stays
    // false.
    EXPECT_TRUE(m_Server.Lines("SROPENECHO=").empty());
    EXPECT_FALSE(m_Client->IsAuthenticated());
    EXPECT_FALSE(m_Client->AuthenticationFailed()) << "the relay refused nobody";
}

TEST_F(TCPClientTest, SendsOneKeepAliveAfterAMinuteWithoutTraffic) {
    Open(m_Server.Port());
    ASSERT_TRUE(LoggedIn());
    // One second short of the period nothing may be sent. The 2 s added below bring the total to
    // one second past it, which makes the keep-alive due.
    m_Clock->Advance(TTCPClient::PingPeriod - 1s);
    LetPassesRun();
    EXPECT_TRUE(m_Server.Lines("SRPING=").empty());
    m_Clock->Advance(2s);
    ASSERT_TRUE(m_Server.WaitUntil([&] { return !m_Server.Lines("SRPING=").empty(); }));
    // More passes at the same clock time: a client that did not restart its period after sending
    // would send again in each of them.
    LetPassesRun();
    EXPECT_EQ(m_Server.Lines("SRPING="), std::vector<std::string>{"SRPING=90"});
    // Counted from the first keep-alive, not from the log-in. A full period has to pass again
    // before the second one.
    m_Clock->Advance(TTCPClient::PingPeriod + 1s);
    ASSERT_TRUE(m_Server.WaitUntil([&] { return m_Server.Lines("SRPING=").size() == 2; }));
}

TEST_F(TCPClientTest, TrafficFromTheServerPutsTheKeepAliveOff) {
    Open(m_Server.Port());
    ASSERT_TRUE(LoggedIn());
    m_Clock->Advance(30s);
    m_Server.Send("SRSTATUS=0");
    std::string text;
    // Reading the text proves that the client has received it while the clock stands at 30 s. If
    // the clock moved on earlier, the traffic could be noted at 61 s and the test would prove
    // nothing.
    ASSERT_TRUE(m_Client->ReadFromCM(text, 5s));
    // Now 61 s after the log-in but 31 s after the last text, so nothing is due. The next 30 s
    // make it 61 s after that text, and the keep-alive goes out.
    m_Clock->Advance(31s);
    LetPassesRun();
    EXPECT_TRUE(m_Server.Lines("SRPING=").empty()) << "a minute since the last text, not since the log-in";
    m_Clock->Advance(30s);
    EXPECT_TRUE(m_Server.WaitUntil([&] { return m_Server.Lines("SRPING=").size() == 1; }));
}

TEST_F(TCPClientTest, QueuesRelayStatusButNeverTheServersKeepAlive) {
    Open(m_Server.Port());
    ASSERT_TRUE(LoggedIn());
    // The order of sending carries the proof. The keep-alive arrives first, so if it were queued,
    // the first read below would return it instead of SRSTATUS=0.
    m_Server.Send("SRPING=90");
    m_Server.Send("SRSTATUS=0");
    m_Server.Send("ST{RE1=1}");
    std::string text;
    ASSERT_TRUE(m_Client->ReadFromCM(text, 5s));
    EXPECT_EQ(text, "SRSTATUS=0");
    // ReadFromST takes no waiting time, so it is polled. Once the status text is here, everything
    // sent before it has been sorted too, and the empty command queue checked below is final.
    ASSERT_TRUE(Eventually([&] { return m_Client->ReadFromST(text); }));
    EXPECT_EQ(text, "ST{RE1=1}");
    EXPECT_FALSE(m_Client->ReadFromCM(text, 0ms));
    EXPECT_TRUE(m_Client->IsAuthenticated()) << "SRSTATUS=0 is no failure";
}

TEST_F(TCPClientTest, AFailureLineResetsTheSocketAndIsStillQueued) {
    Open(m_Server.Port());
    ASSERT_TRUE(LoggedIn());
    m_Server.Send("SRSTATUS=4");
    std::string text;
    ASSERT_TRUE(Eventually([&] { return m_Client->ReadFromCM(text, 0ms); }));
    EXPECT_EQ(text, "SRSTATUS=4");
    // Checked without waiting. The client therefore has to reset the socket before it queues the
    // failure line, so that a reader who sees the line also finds the connection gone.
    EXPECT_FALSE(m_Client->IsConnected());
    m_Clock->Advance(TTCPClient::ConnectPeriod + 1ms);
    EXPECT_TRUE(LoggedIn()) << "the address is kept, so the client connects again";
}

TEST_F(TCPClientTest, CompletesAFrameWhoseEndArrivesWithALaterRead) {
    Open(m_Server.Port());
    ASSERT_TRUE(LoggedIn());
    // The literal is split because a hex escape takes every hex digit that follows: in one piece,
    // \x1A and the C of CMA would be read as \x1AC.
    m_Server.SendRaw("\x1A"
                     "CMA=1\r\n");
    // Gives the client time to read the first part on its own. Sent back to back, the two parts
    // could arrive in a single read and nothing would have to be joined.
    LetPassesRun();
    m_Server.SendRaw("OK\r\n7E\x1B");
    std::string text;
    ASSERT_TRUE(m_Client->ReadFromCM(text, 5s));
    // The reader gets the content alone, without the frame bytes, the stream's CM and the two
    // check characters 7E.
    EXPECT_EQ(text, "A=1\r\nOK\r\n");
}

// Text is logged as it arrives, even when a read ends inside a character; bytes that are no text are only
// counted.
TEST_F(TCPClientTest, LogsReceivedTextAndOnlyCountsBytesThatAreNoText) {
    Open(m_Server.Port());
    ASSERT_TRUE(LoggedIn());
    const std::string frame = BuildRelayFrame("CMcaf\xC3\xA9\r\nOK\r\n");
    const std::size_t split = frame.find('\xA9');
    m_Server.SendRaw(frame.substr(0, split));
    LetPassesRun();
    m_Server.SendRaw(frame.substr(split));
    std::string text;
    ASSERT_TRUE(m_Client->ReadFromCM(text, 5s));
    EXPECT_EQ(text, "caf\xC3\xA9\r\nOK\r\n");
    m_Server.SendRaw(std::string(2000, '\x01') + "\xFF\xFE");
    LetPassesRun();
    m_Server.Send("CMA=1\r\nOK\r\n");
    ASSERT_TRUE(m_Client->ReadFromCM(text, 5s));
    m_Client.reset();
    std::size_t counted = 0;
    std::string logged;
    for (const THIDLogEntry& entry : m_Log->Entries()) {
        if (entry.Sender != "Receive (TCPClient)") {
            continue;
        }
        EXPECT_EQ(entry.Text.find('\x01'), std::string::npos) << "bytes that are no text reach the log";
        if (entry.Text.starts_with("<<- ") &&
            entry.Text.ends_with(" bytes received that are no text (not logged).")) {
            counted += std::stoul(entry.Text.substr(4));
        } else if (entry.Text.starts_with("utf <<- ")) {
            logged += entry.Text;
        }
    }
    EXPECT_EQ(counted, 2002u);
    EXPECT_NE(logged.find("CMcaf"), std::string::npos);
    EXPECT_NE(logged.find("CMA=1"), std::string::npos);
}

TEST_F(TCPClientTest, ClosesTheStreamsBeforeClosingAndForgetsTheServer) {
    Open(m_Server.Port());
    ASSERT_TRUE(LoggedIn());
    m_Client->Close();
    ASSERT_TRUE(m_Server.WaitUntil([&] { return m_Server.Lines("SRCLOSE=").size() == 2; }));
    // The command stream is closed before the status stream, the same order in which the log-in
    // opened them.
    EXPECT_EQ(m_Server.Lines("SRCLOSE="), (std::vector<std::string>{"SRCLOSE=CM", "SRCLOSE=ST"}));
    EXPECT_FALSE(m_Client->IsConnected());
    // After a lost connection this step brings the client back. After Close it must not, because
    // the address is forgotten, so the count stays at one.
    m_Clock->Advance(TTCPClient::ConnectPeriod + 1ms);
    LetPassesRun();
    EXPECT_EQ(m_Server.Connections(), 1);
}

TEST_F(TCPClientTest, AWriteWithoutAConnectionFails) {
    EXPECT_FALSE(m_Client->WriteToCM("CMPROP => A?\r\n"));
    EXPECT_FALSE(m_Client->WriteToST("STget status"));
}

// A way in which a first connection can fail before the server has answered anything.
struct TFailureCase {
    const char* Name;
    std::optional<TScriptedRelayKind> Kind; // none: nothing listens on the port
};

void PrintTo(const TFailureCase& _Case, std::ostream* _Out) {
    *_Out << _Case.Name;
}

class TCPClientConnectionFailureTest : public TCPClientTest,
                                       public ::testing::WithParamInterface<TFailureCase> {};

TEST_P(TCPClientConnectionFailureTest, GivesUpAfterOneAttempt) {
    // Empty for the refused case, where nothing may listen on the port. The fixture's own server
    // runs along but is not used in this test.
    std::optional<TScriptedRelayServer> server;
    if (GetParam().Kind) {
        server.emplace(*GetParam().Kind);
        // Matters for the answering kind, which would otherwise let the log-in go on.
        server->Answer("SRID=", {}); // an answering server that stays silent
    }
    Open(server ? server->Port() : UnusedLoopbackPort());
    // Time runs fast: the attempt's time-out and many connection periods pass.
    ASSERT_TRUE(Eventually([&] {
        m_Clock->Advance(500ms);
        return m_Client->ConnectionFailed();
    }));
    // Ten more periods, each with a little real time for the connection loop to react. A client
    // that tried again would leave a second "Connecting.." in the log.
    for (int i = 0; i < 10; ++i) {
        m_Clock->Advance(TTCPClient::ConnectPeriod);
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(m_Client->ConnectionFailed()) << "it stays visible";
    EXPECT_FALSE(m_Client->IsConnected());
    // The client is ended before the log is read, so that the entries counted are all it has
    // written. It also ends before the local server does.
    m_Client.reset();
    const auto entries = m_Log->Entries();
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const THIDLogEntry& _Entry) { return _Entry.Text == "Connecting.."; }),
              1);
}

INSTANTIATE_TEST_SUITE_P(Cases, TCPClientConnectionFailureTest,
                         ::testing::Values(TFailureCase{"Refused", std::nullopt},
                                           TFailureCase{"NeverAccepted", srkNeverAccepting},
                                           TFailureCase{"ClosedAtOnce", srkClosingAtOnce},
                                           TFailureCase{"NeverAnswered", srkAnswering}),
                         [](const auto& _Info) { return std::string(_Info.param.Name); });

TEST_F(TCPClientTest, ALogInRefusedAfterTheServerAnsweredIsTriedAgain) {
    // Here SRID has been answered before the refusal comes. That one answer makes the difference
    // from the failures above: the client keeps the address and tries again after the period.
    m_Server.Answer("SRDEVID=", {"SRSTATUS=UNKNOWN DEVICE"});
    Open(m_Server.Port());
    ASSERT_TRUE(m_Server.WaitUntil([&] { return m_Server.Lines("SRDEVID=").size() == 1; }));
    ASSERT_TRUE(Eventually([&] { return !m_Client->IsConnected(); }));
    m_Clock->Advance(TTCPClient::ConnectPeriod + 1ms);
    // A second SRDEVID shows that the new attempt got past the identification, not merely that a
    // socket was opened.
    EXPECT_TRUE(m_Server.WaitUntil([&] { return m_Server.Lines("SRDEVID=").size() == 2; }));
    EXPECT_FALSE(m_Client->ConnectionFailed());
}

TEST_F(TCPClientTest, NoLogEntryHoldsThePasswordOrADigest) {
    Open(m_Server.Port());
    ASSERT_TRUE(LoggedIn());
    m_Client->WriteToCM("CMPROP => A?\r\n");
    m_Client->Close();
    m_Client.reset();
    const auto entries = m_Log->Entries();
    // The search is case-sensitive, so the password is listed as typed and in capitals. The
    // digests are listed besides the plain secrets because they, too, must stay out of the log.
    const std::vector<std::string> secrets = {
        "Secret12",
        "SECRET12",
        HashPassword(Credential, true),
        ChallengeAnswer,
        HashMD5(std::string(BuildSettings::RelayTag) + ":" + TScriptedRelayServer::FirstSeed),
        std::string(BuildSettings::RelayTag)};
    for (const THIDLogEntry& entry : entries) {
        for (const std::string& secret : secrets) {
            EXPECT_EQ(entry.Text.find(secret), std::string::npos) << entry;
        }
    }
    // The loops above would also pass on an empty log. This entry proves that the identification
    // was logged and that its text was cut just before the digest.
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const THIDLogEntry& _Entry) {
        return _Entry.Text.ends_with("SRID=CLIENT,00000000,BrenloClassic, IsConnected = true");
    })) << "the identification line shows up to its digest";
}

} // namespace
