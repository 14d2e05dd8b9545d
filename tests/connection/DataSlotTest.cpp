/*
 * Drives the data slot of a connection manager with jobs and checks what reaches the module, what
 * comes back and what is reported. Most tests use a simulated module behind a simulated USB link:
 * a job goes in through RunQueuedJob, CreateJob or ExecuteJob, and the test then compares the
 * lines the module was sent, the callbacks, the messages to the business link and the log. Faults
 * are scripted by line number, counted from the call that sets them. Refused writes are played by
 * a device wrapper and by a special connector. The time-out divisor is static, so it outlives the
 * test that sets it.
 */
#include "common/MD5.h"
#include "support/CaseName.h"
#include "support/LinkFixture.h"
#include "support/PollMainThread.h"
#include "transport/HIDBackend.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

namespace {

// Every test of this fixture begins on a connected, quiet link with an empty journal. Line counts
// and fault numbers therefore start at the first line of the test's own job.
class DataSlotTest : public TLinkFixture {
protected:
    void SetUp() override {
        TDataSlot::SetTimeOutDivisor(50); // a silent module costs 100 ms a try instead of 5 s
        CaptureLog();
        // The options are read here, so a derived fixture has to fill them in its constructor;
        // after this call a change would come too late for the start.
        StartLink(m_ModuleOptions);
        ASSERT_TRUE(ConnectModule());
        // Lines still under way from connecting would land in the journal after it was cleared and
        // upset the exact counts, so the quiet comes first.
        WaitForQuietLink();
        m_Module->ClearJournal();
    }
    // The divisor is static: left at 50, it would shorten the time-outs of whatever test runs next
    // in the process.
    void TearDown() override { TDataSlot::SetTimeOutDivisor(1); }

    static TJob Job(TJobType _Type, std::string _Todo, std::string _Table = "", std::string _Filter = "") {
        TJob job;
        job.JobType = _Type;
        job.Todo = std::move(_Todo);
        job.Table = std::move(_Table);
        job.Filter = std::move(_Filter);
        job.Recursion = 2;
        return job;
    }
    std::string m_Result;
    // The callback captures the fixture and overwrites m_Result, so after several jobs the text of
    // the last callback is the one left.
    TCallbackProcedure KeepResult() {
        return [this](const std::string& _Result) { m_Result = _Result; };
    }

    TModuleSimOptions m_ModuleOptions;
};

TEST_F(DataSlotTest, APropertyReadSendsALineAnItemAndJoinsTheAnswers) {
    TJob job = Job(jtRead, "GATE:CMOD.MOD?\rGATE:CMOD.A?");
    job.CallbackProcedure = KeepResult();
    ASSERT_EQ(RunQueuedJob(job), crSuccess);
    const std::vector<std::string> expected = {"PROP => GATE:CMOD.MOD?\r\n", "PROP => GATE:CMOD.A?\r\n"};
    EXPECT_EQ(Commands(), expected);
    // The expected values are taken from the module itself, so the test does not depend on what
    // the simulation holds by default.
    EXPECT_EQ(m_Result, "GATE:CMOD.MOD=" + *m_Module->Property("GATE:CMOD.MOD") +
                            "\rGATE:CMOD.A=" + *m_Module->Property("GATE:CMOD.A"));
}

// The question mark belongs to the value after the equals sign. Were the line taken for a query,
// the slot would wait for an answer naming the key; instead the job succeeds after one line and
// the module stores the mark as well.
TEST_F(DataSlotTest, AnAssignedValueWithAQuestionMarkIsNotAwaitedAsAQuery) {
    ASSERT_EQ(RunQueuedJob(Job(jtWrite, "GATE:IN1.SMS=Open?")), crSuccess);
    EXPECT_EQ(Commands(), std::vector<std::string>{"PROP => GATE:IN1.SMS=Open?\r\n"});
    EXPECT_EQ(m_Module->Property("GATE:IN1.SMS"), "Open?");
}

// TryLimit goes into the job's Recursion, and LinesSent is how often the request must then be seen
// by the module.
struct TRefusalCase {
    const char* Name;
    int TryLimit;
    std::size_t LinesSent;
    friend void PrintTo(const TRefusalCase& _Case, std::ostream* _Out) { *_Out << _Case.Name; }
};

class RefusalTest : public DataSlotTest, public ::testing::WithParamInterface<TRefusalCase> {};

// The key does not exist, so the module refuses each try. Limits 2 and 1 send 2 lines and 1 line;
// a limit of 0 still sends 1, because the first try is made in any case.
TEST_P(RefusalTest, ARefusedRequestIsTriedUpToTheJobsLimit) {
    TJob job = Job(jtRead, "NO:SUCH.KEY?");
    job.Recursion = static_cast<std::uint8_t>(GetParam().TryLimit);
    EXPECT_EQ(RunQueuedJob(job), crFailure);
    EXPECT_EQ(Commands().size(), GetParam().LinesSent);
    EXPECT_EQ(m_Business.Messages(), std::vector<std::string>{"2:ReadFailure"});
    const std::string log = LogText();
    const auto entry = log.find("| ReadModuleProperties (DataSlot) ");
    ASSERT_NE(entry, std::string::npos);
    // The search starts two characters after the entry's own bar, so it finds the next one, where
    // the following field begins. The 18 characters are the 16 of the text plus the line end,
    // which rules out a longer code such as 01.
    EXPECT_EQ(log.substr(log.find("| ", entry + 2), 18), "| Error code = 0\r\n");
}

INSTANTIATE_TEST_SUITE_P(Limits, RefusalTest,
                         ::testing::Values(TRefusalCase{"TryLimit2", 2, 2}, TRefusalCase{"TryLimit1", 1, 1},
                                           TRefusalCase{"TryLimit0", 0, 1}),
                         TCaseName());

// The property's value is itself an error marker, and the number between its hash signs becomes
// the logged code: #ERROR#7# gives 7, whereas the refusal of an unknown key is logged with 0.
TEST_F(DataSlotTest, AnErrorMarkerGivesItsOwnCode) {
    ASSERT_TRUE(m_Module->SetProperty("GATE:IN2.SMS", "#ERROR#7#"));
    EXPECT_EQ(RunQueuedJob(Job(jtRead, "GATE:IN2.SMS?")), crFailure);
    EXPECT_NE(LogText().find("| Error code = 7"), std::string::npos);
}

TEST_F(DataSlotTest, AnUnansweredRequestIsRepeatedUntilAnAnswerComes) {
    m_Module->SetFaultsFromNow({1, 2, 3}, {}, {});
    TJob job = Job(jtRead, "GATE:CMOD.MOD?");
    job.Recursion = 1;
    ASSERT_EQ(RunQueuedJob(job), crSuccess);
    EXPECT_EQ(Commands().size(), 4u) << "three tries without an answer, then one answered";
    const std::string log = LogText();
    EXPECT_NE(log.find("tries count = 4)"), std::string::npos);
}

// Ten silent lines make sure that no answer can end the job before the cancel does. Both callbacks
// set the same flag, so either one running would fail the test.
TEST_F(DataSlotTest, CancelEndsAWaitWithinAPassAndCallsNoCallback) {
    m_Module->SetFaultsFromNow({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}, {});
    TJob job = Job(jtRead, "GATE:CMOD.MOD?");
    std::atomic<bool> called{false};
    job.CallbackProcedure = [&](const std::string&) { called = true; };
    job.CallbackProcedureCaseOfFailure = [&](const std::string&) { called = true; };
    ASSERT_TRUE(m_Manager->DataSlot()->CreateJob(job));
    // The cancel has to hit a job that is waiting for its answer, so the test holds it back until
    // the first line has reached the module.
    ASSERT_TRUE(WaitFor([&] { return !Commands().empty(); }));
    m_Manager->DataSlot()->SetCancel(true);
    // The slot takes back the cancel flag itself once it has dropped the job. Waiting for both
    // keeps the flag from hitting a later job.
    ASSERT_TRUE(WaitFor([&] { return !m_Manager->DataSlot()->HasJob() && !m_Manager->DataSlot()->Cancel(); },
                        std::chrono::milliseconds(2000)));
    // The result is left unused on purpose: the wait only gives a late callback 200 ms to show up
    // before the flag is checked.
    WaitFor([&] { return called.load(); }, std::chrono::milliseconds(200));
    EXPECT_FALSE(called);
    // A single line shows that the cancel was noticed during the first try and was not followed by
    // a repeat.
    EXPECT_EQ(Commands().size(), 1u);
    m_Module->SetFaultsFromNow({}, {}, {});
}

// With ForcedCallback the success callback runs although the module refuses the key, hence
// crSuccess for a failed read. SilentMode is what keeps the failure message from the business
// link.
TEST_F(DataSlotTest, AForcedCallbackRunsForAFailedQueuedJob) {
    TJob job = Job(jtRead, "NO:SUCH.KEY?");
    job.ForcedCallback = true;
    job.SilentMode = true;
    EXPECT_EQ(RunQueuedJob(job), crSuccess);
    EXPECT_TRUE(m_Business.Messages().empty()) << "a silent job posts nothing";
}

// The slot holds one job at a time. The silent lines keep the first job in place, so the second
// CreateJob must return false and leave the first untouched.
TEST_F(DataSlotTest, CreateJobRefusesWhileAJobIsHeldAndRefusesRecordCounts) {
    m_Module->SetFaultsFromNow({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}, {});
    TDataSlot* slot = m_Manager->DataSlot();
    ASSERT_TRUE(slot->CreateJob(Job(jtRead, "GATE:CMOD.MOD?")));
    EXPECT_FALSE(slot->CreateJob(Job(jtWrite, "GATE:CMOD.MOD=2")));
    slot->SetCancel(true);
    // The slot has to be empty before the next check; otherwise the count job could be refused
    // just because another job was still held.
    ASSERT_TRUE(WaitFor([&] { return !slot->HasJob(); }));
    EXPECT_FALSE(slot->CreateJob(Job(jtCount, "")));
    m_Module->SetFaultsFromNow({}, {}, {});
    // A job of type jtNone is accepted and ends with neither callback, which is reported as
    // crNone. It also shows that the slot still takes jobs after the cancel and the refusal.
    EXPECT_EQ(RunQueuedJob(Job(jtNone, "")), crNone);
}

// A queued job waits for an answer when a direct job arrives. The direct one goes first and gets
// its own answer; the queued one then sends its request again and finishes as well.
TEST_F(DataSlotTest, ADirectJobPausesTheQueuedOneWhichAsksAgain) {
    m_Module->SetFaultsFromNow({1}, {}, {}); // the queued job's first line goes unanswered
    TJob queued = Job(jtRead, "GATE:CMOD.MOD?");
    queued.CallbackProcedure = KeepResult();
    ASSERT_TRUE(m_Manager->DataSlot()->CreateJob(queued));
    ASSERT_TRUE(WaitFor([&] { return Commands().size() == 1; }));
    std::string direct;
    // ExecuteJob keeps its caller until the job is over, so it runs on a second thread while the
    // test's thread goes on serving the waits.
    std::thread manager([&] {
        TJob job = Job(jtRead, "ID:UID?");
        job.CallbackProcedure = [&](const std::string& _Result) { direct = _Result; };
        m_Manager->DataSlot()->ExecuteJob(job, true);
        // Ends the direct request's claim on the slot. Until then the queued job stays paused and
        // its result would not come.
        m_Manager->DataSlot()->SetWaitingRequest(false);
    });
    ASSERT_TRUE(WaitFor([&] { return !direct.empty(); }));
    manager.join();
    ASSERT_TRUE(WaitFor([&] { return !m_Result.empty(); }));
    EXPECT_EQ(direct, "ID:UID=SIM-0000-0001");
    EXPECT_EQ(m_Result.rfind("GATE:CMOD.MOD=", 0), 0u) << m_Result;
    const auto commands = Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "PROP => ID:UID?\r\n"), 1);
    // One line went unanswered and at least one more had to follow the direct job. The number is a
    // lower bound because another try may time out before the direct job takes over.
    EXPECT_GE(std::count(commands.begin(), commands.end(), "PROP => GATE:CMOD.MOD?\r\n"), 2);
}

// A module with 45 users, more than two pages of 20 can hold. The options are set in the
// constructor because the inherited SetUp starts the link with them.
class DataSlotTableTest : public DataSlotTest {
protected:
    DataSlotTableTest() {
        m_ModuleOptions.HardwareDescription = "BRM1L*#5";
        m_ModuleOptions.SeedUsers = 45;
    }
};

// Deletes the rows whose index leaves 1 when divided by 3, then selects the table. The next page
// must start after the last index received, not after the number of rows received, or rows would
// be read twice.
TEST_F(DataSlotTableTest, PagesOverIndexGapsTwentyRowsAtATime) {
    for (const auto& row : m_Module->Rows("USER")) {
        if (row.Index % 3 == 1) {
            // The delete is handed straight to the module and does not pass through the slot, so
            // no job is involved in preparing the table.
            m_Module->Receive(6, "USER::<name=" + *row.Record.Value("name") + ">::[*]::{<DEL>}\r\n");
        }
    }
    m_Module->ClearJournal();
    const auto rows = m_Module->Rows("USER");
    TJob job = Job(jtSelect, "", "USER");
    job.CallbackProcedure = KeepResult();
    ASSERT_EQ(RunQueuedJob(job), crSuccess);
    const auto commands = Commands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0], "USER::::[*]::__ROWCNT?,__ROWMAX?\n");
    EXPECT_EQ(commands[1], "USER::::[+0,20]::{<__INDEXL()?><()?>}\r\n");
    // rows[19] is the last row of the first page. With indexes counted from 0, the remaining ones
    // are 0, 2, 3, 5, 6, 8 and so on; the twentieth is 29, so the second page starts at +30 and
    // not at +20.
    EXPECT_EQ(commands[2],
              "USER::::[+" + std::to_string(rows[19].Index + 1) + ",20]::{<__INDEXL()?><()?>}\r\n");
    // Each row in the result ends with one carriage return, so counting them counts the rows. The
    // total announced to the business link must be the same number.
    EXPECT_EQ(std::count(m_Result.begin(), m_Result.end(), '\r'), static_cast<long>(rows.size()));
    EXPECT_EQ(m_Business.HighestTotal(), static_cast<int>(rows.size()));
}

TEST_F(DataSlotTableTest, ABatchStopsAtTheFailedItem) {
    m_Module->SetFaultsFromNow({}, {2, 3}, {});
    // A hex escape takes in every hex digit that follows it. Here the angle bracket ends it, so a
    // record that began with a digit or a letter from A to F would change the character.
    const std::string add1 = "ADD\x03<name=Uj Egy><phnr=+36301111111>";
    const std::string add2 = "ADD\x03<name=Uj Ketto><phnr=+36302222222>";
    const std::string add3 = "ADD\x03<name=Uj Harom><phnr=+36303333333>";
    EXPECT_EQ(RunQueuedJob(Job(jtMultiTodo, add1 + "\r" + add2 + "\r" + add3, "USER")), crFailure);
    EXPECT_EQ(Commands().size(), 3u) << "the first, then the second twice; the third is never sent";
    const auto rows = m_Module->Rows("USER");
    const auto named = [&](const char* _Name) {
        return std::any_of(rows.begin(), rows.end(),
                           [&](const auto& _Row) { return _Row.Record.Value("name") == _Name; });
    };
    EXPECT_TRUE(named("Uj Egy"));
    EXPECT_FALSE(named("Uj Ketto"));
    EXPECT_FALSE(named("Uj Harom"));
    EXPECT_EQ(m_Business.Messages(), std::vector<std::string>{"2:ModifyFailure"});
}

TEST_F(DataSlotTableTest, AResetEmptiesTheTableAndAddsTheRecordWhoseOutcomeDoesNotCount) {
    const std::string remoter =
        "<mphnr=REMOTER><phnr=><name=REMOTER><schem=><master=A><callb=0><csmsr=0><out1=1>"
        "<out2=1><ovrm=><ovrt=><ovrs=><ovre=><ring=0><cam1=0><cam2=0><pushe=0>";
    m_Module->SetFaultsFromNow({}, {2, 3}, {});
    EXPECT_EQ(RunQueuedJob(Job(jtReset, remoter, "USER")), crSuccess);
    const std::vector<std::string> expected = {"USER::RESET\r\n", "USER::ADD::" + remoter + "\r\n",
                                               "USER::ADD::" + remoter + "\r\n"};
    EXPECT_EQ(Commands(), expected);
    EXPECT_TRUE(m_Module->Rows("USER").empty()) << "both adds were refused";
}

TEST_F(DataSlotTest, APasswordChangeReplacesTheProgramsIdentifier) {
    TJob job = Job(jtChangePasswords, "REMOTER\r1234\r98765");
    job.CallbackProcedure = KeepResult();
    ASSERT_EQ(RunQueuedJob(job), crSuccess);
    const std::string appId = HashPassword("REMOTER:98765", true);
    const std::vector<std::string> expected = {"APPIDS::<uname=REMOTER>::[*]::{<DEL>}\r\n",
                                               "APPIDS::ADD::<uname=REMOTER><appid=" + appId +
                                                   "><hwname=xxx><ring=0><pushe=0><pushd=0>\r\n"};
    EXPECT_EQ(Commands(), expected);
    EXPECT_EQ(m_Result, "CHANGE_PASSWORD_SUCCESS");
    EXPECT_EQ(m_Module->RemoterAppId(), appId);
}

TEST_F(DataSlotTest, AFailedAddOfAPasswordChangePutsTheOldIdentifierBack) {
    TJob job = Job(jtChangePasswords, "REMOTER\r1234\r98765");
    job.CallbackProcedureCaseOfFailure = KeepResult();
    m_Module->SetFaultsFromNow({}, {2, 3}, {});
    ASSERT_EQ(RunQueuedJob(job), crFailure);
    EXPECT_EQ(m_Result, "CHANGE_PASSWORD_REFUSED");
    EXPECT_EQ(m_Module->RemoterAppId(), HashPassword("REMOTER:1234", true)) << "the user is not locked out";
    const std::string log = LogText();
    EXPECT_NE(log.find("putting the old one back"), std::string::npos);
    // The log may say that the old identifier is put back, but neither digest may appear in it.
    EXPECT_EQ(log.find(HashPassword("REMOTER:1234", true)), std::string::npos) << "no digest in the log";
    EXPECT_EQ(log.find(HashPassword("REMOTER:98765", true)), std::string::npos);
}

// Runs the same job twice with different faults. The first run must leave the row in place,
// because the second starts by deleting it.
TEST_F(DataSlotTest, APasswordChangeTellsARefusedDeleteAndALostRowApart) {
    TJob job = Job(jtChangePasswords, "REMOTER\r1234\r98765");
    job.CallbackProcedureCaseOfFailure = KeepResult();
    // Both tries of the delete are refused, so the old row was never touched and the old password
    // still holds.
    m_Module->SetFaultsFromNow({}, {1, 2, 3}, {});
    ASSERT_EQ(RunQueuedJob(job), crFailure);
    EXPECT_EQ(m_Result, "CHANGE_PASSWORD_FAILED") << "nothing was changed";
    EXPECT_EQ(m_Module->RemoterAppId(), HashPassword("REMOTER:1234", true));
    m_Module->SetFaultsFromNow({}, {2, 3, 4, 5, 6, 7}, {});
    ASSERT_EQ(RunQueuedJob(job), crFailure);
    EXPECT_EQ(m_Result, "CHANGE_PASSWORD_ROW_LOST");
    EXPECT_FALSE(m_Module->RemoterAppId().has_value());
}

// The image is text with two hex digits a byte, so 3000 bytes make 6000 characters. They go out in
// three frames, followed by one line with the size and one with the checksum.
TEST_F(DataSlotTest, AFirmwareImageGoesInFramesOfAKilobyteThenSizeAndChecksum) {
    std::string image;
    for (int i = 0; i < 3000; ++i) {
        static constexpr char Digits[] = "0123456789ABCDEF";
        // Fills each byte from its position, so neighbouring bytes differ: byte 0 is 00, byte 1 is
        // 73 and byte 2 is E6.
        image += Digits[(i * 7) % 16];
        image += Digits[(i * 3) % 16];
    }
    ASSERT_EQ(RunQueuedJob(Job(jtFirmwareUpload, image)), crNone);
    const auto commands = Commands();
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[0].substr(0, 26), "PROP => FLASH:WR=00000000|");
    // The address is a byte offset in hex: 00000400 is 1024 and 00000800 is 2048.
    EXPECT_EQ(commands[1].substr(0, 26), "PROP => FLASH:WR=00000400|");
    EXPECT_EQ(commands[2].substr(0, 26), "PROP => FLASH:WR=00000800|");
    // The first two frames take 2048 bytes, which leaves 952, or 1904 digits. The 26 characters
    // before them are the text up to and including the bar, and the last 2 are the line end.
    EXPECT_EQ(commands[2].size(), 26 + 1904 + 1 + 4 + 2);
    // The size counts bytes in decimal, not the 6000 characters of the image.
    EXPECT_EQ(commands[3], "PROP => FLASH:FWSIZ=3000\r\n");
    EXPECT_EQ(commands[4].substr(0, 20), "PROP => FLASH:FWCRC=");
    EXPECT_TRUE(m_Module->FirmwareVerified());
}

} // namespace

namespace {

// Scripted answers are keyed by the exact request line, line end included: the count request ends
// in a bare line feed, the page request in a carriage return and a line feed.
constexpr const char* UserCount = "USER::::[*]::__ROWCNT?,__ROWMAX?\n";
constexpr const char* FirstUserPage = "USER::::[+0,20]::{<__INDEXL()?><()?>}\r\n";

// Answer replaces what the module would say to Request. An empty Message means that nothing may be
// posted to the business link.
struct TGarbledAnswerCase {
    const char* Name;
    const char* Request;
    const char* Answer;
    TCallbackRun Outcome;
    const char* Message;
    friend void PrintTo(const TGarbledAnswerCase& _Case, std::ostream* _Out) { *_Out << _Case.Name; }
};

class GarbledAnswerTest : public DataSlotTest, public ::testing::WithParamInterface<TGarbledAnswerCase> {};

// Text that is no number, as a count or as an index, fails the select. A count higher than the
// rows delivered does not: the select ends with what it got. The limit of 3 lines proves that no
// case loops.
TEST_P(GarbledAnswerTest, ASelectEndsInsteadOfRepeatingForEver) {
    const TGarbledAnswerCase& c = GetParam();
    m_Module->SetScriptedAnswer(c.Request, c.Answer);
    EXPECT_EQ(RunQueuedJob(Job(jtSelect, "", "USER")), c.Outcome);
    EXPECT_LE(Commands().size(), 3u);
    EXPECT_EQ(m_Business.Messages(),
              c.Message[0] ? std::vector<std::string>{c.Message} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GarbledAnswerTest,
    ::testing::Values(TGarbledAnswerCase{"CountNotANumber", UserCount, "__ROWCNT=many,__ROWMAX=20\r\nOK\r\n",
                                         crFailure, "2:SelectFailure"},
                      TGarbledAnswerCase{"IndexNotANumber", FirstUserPage,
                                         "<x1><REMOTER><><REMOTER>\r\r\nOK\r\n", crFailure,
                                         "2:SelectFailure"},
                      TGarbledAnswerCase{"FewerRowsThanCounted", UserCount,
                                         "__ROWCNT=5,__ROWMAX=20\r\nOK\r\n", crSuccess, ""}),
    TCaseName());

// The line feed between a and b is dropped, while the carriage return between b and c is kept as
// part of the value. The closing line end and OK are not part of the result.
TEST_F(DataSlotTest, LineFeedsLeaveTheAnswerAndCarriageReturnsStay) {
    m_Module->SetScriptedAnswer("PROP => GATE:IN3.SMS?\r\n", "GATE:IN3.SMS=a\nb\rc\r\nOK\r\n");
    TJob job = Job(jtRead, "GATE:IN3.SMS?");
    job.CallbackProcedure = KeepResult();
    ASSERT_EQ(RunQueuedJob(job), crSuccess);
    EXPECT_EQ(m_Result, "GATE:IN3.SMS=ab\rc");
}

// Two complete answers arrive for one request. The first names GATE:IN1.SMS, which was not asked
// for, so the slot goes on waiting for the answer with its own key and does not send the request
// again.
TEST_F(DataSlotTest, ALateAnswerOfAnEarlierQueryIsPassedOver) {
    m_Module->SetScriptedAnswer("PROP => GATE:IN4.SMS?\r\n",
                                "GATE:IN1.SMS=late\r\nOK\r\nGATE:IN4.SMS=mine\r\nOK\r\n");
    TJob job = Job(jtRead, "GATE:IN4.SMS?");
    job.CallbackProcedure = KeepResult();
    ASSERT_EQ(RunQueuedJob(job), crSuccess);
    EXPECT_EQ(m_Result, "GATE:IN4.SMS=mine");
    EXPECT_EQ(Commands().size(), 1u);
}

} // namespace

namespace {

// 45 users need three pages of 20, 20 and 5, so the select still has work to do when the link goes
// after the first.
class DataSlotUnplugTest : public DataSlotTest {
protected:
    DataSlotUnplugTest() {
        m_ModuleOptions.HardwareDescription = "BRM1L*#5";
        m_ModuleOptions.SeedUsers = 45;
    }
};

TEST_F(DataSlotUnplugTest, AnUnplugDuringASelectFailsTheJobAtOnce) {
    m_Module->SetFaultsFromNow({}, {}, {2}); // the module goes after the first page
    TJob job = Job(jtSelect, "", "USER");
    EXPECT_EQ(RunQueuedJob(job), crFailure);
    EXPECT_EQ(m_Business.Messages(), std::vector<std::string>{"2:LinkLost"})
        << "the link went, not the module";
    EXPECT_LE(Commands().size(), 3u) << "no request is repeated into the void";
    // The first UID came from connecting in SetUp, so a second one means that the module was
    // identified anew.
    ASSERT_TRUE(WaitFor([&] { return m_Business.Uids().size() == 2; })) << "identified again once it is back";
}

} // namespace

namespace {

// The identification as the connection manager runs it: a silent query whose callback is forced.
TJob IdentificationJob(std::atomic<int>& _Callbacks) {
    TJob job;
    job.JobType = jtRead;
    job.Todo = "Version:HW_Description?";
    job.SilentMode = true;
    job.ForcedCallback = true;
    job.Recursion = 2;
    // The counter is captured by reference and has to outlive the job and its callback.
    job.CallbackProcedure = [&_Callbacks](const std::string&) { ++_Callbacks; };
    return job;
}

struct TAbandonCase {
    const char* Name;
    bool AbandonedBeforeItStarts;
    std::size_t LinesSent;
    friend void PrintTo(const TAbandonCase& _Case, std::ostream* _Out) { *_Out << _Case.Name; }
};

class DataSlotAbandonTest : public DataSlotTest, public ::testing::WithParamInterface<TAbandonCase> {};

// A direct job carries a function that tells whether its caller has given it up. The test lets
// that turn true during the wait for an answer or before the first request, and expects 1 line or
// none, with no retry.
TEST_P(DataSlotAbandonTest, AnAbandonedDirectJobEndsAtOnceWithoutRetries) {
    const TAbandonCase& c = GetParam();
    // Undoes the short time-outs of SetUp. With a try at 5 s, an end within the 4 s allowed below
    // can only come from the abandonment.
    TDataSlot::SetTimeOutDivisor(1); // one unanswered try costs the full 5 s
    m_Module->SetFaultsFromNow({1, 2, 3, 4, 5}, {}, {});
    TDataSlot* slot = m_Manager->DataSlot();
    std::atomic<bool> abandoned{c.AbandonedBeforeItStarts};
    std::atomic<bool> over{false};
    std::atomic<int> callbacks{0};
    std::thread manager([&] {
        slot->ExecuteJob(IdentificationJob(callbacks), true, 255, [&] { return abandoned.load(); });
        slot->SetWaitingRequest(false);
        over = true;
    });
    if (!c.AbandonedBeforeItStarts) {
        ASSERT_TRUE(WaitFor([&] { return Commands().size() == 1; }));
        // The flag is set before the wake. The other way round, the slot could wake, find the job
        // still wanted and go back to waiting.
        abandoned = true;
        slot->Wake();
    }
    // The outcome is kept until the thread is joined, because the thread uses local variables of
    // this test.
    const bool endedBeforeTheTimeOut = WaitFor([&] { return over.load(); }, std::chrono::seconds(4));
    manager.join();
    EXPECT_TRUE(endedBeforeTheTimeOut);
    EXPECT_EQ(Commands().size(), c.LinesSent);
    EXPECT_FALSE(slot->WaitingOperationProgress());
    // The silent lines have to be lifted first, or the job that shows the slot is free would run
    // into them.
    m_Module->SetFaultsFromNow({}, {}, {});
    EXPECT_EQ(RunQueuedJob(Job(jtRead, "GATE:CMOD.MOD?")), crSuccess) << "the slot serves the next job";
    const std::string log = LogText();
    EXPECT_EQ(log.find("tries count = 2"), std::string::npos) << "no request was tried again";
    EXPECT_EQ(log.find("Error code"), std::string::npos) << "an abandoned job is no failure to report";
}

INSTANTIATE_TEST_SUITE_P(Moments, DataSlotAbandonTest,
                         ::testing::Values(TAbandonCase{"WhileItWaitsForAnAnswer", false, 1},
                                           TAbandonCase{"BeforeItsFirstRequest", true, 0}),
                         TCaseName());

// Passes the link's reports through, and refuses the tool's output reports while told to.
class TWriteRefusingDevice final : public THIDReportDevice {
public:
    // The wrapped device is only referenced, so it has to outlive the wrapper and every connector
    // using it.
    explicit TWriteRefusingDevice(THIDReportDevice& _Device) : m_Device(_Device) {}
    bool IsPlugged() const override { return m_Device.IsPlugged(); }
    bool WriteReport(const THIDBuffer& _Report) override {
        // A refused report never gets to the wrapped device, so the module does not see it. Each
        // refusal uses up one of the count, after which writes pass through again.
        if (m_RefusedReports > 0) {
            --m_RefusedReports;
            return false;
        }
        return m_Device.WriteReport(_Report);
    }
    TReadStatus ReadReport(THIDBuffer& _Report, std::chrono::milliseconds _Timeout,
                           std::stop_token _Stop) override {
        return m_Device.ReadReport(_Report, _Timeout, _Stop);
    }
    void RefuseReports(int _Count) { m_RefusedReports = _Count; }

private:
    THIDReportDevice& m_Device;
    // Atomic because the test sets it while the connector writes from another thread.
    std::atomic<int> m_RefusedReports{0};
};

class DataSlotRefusedWriteTest : public TLinkFixture {
protected:
    void SetUp() override {
        CaptureLog();
        StartLink();
        m_Refusing = std::make_unique<TWriteRefusingDevice>(*m_Endpoint);
        SetHIDBackend(std::make_shared<TSimulatedHIDBackend>(*m_Refusing));
        // A connector keeps the device access of the moment it was made: a new one takes the refusing one.
        const auto first = m_Manager->Connector();
        // Changing the mode away and back makes the manager build a new connector, which takes the
        // backend set just above.
        m_Manager->SetConnectionMode(cmTCP);
        m_Manager->SetConnectionMode(cmUSB);
        // Three things must hold: the change is over, the connector is not the first one, and it
        // is the USB one rather than the TCP one made in between.
        ASSERT_TRUE(WaitFor([&] {
            const auto connector = m_Manager->Connector();
            return !m_Manager->Refactoring() && connector != first &&
                   connector->ClassName() == "THIDConnector";
        }));
        ASSERT_TRUE(ConnectModule());
        WaitForQuietLink();
        m_Module->ClearJournal();
    }
    void TearDown() override { StopLink(); } // no connector may use the device once it is gone

    // Members of a derived fixture are destroyed before those of its base, so this wrapper would
    // go before the link if TearDown did not stop the link first.
    std::unique_ptr<TWriteRefusingDevice> m_Refusing;
};

// Through the whole USB path: a device that refuses the report fails the request at once, whatever the
// connector then makes of the device.
TEST_F(DataSlotRefusedWriteTest, ARequestTheDeviceRefusesFailsAtOnce) {
    TDataSlot::SetTimeOutDivisor(1); // waiting out a try would cost 5 s
    m_Refusing->RefuseReports(2);
    TJob job;
    job.JobType = jtRead;
    job.Todo = "GATE:CMOD.MOD?";
    job.Recursion = 2;
    std::atomic<int> ran{crNone};
    job.CallbackProcedure = [&](const std::string&) { ran = crSuccess; };
    job.CallbackProcedureCaseOfFailure = [&](const std::string&) { ran = crFailure; };
    ASSERT_TRUE(m_Manager->DataSlot()->CreateJob(job));
    // The limit of 4 s lies below the 5 s of one try, so passing it proves that the job did not
    // wait for an answer to a request that was never taken.
    EXPECT_TRUE(WaitFor([&] { return ran != crNone; }, std::chrono::seconds(4)))
        << "ended before the time-out";
    EXPECT_EQ(ran, crFailure);
    EXPECT_TRUE(Commands().empty());
    // The refused report reads as a device that is gone: the connector takes the link for lost.
    EXPECT_EQ(m_Business.Messages(), std::vector<std::string>{"2:LinkLost"});
    m_Refusing->RefuseReports(0);
    EXPECT_NE(LogText().find("The link did not take the request"), std::string::npos);
}

// Reports to the fake business manager, but fails while a job announces its progress when told to.
class TFailingProgressBusiness final : public TBusinessLink {
public:
    // Everything is forwarded to the fake, so tests can go on reading m_Business as if it were
    // connected directly.
    explicit TFailingProgressBusiness(TFakeBusiness& _Business) : m_Business(_Business) {}
    void RefreshModuleLog(const std::string& _Line) override { m_Business.RefreshModuleLog(_Line); }
    void RefreshModuleStatus(const std::string& _Record) override { m_Business.RefreshModuleStatus(_Record); }
    void InitUID(const std::string& _UID) override { m_Business.InitUID(_UID); }
    void SetOperationIndex(int _Index) override { m_Business.SetOperationIndex(_Index); }
    void SetOperationTotal(int _Total) override {
        if (Fail) {
            // The exception leaves through the slot's own call, in the middle of a job, which is
            // the situation the tests need.
            throw std::runtime_error("progress display gone");
        }
        m_Business.SetOperationTotal(_Total);
    }
    void SetMessage(TMessageType _MessageType, const std::string& _MessageText) override {
        m_Business.SetMessage(_MessageType, _MessageText);
    }
    std::atomic<bool> Fail{false};

private:
    TFakeBusiness& m_Business;
};

class DataSlotErrorTest : public DataSlotTest {
protected:
    // The link must be in place before the inherited SetUp starts the connection, hence the
    // constructor. Fail is still false then, so connecting is not disturbed.
    DataSlotErrorTest() { m_BusinessLink = &m_Failing; }
    void TearDown() override {
        StopLink(); // nothing may report to the business link once it is gone
        DataSlotTest::TearDown();
    }
    TFailingProgressBusiness m_Failing{m_Business};
};

// The exception must turn into an ordinary failure: the failure callback runs, the message is
// posted and the job is released. The second job shows that the slot's thread survived.
TEST_F(DataSlotErrorTest, AnErrorInAQueuedJobFailsItAndTheSlotGoesOn) {
    m_Failing.Fail = true;
    EXPECT_EQ(RunQueuedJob(Job(jtRead, "GATE:CMOD.MOD?")), crFailure);
    EXPECT_FALSE(m_Manager->DataSlot()->HasJob());
    EXPECT_EQ(m_Business.Messages(), std::vector<std::string>{"2:ReadFailure"});
    m_Failing.Fail = false;
    EXPECT_EQ(RunQueuedJob(Job(jtRead, "GATE:CMOD.MOD?")), crSuccess);
    EXPECT_NE(LogText().find("The job ends as failed: progress display gone"), std::string::npos);
}

// Here the exception arises on the caller's thread. It must end in the failure callback, and the
// slot must no longer count a direct operation as in progress.
TEST_F(DataSlotErrorTest, AnErrorInADirectJobStaysOnItsThreadAndEndsIt) {
    m_Failing.Fail = true;
    TDataSlot* slot = m_Manager->DataSlot();
    std::atomic<bool> failed{false};
    TJob job = Job(jtRead, "GATE:CMOD.MOD?");
    job.CallbackProcedureCaseOfFailure = [&](const std::string&) { failed = true; };
    std::atomic<bool> over{false};
    std::thread manager([&] {
        slot->ExecuteJob(job, true); // an error crossing out of it would end the process
        slot->SetWaitingRequest(false);
        over = true;
    });
    ASSERT_TRUE(WaitFor([&] { return over.load(); }));
    manager.join();
    EXPECT_TRUE(failed);
    EXPECT_FALSE(slot->WaitingOperationProgress());
    EXPECT_TRUE(Commands().empty()) << "the job ended before its request";
}

} // namespace

namespace {

// A link that refuses the first messages it is given and answers every later one at once, as a module
// asked for GATE:CMOD.MOD would. A wait for an answer would last a minute.
class TRefusingConnector final : public TConnector {
public:
    // The thread starts in the constructor and is stopped in the destructor of this same class, so
    // it never runs against an object whose derived part is already gone.
    explicit TRefusingConnector(int _Refusals) : m_Refusals(_Refusals) { StartThread(); }
    ~TRefusingConnector() override { DoBeforeDestroy(); }
    std::string_view ClassName() const override { return "TRefusingConnector"; }
    TConnectorTraits Traits() const override {
        TConnectorTraits traits;
        // With a minute for each wait, a test that ends within 4 s cannot have waited for a
        // time-out.
        traits.TableTimeOutMs = 60000;
        traits.OtherTimeOutMs = 60000;
        return traits;
    }
    bool Write(std::uint16_t _Index, const std::string&) override {
        ++m_Writes;
        // fetch_sub returns the value before the subtraction. With 1 refusal, the first write sees
        // 1 and is refused, the second sees 0 and is answered; the counter then runs below zero
        // and later writes are answered too.
        if (m_Refusals.fetch_sub(1) > 0) {
            return false;
        }
        static constexpr std::string_view Answer = "GATE:CMOD.MOD=1\r\nOK\r\n";
        // The pointer is read once, so the check and the call use the same value even if AnswerTo
        // changes it meanwhile.
        if (TDataSlot* slot = m_Slot) {
            // The answer is delivered before Write returns, so the slot has to be ready for it
            // before it learns that the message was taken.
            slot->DeliverToChannel(
                Identifier(), _Index,
                std::span(reinterpret_cast<const std::uint8_t*>(Answer.data()), Answer.size()));
        }
        return true;
    }
    int Writes() const { return m_Writes; }
    // The slot the answers go to, straight from Write.
    void AnswerTo(TDataSlot* _Slot) { m_Slot = _Slot; }

private:
    std::atomic<TDataSlot*> m_Slot{nullptr};
    std::atomic<int> m_Refusals;
    std::atomic<int> m_Writes{0};
};

struct TRefusedWriteCase {
    const char* Name;
    int Refusals;
    TCallbackRun Outcome;
    int Writes;
    friend void PrintTo(const TRefusedWriteCase& _Case, std::ostream* _Out) { *_Out << _Case.Name; }
};

// The slot against a link that refuses messages but stays up.
class DataSlotRetryTest : public ::testing::TestWithParam<TRefusedWriteCase> {
protected:
    void SetUp() override {
        // The main-thread queue must be set before the manager starts and stay set until it is
        // gone; TearDown clears it last for the same reason.
        g_MainThread = &m_MainThread;
        m_Connector = std::make_shared<TRefusingConnector>(GetParam().Refusals);
        // The factory ignores the mode and always hands out the one connector the test holds, so
        // its counters can be read directly.
        m_Manager = std::make_unique<TConnectionManager>([this](TConnectionMode) { return m_Connector; });
        m_Manager->SetBusinessLink(&m_Business);
        m_Manager->Start();
        ASSERT_TRUE(WaitFor([this] { return m_Manager->DataSlot() && m_Manager->Connector(); },
                            std::chrono::seconds(10)));
        // The slot exists only some time after Start, so the connector can be told of it only
        // after the wait.
        m_Connector->AnswerTo(m_Manager->DataSlot());
    }
    void TearDown() override {
        // The connector outlives the manager here, so it must forget the slot before the manager
        // is taken down.
        m_Connector->AnswerTo(nullptr);
        m_Manager->DoBeforeDestroy();
        m_Manager.reset();
        g_MainThread = nullptr;
    }
    bool WaitFor(const std::function<bool()>& _Done, std::chrono::milliseconds _Timeout) {
        return PollMainThread(m_MainThread, _Done, _Timeout);
    }

    TQueueDispatcher m_MainThread;
    TFakeBusiness m_Business;
    std::shared_ptr<TRefusingConnector> m_Connector;
    std::unique_ptr<TConnectionManager> m_Manager;
};

// With 100 refusals both tries fail and the job ends after 2 writes. With 1 refusal the second try
// is answered, again after 2 writes. As the link stays up, the message is ReadFailure and not
// LinkLost.
TEST_P(DataSlotRetryTest, ARefusedMessageIsTriedAgainAtOnceUpToTheJobsLimit) {
    const TRefusedWriteCase& c = GetParam();
    TJob job;
    job.JobType = jtRead;
    job.Todo = "GATE:CMOD.MOD?";
    job.Recursion = 2;
    std::atomic<int> ran{crNone};
    job.CallbackProcedure = [&](const std::string&) { ran = crSuccess; };
    job.CallbackProcedureCaseOfFailure = [&](const std::string&) { ran = crFailure; };
    ASSERT_TRUE(m_Manager->DataSlot()->CreateJob(job));
    EXPECT_TRUE(WaitFor([&] { return ran != crNone; }, std::chrono::seconds(4)))
        << "ended before the time-out";
    EXPECT_EQ(ran, c.Outcome);
    EXPECT_EQ(m_Connector->Writes(), c.Writes);
    EXPECT_EQ(m_Business.Messages(), c.Outcome == crFailure ? std::vector<std::string>{"2:ReadFailure"}
                                                            : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, DataSlotRetryTest,
                         ::testing::Values(TRefusedWriteCase{"RefusedEveryTime", 100, crFailure, 2},
                                           TRefusedWriteCase{"RefusedOnce", 1, crSuccess, 2}),
                         TCaseName());

} // namespace
