/*
 * Runs a simulated relay server on a real port and talks to it through a test client, checking
 * each answer and what the server and the module behind it recorded. Lines are told apart by a
 * two-letter tag: SR lines steer the connection, while CM and ST lines go to the module's command
 * and status channels once that stream is open. LogIn() walks the handshake in the order the
 * server insists on, and most later tests begin with it. The fixture owns one module and one
 * server; a test sets its options, calls Start(), then connects. The permission query is a CM line
 * too, but the server answers it itself, so it never shows in the module's journal.
 */
#include "sim/RelayServerSimulator.h"

#include "BuildSettings.h"
#include "common/MD5.h"
#include "sim/ModuleSimulator.h"
#include "support/HexBytes.h"
#include "support/RelayTestClient.h"

#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// Generous: only a broken server takes this long.
constexpr std::chrono::milliseconds Patience = 10s;
// How long a test listens for an answer that must not come.
constexpr std::chrono::milliseconds Quiet = 200ms;

// Sent by a client that has no earlier session to name; the log-in test expects a different id
// back.
const std::string NewSession = "00000000";
// Must equal the identifier in the default module options, because the fixture registers its
// module with those and the server finds the module by this id.
const std::string SimId = "89360000000000000001";
// HashPassword("REMOTER:1234", true): the factory password, which the module's APPIDS row starts with.
const std::string FactoryDigest = "AD5C7E691C21702DB7761ABA34702498";
// HashPassword("REMOTER:12345678X", true).
const std::string OtherDigest = "0CDE43182BAC2BD4AC41A42D0BA4E954";
// Seeds are eight characters long: LogIn() cuts them out by fixed offsets, and the constructor
// throws on a shorter one such as "SHORT".
const std::string GoldenFirstSeed = "ABCD1234";
const std::string GoldenSecondSeed = "WXYZ9876";
// ChallengeAnswer() of the two golden seeds under the tag "SIM", kept as a literal so that the
// check does not lean on the helper's own arithmetic.
const std::string GoldenAnswer = "72C69545CB0EE7C40AC1DDD05749FB37";
// Already carries its CM tag, unlike TForwardCase::Line, so it is sent as it stands.
const std::string PermissionQuery = "CMBR => PERM?\r\n";

// Builds a line of five comma-separated fields. The field count matters, as the
// MalformedIdentification case is turned away with only three. The digest does not decide whether
// the handshake passes; it shows only in the answer to the permission query.
std::string Identification(std::string_view _Session, std::string_view _Digest = FactoryDigest) {
    return "SRID=CLIENT," + std::string(_Session) + ",BrenloClassic," + std::string(_Digest) + ",V5.0.3.897";
}

// Two rounds of hashing: for the golden seeds the first takes "SIM:ABCD1234", and the second takes
// that digest followed by ":WXYZ9876". Swapping the seeds gives another answer, so the order in
// which the server sent them must be kept.
std::string ChallengeAnswer(const std::string& _First, const std::string& _Second) {
    return HashMD5(HashMD5(std::string(BuildSettings::RelayTag) + ":" + _First) + ":" + _Second);
}

// Takes the options by value and replaces the seeds alone, so a test can combine fixed seeds with
// other settings.
TRelaySimOptions GoldenSeeds(TRelaySimOptions _Options = {}) {
    _Options.FirstSeed = GoldenFirstSeed;
    _Options.SecondSeed = GoldenSecondSeed;
    return _Options;
}

struct TLogIn {
    // The id the server gave, without "SRSID=". It equals the id asked for only when the server
    // knows that one from before.
    std::string SessionId;
    std::string Permission; // the answer to the permission query
};

// The log-in as the tool runs it, the seeds taken from the answer as the tool takes them.
TLogIn LogIn(TRelayTestClient& _Client, std::string_view _SimId = SimId,
             std::string_view _Session = NewSession, std::string_view _Digest = FactoryDigest) {
    TLogIn result;
    const std::string identified = _Client.Ask(Identification(_Session, _Digest), Patience).value_or("");
    // EXPECT rather than ASSERT throughout, because googletest's ASSERT macros return without a
    // value and cannot be used in a function that returns a result.
    EXPECT_THAT(identified, StartsWith("SRSID="));
    result.SessionId = identified.substr(std::string("SRSID=").size());
    const std::string seeds = _Client.Ask("SRDEVID=" + std::string(_SimId), Patience).value_or("");
    EXPECT_THAT(seeds, HasSubstr("DEVSEED"));
    // In "SRDEVSEED=ABCD1234,WXYZ9876" the equals sign is at 9, so the first seed starts at 10 and
    // the second at 19, one past the comma at 18.
    const std::size_t equals = seeds.find('=');
    const std::string answer = ChallengeAnswer(seeds.substr(equals + 1, 8), seeds.substr(equals + 10, 8));
    EXPECT_EQ(_Client.Ask("SRCAUTH=" + answer, Patience), "SRSTATUS=0");
    // The command stream has to be open before the query below; a CM line sent earlier is answered
    // with SRSTATUS=4.
    EXPECT_THAT(_Client.Ask("SROPENECHO=CM", Patience).value_or(""), HasSubstr("STATUS=0"));
    result.Permission = _Client.Ask(PermissionQuery, Patience).value_or("");
    EXPECT_THAT(_Client.Ask("SROPEN=ST", Patience).value_or(""), HasSubstr("STATUS=0"));
    return result;
}

// Base of nearly all the tests here. The member order matters: the options come first because the
// module is built from them, and the server comes last so that it is destroyed before the module
// it forwards to.
class RelayServerSimulatorTest : public testing::Test {
protected:
    // Port 0 lets the system pick a free port, which Connect() then asks for, so tests running
    // side by side do not collide. The server works on m_Module itself, not on a copy, which is
    // why tests can read the module's journal and script its answers.
    void Start(TRelaySimOptions _Options = {}) {
        m_Server = std::make_unique<TRelayServerSimulator>(0, std::move(_Options));
        m_Server->AddModule(m_ModuleOptions, m_Module);
    }

    // A failed ASSERT leaves only this helper, not the calling test; the test runs on and fails at
    // its next exchange.
    void Connect(TRelayTestClient& _Client) { ASSERT_TRUE(_Client.Connect(m_Server->Port())); }

    TModuleSimOptions m_ModuleOptions;
    TModuleSimulator m_Module{m_ModuleOptions};
    std::unique_ptr<TRelayServerSimulator> m_Server;
};

// --- Log-in ---------------------------------------------------------------------------------------------

TEST_F(RelayServerSimulatorTest, RunsTheLogInWithTheGoldenChallenge) {
    if (BuildSettings::RelayTag != "SIM") {
        GTEST_SKIP() << "the golden challenge holds for the default relay tag";
    }
    Start(GoldenSeeds());
    TRelayTestClient client;
    Connect(client);
    const std::string identified = client.Ask(Identification(NewSession), Patience).value_or("");
    ASSERT_THAT(identified, StartsWith("SRSID="));
    // "SRSID=" and eight characters, 14 in all.
    EXPECT_EQ(identified.size(), std::string("SRSID=").size() + 8);
    EXPECT_NE(identified, "SRSID=" + NewSession);
    EXPECT_EQ(client.Ask("SRDEVID=" + SimId, Patience),
              "SRDEVSEED=" + GoldenFirstSeed + "," + GoldenSecondSeed);
    EXPECT_EQ(client.Ask("SRCAUTH=" + GoldenAnswer, Patience), "SRSTATUS=0");
    EXPECT_EQ(client.Ask("SROPENECHO=CM", Patience), "SROPENECHO=CM,STATUS=0");
    EXPECT_EQ(client.Ask(PermissionQuery, Patience), "CMBR=A\r\nOK\r\n");
    EXPECT_THAT(client.Ask("SROPEN=ST", Patience).value_or(""), HasSubstr("STATUS=0"));
}

// The device step may be repeated while its challenge is still unanswered, and each time it yields
// a new pair. This holds with default options only; GoldenSeeds() would give the same pair twice.
TEST_F(RelayServerSimulatorTest, HandsOutFreshSeedsForEveryDeviceStep) {
    Start();
    TRelayTestClient client;
    Connect(client);
    ASSERT_TRUE(client.Ask(Identification(NewSession), Patience));
    const std::string first = client.Ask("SRDEVID=" + SimId, Patience).value_or("");
    const std::string second = client.Ask("SRDEVID=" + SimId, Patience).value_or("");
    EXPECT_THAT(first, testing::MatchesRegex("SRDEVSEED=[0-9A-Z]{8},[0-9A-Z]{8}"));
    EXPECT_THAT(second, testing::MatchesRegex("SRDEVSEED=[0-9A-Z]{8},[0-9A-Z]{8}"));
    EXPECT_NE(first, second);
}

struct TExchange {
    std::string Sent;
    std::string Expected;
};

// The exchanges run in order over one connection, so each one meets the state left by those before
// it.
struct TRefusalCase {
    const char* Name;
    std::vector<TExchange> Exchanges;
};

// googletest finds this by argument-dependent lookup and uses it to print the parameter; without
// it a failure would show the raw bytes of the struct. It has to stay in the same namespace as the
// type.
void PrintTo(const TRefusalCase& _Case, std::ostream* _Out) {
    *_Out << _Case.Name;
}

// In these cases status 1 answers a line that cannot be understood, 2 an unknown SIM id, 3 a wrong
// challenge answer and 4 a line sent out of turn. SeedsAnsweredTwice shows that one wrong answer
// uses up the seeds: the right answer sent after it gets 4, not 0. Opening a stream too early is
// refused in its own form, with FAILED in place of a status. The table is built at start-up from
// the strings above, so it must stay below them.
const TRefusalCase RefusalCases[] = {
    {"UnknownSimId", {{Identification(NewSession), ""}, {"SRDEVID=89360000000000000999", "SRSTATUS=2"}}},
    {"WrongChallengeAnswer",
     {{Identification(NewSession), ""},
      {"SRDEVID=" + SimId, ""},
      {"SRCAUTH=00000000000000000000000000000000", "SRSTATUS=3"},
      {"SROPENECHO=CM", "SROPENECHO=FAILED"},
      {"SROPEN=ST", "SROPEN=FAILED"}}},
    {"SeedsAnsweredTwice",
     {{Identification(NewSession), ""},
      {"SRDEVID=" + SimId, ""},
      {"SRCAUTH=00000000000000000000000000000000", "SRSTATUS=3"},
      {"SRCAUTH=" + GoldenAnswer, "SRSTATUS=4"}}},
    {"DeviceBeforeIdentification", {{"SRDEVID=" + SimId, "SRSTATUS=4"}}},
    {"ChallengeBeforeDevice", {{Identification(NewSession), ""}, {"SRCAUTH=" + GoldenAnswer, "SRSTATUS=4"}}},
    {"CommandStreamNotOpen",
     {{Identification(NewSession), ""},
      {"SRDEVID=" + SimId, ""},
      {"SRCAUTH=" + GoldenAnswer, "SRSTATUS=0"},
      {"CMPROP => ID:UID?\r\n", "SRSTATUS=4"},
      {"STget status", "SRSTATUS=4"}}},
    {"MalformedIdentification", {{"SRID=CLIENT,1234,BrenloClassic", "SRSTATUS=1"}}},
    {"UnknownControlLine", {{"SRHELLO=1", "SRSTATUS=1"}}},
};

class RelayLogInRefusal : public RelayServerSimulatorTest,
                          public testing::WithParamInterface<TRefusalCase> {};

// An empty expected text stands for a step that must succeed, whatever its answer.
TEST_P(RelayLogInRefusal, AnswersEachStepAsExpected) {
    if (BuildSettings::RelayTag != "SIM") {
        GTEST_SKIP() << "the golden challenge holds for the default relay tag";
    }
    Start(GoldenSeeds());
    TRelayTestClient client;
    Connect(client);
    for (const TExchange& exchange : GetParam().Exchanges) {
        const std::optional<std::string> answer = client.Ask(exchange.Sent, Patience);
        // Stops the case here, since later steps would be judged against a state that was never
        // reached.
        ASSERT_TRUE(answer) << exchange.Sent;
        if (exchange.Expected.empty()) {
            // Works for identification and device lines, whose good answers start with SRSID= and
            // SRDEVSEED=. A good SRCAUTH is itself answered by "SRSTATUS=0", so a case must spell
            // that one out instead of leaving it empty.
            EXPECT_THAT(*answer, Not(HasSubstr("SRSTATUS="))) << exchange.Sent;
        } else {
            EXPECT_EQ(*answer, exchange.Expected) << exchange.Sent;
        }
    }
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Relay, RelayLogInRefusal, testing::ValuesIn(RefusalCases),
                         [](const auto& _Info) { return std::string(_Info.param.Name); });

// The three flags are looked up separately in the answer, so a case may set both of the first two,
// or none at all as in ForcedNeither.
struct TPermissionCase {
    const char* Name;
    TRelayPermission Permission;
    std::string Digest;
    bool SuperAdmin; // the answer holds "=A"
    bool Member;     // the answer holds "=M"
    bool Refused;    // the answer holds "ERROR"
};

void PrintTo(const TPermissionCase& _Case, std::ostream* _Out) {
    *_Out << _Case.Name;
}

// ForcedSuperAdmin goes in with the wrong digest and the other forced cases with the right one,
// which shows that a forced permission overrides the password in both directions.
const TPermissionCase PermissionCases[] = {
    {"RightPassword", rpFromPassword, FactoryDigest, true, false, false},
    {"WrongPassword", rpFromPassword, OtherDigest, false, false, true},
    {"ForcedSuperAdmin", rpSuperAdmin, OtherDigest, true, false, false},
    {"ForcedMember", rpMember, FactoryDigest, false, true, false},
    {"ForcedBoth", rpBoth, FactoryDigest, true, true, false},
    {"ForcedNeither", rpNeither, FactoryDigest, false, false, false},
    {"ForcedError", rpError, FactoryDigest, false, false, true},
};

class RelayPermission : public RelayServerSimulatorTest,
                        public testing::WithParamInterface<TPermissionCase> {};

TEST_P(RelayPermission, AnswersTheQueryAsSet) {
    TRelaySimOptions options;
    options.Permission = GetParam().Permission;
    Start(options);
    TRelayTestClient client;
    Connect(client);
    // The log-in itself passes even with the wrong digest; only the permission answer tells the
    // two apart.
    const std::string answer = LogIn(client, SimId, NewSession, GetParam().Digest).Permission;
    ASSERT_THAT(answer, StartsWith("CM"));
    EXPECT_EQ(answer.find("=A") != std::string::npos, GetParam().SuperAdmin) << answer;
    EXPECT_EQ(answer.find("=M") != std::string::npos, GetParam().Member) << answer;
    EXPECT_EQ(answer.find("ERROR") != std::string::npos, GetParam().Refused) << answer;
    // Keeps ForcedNeither apart from ForcedError: neither grants anything, but the first still
    // ends in OK.
    EXPECT_EQ(answer.ends_with("\r\nOK\r\n"), !GetParam().Refused) << answer;
}

INSTANTIATE_TEST_SUITE_P(Relay, RelayPermission, testing::ValuesIn(PermissionCases),
                         [](const auto& _Info) { return std::string(_Info.param.Name); });

// The new digest is written into the module's own rows through an open session, and the next
// log-ins are judged by it. The server therefore has to look the row up at each permission query;
// a digest remembered from AddModule() would still admit the old password.
TEST_F(RelayServerSimulatorTest, AdmitsTheNewPasswordAfterAPasswordChangeThroughTheRelay) {
    Start();
    TRelayTestClient client;
    Connect(client);
    ASSERT_EQ(LogIn(client).Permission, "CMBR=A\r\nOK\r\n");
    EXPECT_EQ(client.Ask("CMAPPIDS::<uname=REMOTER>::[*]::{<DEL>}\r\n", Patience), "CM\r\nOK\r\n");
    EXPECT_EQ(client.Ask("CMAPPIDS::ADD::<uname=REMOTER><appid=" + OtherDigest +
                             "><hwname=xxx><ring=0><pushe=0><pushd=0>\r\n",
                         Patience),
              "CM\r\nOK\r\n");
    // Both connect after the change, while the first client is still logged in.
    TRelayTestClient withOld;
    TRelayTestClient withNew;
    Connect(withOld);
    Connect(withNew);
    EXPECT_THAT(LogIn(withOld).Permission, HasSubstr("ERROR"));
    EXPECT_EQ(LogIn(withNew, SimId, NewSession, OtherDigest).Permission, "CMBR=A\r\nOK\r\n");
}

// --- Sessions -------------------------------------------------------------------------------------------

TEST_F(RelayServerSimulatorTest, GivesAnEarlierSessionBackOnAReconnectionThatNamesIt) {
    Start();
    TRelayTestClient client;
    Connect(client);
    const std::string first = LogIn(client).SessionId;
    client.Disconnect();
    Connect(client);
    EXPECT_EQ(LogIn(client, SimId, first).SessionId, first);
    client.Disconnect();
    Connect(client);
    // An id the server never gave is not echoed back: the client gets a fresh one, which also
    // differs from the session still kept from before.
    const std::string unknown = LogIn(client, SimId, "DEADBEEF").SessionId;
    EXPECT_NE(unknown, "DEADBEEF");
    EXPECT_NE(unknown, first);
    EXPECT_EQ(unknown.size(), 8u);
}

TEST_F(RelayServerSimulatorTest, ServesTwoClientsAtOnce) {
    TModuleSimOptions secondOptions;
    secondOptions.SimIdentifier = "89360000000000000002";
    secondOptions.Uid = "SIM-0000-0002";
    TModuleSimulator second(secondOptions);
    Start();
    m_Server->AddModule(secondOptions, second);
    // Runs on a thread of its own with its own client. The UID it asks for shows which module the
    // server chose for that SIM id.
    const auto session = [this](std::string _SimId) {
        TRelayTestClient client;
        EXPECT_TRUE(client.Connect(m_Server->Port()));
        const TLogIn logIn = LogIn(client, _SimId);
        EXPECT_EQ(logIn.Permission, "CMBR=A\r\nOK\r\n");
        return std::pair(logIn.SessionId, client.Ask("CMPROP => ID:UID?\r\n", Patience).value_or(""));
    };
    // The explicit launch policy makes the two sessions overlap; the default one may put each call
    // off until get(), which would run them one after the other.
    auto first = std::async(std::launch::async, session, SimId);
    auto other = std::async(std::launch::async, session, secondOptions.SimIdentifier);
    const auto [firstSession, firstUid] = first.get();
    const auto [otherSession, otherUid] = other.get();
    EXPECT_EQ(firstUid, "CMID:UID=SIM-0000-0001\r\nOK\r\n");
    EXPECT_EQ(otherUid, "CMID:UID=SIM-0000-0002\r\nOK\r\n");
    EXPECT_NE(firstSession, otherSession);
}

// --- Streams --------------------------------------------------------------------------------------------

struct TForwardCase {
    const char* Name;
    // Affects assignments only: "CM\r\nOK\r\n" shrinks to "CMOK", while a query keeps its full
    // answer.
    bool AcknowledgeWithCmOk;
    // 0 leaves the module's ERROR plain; 7 turns it into ERROR(7).
    int ErrorNumber;
    std::string Line; // without its tag
    std::string Answer;
};

void PrintTo(const TForwardCase& _Case, std::ostream* _Out) {
    *_Out << _Case.Name;
}

// Wrapping puts the tag in front of the module's text: "GATE:CMOD.MOD=1\r\nOK\r\n" reaches the
// client as "CMGATE:CMOD.MOD=1\r\nOK\r\n".
const TForwardCase ForwardCases[] = {
    {"PropertyQuery", false, 0, "PROP => GATE:CMOD.MOD?\r\n", "CMGATE:CMOD.MOD=1\r\nOK\r\n"},
    {"Assignment", false, 0, "PROP => GATE:CMOD.MOD=2\r\n", "CM\r\nOK\r\n"},
    {"AssignmentAcknowledged", true, 0, "PROP => GATE:CMOD.MOD=2\r\n", "CMOK"},
    {"QueryWithCmOk", true, 0, "PROP => GATE:CMOD.MOD?\r\n", "CMGATE:CMOD.MOD=1\r\nOK\r\n"},
    {"ModuleError", false, 0, "PROP => NO:SUCH.KEY?\r\n", "CM\r\nERROR\r\n"},
    {"NumberedError", false, 7, "PROP => NO:SUCH.KEY?\r\n", "CM\r\nERROR(7)\r\n"},
};

class RelayForwarding : public RelayServerSimulatorTest, public testing::WithParamInterface<TForwardCase> {};

// Checks both directions: what the client gets back, and that the module received the line with
// its CM tag cut off.
TEST_P(RelayForwarding, PassesTheLineToTheModuleAndWrapsItsAnswer) {
    TRelaySimOptions options;
    options.AcknowledgeWithCmOk = GetParam().AcknowledgeWithCmOk;
    options.ErrorNumber = GetParam().ErrorNumber;
    Start(options);
    TRelayTestClient client;
    Connect(client);
    LogIn(client);
    EXPECT_EQ(client.Ask("CM" + GetParam().Line, Patience), GetParam().Answer);
    const std::vector<TSimJournalEntry> received = m_Module.Journal();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().Channel, TModuleSimulator::COMMAND_CHANNEL);
    EXPECT_EQ(received.back().Bytes, GetParam().Line);
}

INSTANTIATE_TEST_SUITE_P(Relay, RelayForwarding, testing::ValuesIn(ForwardCases),
                         [](const auto& _Info) { return std::string(_Info.param.Name); });

TEST_F(RelayServerSimulatorTest, CarriesAStatusRequestToTheStatusChannel) {
    Start();
    TRelayTestClient client;
    Connect(client);
    LogIn(client);
    const std::string records = client.Ask("STget status", Patience).value_or("");
    EXPECT_THAT(records, StartsWith("ST{IN1S="));
    // Ties the record to the right module, whose SIM id is the one used to log in.
    EXPECT_THAT(records, HasSubstr("{DID=" + SimId + "}"));
    ASSERT_FALSE(m_Module.Journal().empty());
    EXPECT_EQ(m_Module.Journal().back().Channel, TModuleSimulator::STATUS_CHANNEL);
}

TEST_F(RelayServerSimulatorTest, KeepsTheFramingWhenAModuleAnswerHoldsFrameMarks) {
    // 0x1A opens a frame and 0x1B closes it, so the server has to drop both from module text, and
    // "A\x1AB\x1BC" arrives as "ABC". The literal is split because a hex escape takes in every hex
    // digit that follows, so an unbroken "\x1AB" would be read as one character.
    m_Module.SetScriptedAnswer("PROP => ID:UID?\r\n", "ID:UID=A\x1A"
                                                      "B\x1B"
                                                      "C\r\nOK\r\n");
    Start();
    TRelayTestClient client;
    Connect(client);
    LogIn(client);
    EXPECT_EQ(client.Ask("CMPROP => ID:UID?\r\n", Patience), "CMID:UID=ABC\r\nOK\r\n");
    // A second exchange on the same connection proves that the client and the server are still in
    // step.
    EXPECT_EQ(client.Ask("CMPROP => GATE:CMOD.MOD?\r\n", Patience), "CMGATE:CMOD.MOD=1\r\nOK\r\n");
}

TEST_F(RelayServerSimulatorTest, StopsForwardingOnAClosedStream) {
    Start();
    TRelayTestClient client;
    Connect(client);
    LogIn(client);
    // Sent without waiting for an answer; the effect shows in the status given to the next lines.
    ASSERT_TRUE(client.Send("SRCLOSE=CM"));
    ASSERT_TRUE(client.Send("SRCLOSE=ST"));
    EXPECT_EQ(client.Ask("CMPROP => ID:UID?\r\n", Patience), "SRSTATUS=4");
    EXPECT_EQ(client.Ask("STget status", Patience), "SRSTATUS=4");
    // Empty despite the log-in, because the server answered the permission query without asking
    // the module.
    EXPECT_TRUE(m_Module.Journal().empty());
}

// --- Keep-alive -----------------------------------------------------------------------------------------

TEST_F(RelayServerSimulatorTest, EchoesAPingByteForByte) {
    Start();
    TRelayTestClient client;
    Connect(client);
    const std::vector<std::uint8_t> goldenBytes = BytesFromHex("1A535250494E473D393044431B");
    const std::string golden(goldenBytes.begin(), goldenBytes.end());
    // Checks the client's own framing against fixed bytes first; otherwise an error shared by both
    // ends could pass as a correct echo.
    ASSERT_EQ(TRelayTestClient::Frame("SRPING=90"), golden);
    ASSERT_TRUE(client.SendBytes(golden));
    EXPECT_EQ(client.ReadFrame(Patience), golden);
    // The ping above was answered before any log-in; the one below shows that it still works
    // afterwards.
    LogIn(client);
    EXPECT_EQ(client.Ask("SRPING=90", Patience), "SRPING=90");
}

TEST_F(RelayServerSimulatorTest, PingsTheClientWhenSetTo) {
    TRelaySimOptions options;
    options.ServerPingInterval = 20ms;
    Start(options);
    TRelayTestClient client;
    Connect(client);
    // No log-in is needed: the pings start on a bare connection, and the second read shows that
    // they repeat.
    EXPECT_EQ(client.ReadText(Patience), "SRPING=90");
    EXPECT_EQ(client.ReadText(Patience), "SRPING=90");
}

// --- Faults ---------------------------------------------------------------------------------------------

TEST_F(RelayServerSimulatorTest, DropsTheConnectionAfterTheChosenCommandLine) {
    TRelaySimOptions options;
    options.DropAfterCommandLine = 2; // the permission query is line 1
    Start(options);
    TRelayTestClient client;
    Connect(client);
    LogIn(client);
    ASSERT_TRUE(client.Send("CMPROP => ID:UID?\r\n"));
    EXPECT_TRUE(client.WaitForClose(Patience));
    ASSERT_EQ(m_Module.Journal().size(), 1u);
    EXPECT_EQ(m_Module.Journal().back().Bytes, "PROP => ID:UID?\r\n");
    // The count runs over the server's connections: the fault strikes once.
    Connect(client);
    LogIn(client);
    EXPECT_EQ(client.Ask("CMPROP => ID:UID?\r\n", Patience), "CMID:UID=SIM-0000-0001\r\nOK\r\n");
}

TEST_F(RelayServerSimulatorTest, EndsTheConnectionWhenTheModuleLinkDrops) {
    // The third list makes the module's link drop after its first request. The permission query
    // does not use that up, since it stays in the server.
    m_Module.SetFaultsFromNow({}, {}, {1});
    Start();
    TRelayTestClient client;
    Connect(client);
    LogIn(client);
    EXPECT_EQ(client.Ask("CMPROP => ID:UID?\r\n", Patience), "CMID:UID=SIM-0000-0001\r\nOK\r\n");
    EXPECT_TRUE(client.WaitForClose(Patience));
}

class RelayFailureLine : public RelayServerSimulatorTest, public testing::WithParamInterface<std::string> {};

TEST_P(RelayFailureLine, FollowsTheAnswerToTheChosenCommandLine) {
    TRelaySimOptions options;
    options.FailureAfterCommandLine = 2;
    options.FailureLine = GetParam();
    Start(options);
    TRelayTestClient client;
    Connect(client);
    LogIn(client);
    EXPECT_EQ(client.Ask("CMPROP => ID:UID?\r\n", Patience), "CMID:UID=SIM-0000-0001\r\nOK\r\n");
    EXPECT_EQ(client.ReadText(Patience), GetParam());
    EXPECT_EQ(client.Ask("CMPROP => ID:UID?\r\n", Patience), "CMID:UID=SIM-0000-0001\r\nOK\r\n");
}

// Named by index because the values hold '=', which a googletest name may not contain.
INSTANTIATE_TEST_SUITE_P(Relay, RelayFailureLine, testing::Values("SRSTATUS=5", "SROPENECHO=FAILED"),
                         [](const auto& _Info) { return _Info.index == 0 ? "Status" : "OpenEcho"; });

TEST_F(RelayServerSimulatorTest, RefusingServerClosesEveryConnectionAtOnce) {
    TRelaySimOptions options;
    options.Refuse = true;
    Start(options);
    TRelayTestClient client;
    // Connecting still succeeds, as the server accepts first and closes afterwards; a client sees
    // a lost connection, not a refused one.
    Connect(client);
    EXPECT_TRUE(client.WaitForClose(Patience));
    EXPECT_TRUE(m_Server->Journal().empty());
}

TEST_F(RelayServerSimulatorTest, SilentServerReadsButNeverAnswers) {
    TRelaySimOptions options;
    options.Silent = true;
    // About twenty pings would fall due within Quiet, so the test also shows that silence covers
    // what the server sends unasked.
    options.ServerPingInterval = 10ms;
    Start(options);
    TRelayTestClient client;
    Connect(client);
    ASSERT_TRUE(client.Send(Identification(NewSession)));
    EXPECT_FALSE(client.ReadFrame(Quiet));
    EXPECT_TRUE(client.IsConnected());
    ASSERT_EQ(m_Server->Journal().size(), 1u);
    EXPECT_EQ(m_Server->Journal().front().Text, Identification(NewSession));
}

TEST_F(RelayServerSimulatorTest, AddsTheLatencyToEveryAnswerAndKeepsTheirOrder) {
    TRelaySimOptions options;
    options.Latency = 40ms;
    Start(options);
    TRelayTestClient client;
    Connect(client);
    // Taken before sending, so the measured time cannot come out shorter than the real delay. Only
    // a lower bound is checked, as an upper one would depend on the load of the machine.
    const auto sent = std::chrono::steady_clock::now();
    // Three frames in one write, so their answers wait out the latency together and could overtake
    // each other if the order were not kept.
    ASSERT_TRUE(client.SendBytes(TRelayTestClient::Frame("SRPING=1") + TRelayTestClient::Frame("SRPING=2") +
                                 TRelayTestClient::Frame("SRPING=3")));
    EXPECT_EQ(client.ReadText(Patience), "SRPING=1");
    EXPECT_GE(std::chrono::steady_clock::now() - sent, options.Latency);
    EXPECT_EQ(client.ReadText(Patience), "SRPING=2");
    EXPECT_EQ(client.ReadText(Patience), "SRPING=3");
}

// --- Journal and framing --------------------------------------------------------------------------------

TEST_F(RelayServerSimulatorTest, JournalsEveryFrameAndAnswersOnlyGoodOnes) {
    Start();
    TRelayTestClient client;
    Connect(client);
    const auto before = std::chrono::system_clock::now();
    const std::string good = TRelayTestClient::Frame("SRPING=2");
    // Three things in one write: bytes outside a frame, which leave no journal entry; a frame
    // whose last two characters, the check, are wrong, so its text is "SRPING=1"; and the first
    // five bytes of a good frame, which the server must hold until the rest comes.
    ASSERT_TRUE(client.SendBytes("noise\x1ASRPING=100\x1B" + good.substr(0, 5)));
    ASSERT_TRUE(client.SendBytes(good.substr(5)));
    EXPECT_EQ(client.ReadText(Patience), "SRPING=2");
    const TLogIn logIn = LogIn(client);
    const auto after = std::chrono::system_clock::now();

    const std::vector<TRelaySimJournalEntry> journal = m_Server->Journal();
    // The bad ping, the good ping and the six lines of LogIn().
    ASSERT_EQ(journal.size(), 8u);
    EXPECT_EQ(journal[0].Text, "SRPING=1");
    EXPECT_FALSE(journal[0].CheckOk);
    EXPECT_EQ(journal[1].Text, "SRPING=2");
    EXPECT_TRUE(journal[1].CheckOk);
    EXPECT_EQ(journal[2].Text, Identification(NewSession));
    // The identification is recorded before a session is given, so the id appears from the next
    // entry on.
    EXPECT_EQ(journal[2].SessionId, "");
    EXPECT_EQ(journal[3].SessionId, logIn.SessionId);
    EXPECT_EQ(journal[6].Text, PermissionQuery);
    for (std::size_t i = 0; i < journal.size(); ++i) {
        // Compared with the first entry, so only the unbroken run of numbers matters, not where it
        // starts.
        EXPECT_EQ(journal[i].Number, journal[0].Number + i);
        EXPECT_EQ(journal[i].Connection, 1u);
        EXPECT_GE(journal[i].Time, before);
        EXPECT_LE(journal[i].Time, after);
    }
}

// --- Life cycle -----------------------------------------------------------------------------------------

TEST_F(RelayServerSimulatorTest, StopEndsEveryConnectionFromAnotherThread) {
    Start();
    TRelayTestClient loggedIn;
    TRelayTestClient idle;
    Connect(loggedIn);
    Connect(idle);
    LogIn(loggedIn);
    // Joining waits until Stop() has returned, so everything below sees a server that has fully
    // stopped.
    std::thread([this] { m_Server->Stop(); }).join();
    EXPECT_TRUE(loggedIn.WaitForClose(Patience));
    EXPECT_TRUE(idle.WaitForClose(Patience));
    TRelayTestClient late;
    EXPECT_FALSE(late.Connect(m_Server->Port()));
    // A repeated Stop() must do no harm; the server's own destruction still follows.
    m_Server->Stop();
}

// Both faults come out of the constructor, so no half-working server is left for a test to connect
// to. The first server keeps its port taken for as long as it lives.
TEST(RelayServerSimulatorSetUp, RefusesABusyPortAndABadSeed) {
    TRelayServerSimulator first;
    EXPECT_THROW(TRelayServerSimulator(first.Port()), std::system_error);
    TRelaySimOptions options;
    options.FirstSeed = "SHORT";
    EXPECT_THROW(TRelayServerSimulator(0, options), std::invalid_argument);
}

} // namespace
