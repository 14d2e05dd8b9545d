/*
 * Runs the business manager against a simulated module over the fixture's link and compares what
 * it sends, what the module then holds and what it reports. Most tests start an operation, which
 * returns at once, wait for its end with Finish and then read the module's journal. Clearing the
 * journal just before an operation is what makes the exact command lists and counts meaningful.
 * The manager keeps the values last known from the module, so the order of read, edit and write
 * decides what is sent. The last tests use a manager without a link, for input checks and the log
 * queue.
 */
#include "business/BusinessManager.h"

#include "support/LinkFixture.h"

#include <algorithm>

namespace {

using namespace std::chrono;

class BusinessManagerTest : public TLinkFixture {
protected:
    void SetUp() override {
        // The manager is made before the link starts and is handed to the fixture through
        // m_BusinessLink; it is started only once the link runs.
        m_Manager_ = std::make_unique<TBusinessManager>(m_LogFolder.Folder(), Link());
        m_BusinessLink = m_Manager_.get();
        StartLink(m_ModuleOptions);
        m_Manager_->Start();
        ASSERT_TRUE(ConnectModule());
        // The status request after connecting has reached the module, so the fault numbers below count
        // only the requests of the test.
        ASSERT_TRUE(WaitFor([this] {
            // Both conditions are needed: a write time other than the default shows that the data
            // slot was filled, and the journal entry shows that the module saw a status request.
            const auto journal = m_Module->Journal();
            return m_Manager->DataSlot()->TimeOfLastWrite() != TDataSlot::TTime() &&
                   std::any_of(journal.begin(), journal.end(), [](const auto& _Entry) {
                       return _Entry.Channel == TModuleSimulator::STATUS_CHANNEL;
                   });
        }));
        // A status request sent while the module was being identified may be followed by the one due
        // after the connect sequence; that one reaches the module within a moment.
        WaitFor([] { return false; }, milliseconds(50));
        m_Module->ClearJournal();
    }
    void TearDown() override {
        // The manager stops before the link it uses, and is destroyed last because m_BusinessLink
        // still points to it while the link stops.
        m_Manager_->Stop();
        StopLink();
        m_Manager_.reset();
    }
    // False means either a failure or a timeout, so tests that expect a failure also check the
    // status or the message. A cancelled operation counts as osSuccess.
    bool Finish() {
        const bool over = WaitFor([this] { return m_Manager_->OperationStatus() != osInProgress; });
        return over && m_Manager_->OperationStatus() == osSuccess;
    }
    // Leaves out the other requests, such as the SCHEMAS one that carries the hours.
    std::vector<std::string> PropertyLines() const {
        std::vector<std::string> lines;
        for (const auto& command : Commands()) {
            if (command.starts_with("PROP => ")) {
                lines.push_back(command);
            }
        }
        return lines;
    }
    // Puts the row straight into the module's table; the manager learns of it only by reading the
    // users. The texts are pasted in as they are, so they must hold no angle brackets.
    void AddModuleUser(const std::string& _Name, const std::string& _Phone,
                       const std::string& _Master = "U") {
        ASSERT_TRUE(m_Module->AddRow("USER", "<mphnr=REMOTER><phnr=" + _Phone + "><name=" + _Name +
                                                 "><schem=><master=" + _Master + "><out1=1><out2=0>"));
    }

    TModuleSimOptions m_ModuleOptions;
    // The business manager under test. Not to be confused with m_Manager, without the last
    // underscore, which comes from the fixture and stands for the link.
    std::unique_ptr<TBusinessManager> m_Manager_;
};

TEST_F(BusinessManagerTest, AReadGivesTheModulesValuesAndBothHours) {
    ASSERT_TRUE(m_Module->SetProperty("GATE:CMOD.Y", "45"));
    ASSERT_TRUE(m_Module->SetProperty("GATE:IN1.SMS", "Kapu=nyitva"));
    m_Manager_->Read(dtProperties);
    EXPECT_EQ(m_Manager_->OperationStatus(), osInProgress);
    ASSERT_TRUE(Finish());
    std::string value;
    EXPECT_TRUE(m_Manager_->GetProperty("GATE:CMOD.Y", value));
    EXPECT_EQ(value, "45");
    EXPECT_TRUE(m_Manager_->GetProperty("GATE:IN1.SMS", value));
    EXPECT_EQ(value, "Kapu=nyitva") << "a value keeps its own '='";
    EXPECT_TRUE(m_Manager_->GetProperty("SHEMA.BEGIN", value));
    EXPECT_EQ(value, "07");
    EXPECT_TRUE(m_Manager_->GetProperty("SHEMA.END", value));
    EXPECT_EQ(value, "19");
    // One request for each of the 32 properties; the two hours are entries of their own, which
    // makes 34 in a full write plan.
    EXPECT_EQ(PropertyLines().size(), 32u);
    EXPECT_TRUE(m_Manager_->CanWriteProperties());
}

TEST_F(BusinessManagerTest, AWriteRightAfterAReadSendsNothing) {
    m_Manager_->Read(dtProperties);
    ASSERT_TRUE(Finish());
    // The read made the module's values the known ones, so with no edit in between there is no
    // difference to send.
    EXPECT_TRUE(m_Manager_->SettingsWritePlan().empty());
    m_Module->ClearJournal();
    m_Manager_->WriteSettings();
    ASSERT_TRUE(Finish());
    EXPECT_TRUE(Commands().empty());
}

TEST_F(BusinessManagerTest, AFileLoadSendsWhatDiffersFromTheModuleEachGroupInItsWrite) {
    m_Manager_->Read(dtProperties);
    ASSERT_TRUE(Finish());
    const std::string file = m_LogFolder.Folder() + "settings.BRBS";
    ASSERT_TRUE(m_Manager_->SetProperty("SHEMA.BEGIN", "06"));
    ASSERT_TRUE(m_Manager_->SetProperty("REM:IPR1.IP", "relay.example"));
    // Saving and loading the same file leaves the edited values in place, while the values read
    // from the module stay the ones to compare with. Just the two edits differ, and each belongs
    // to another write.
    ASSERT_TRUE(m_Manager_->Save(dtProperties, file).Success);
    ASSERT_TRUE(m_Manager_->Load(dtProperties, file).Success);
    m_Manager_->SetPropertiesImported(true);
    m_Module->ClearJournal();
    m_Manager_->Write(dtProperties);
    ASSERT_TRUE(Finish());
    const auto commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    // Only the begin hour changed, from 07 to 06, but the schedule is sent with both hours, so the
    // unchanged 19:00 goes along.
    EXPECT_TRUE(commands[0].starts_with("SCHEMAS::<name=DEFAULT>::[*]::{<mon=06:00-19:00>"));
    m_Module->ClearJournal();
    m_Manager_->Write(dtPropertiesDialog);
    ASSERT_TRUE(Finish());
    EXPECT_EQ(Commands(), std::vector<std::string>{"PROP => REM:IPR1.IP=relay.example\r\n"});
}

TEST_F(BusinessManagerTest, WithTheModulesSettingsUnknownAFileLoadSendsEverySettingAndSaysSo) {
    const std::string file = m_LogFolder.Folder() + "settings.BRBS";
    ASSERT_TRUE(m_Manager_->Save(dtProperties, file).Success);
    ASSERT_TRUE(m_Manager_->Load(dtProperties, file).Success);
    const std::vector<TSettingChange> plan = m_Manager_->SettingsWritePlan();
    ASSERT_EQ(plan.size(), 34u) << "the 32 properties and both hours";
    // Nothing was read from the module, so no entry has an old value to compare with and none can
    // be left out.
    EXPECT_TRUE(std::none_of(plan.begin(), plan.end(), [](const auto& _Change) { return _Change.OldKnown; }));
    m_Module->ClearJournal();
    m_Manager_->WriteSettings();
    ASSERT_TRUE(Finish());
    const auto commands = Commands();
    ASSERT_EQ(commands.size(), 33u) << "27 ordinary properties, the schedule, the 5 of the network group";
    // The order is fixed: indexes 0 to 26 are the ordinary properties, 27 is the schedule and 28
    // to 32 the network group. The 34 planned entries give 33 commands because both hours share
    // one.
    EXPECT_EQ(commands[0], "PROP => GATE:CMOD.MOD=1\r\n");
    EXPECT_TRUE(commands[27].starts_with("SCHEMAS::"));
    EXPECT_TRUE(commands[28].starts_with("PROP => GPRS:APN1.APN="));
}

TEST_F(BusinessManagerTest, ADialogWriteSendsOnlyItsChangedEntries) {
    m_Manager_->Read(dtProperties);
    ASSERT_TRUE(Finish());
    ASSERT_TRUE(m_Manager_->SetProperty("GPRS:APN1.APN", "internet.telekom"));
    ASSERT_TRUE(m_Manager_->SetProperty("GATE:CMOD.Y", "50")); // not of the dialog group
    m_Module->ClearJournal();
    m_Manager_->Write(dtPropertiesDialog);
    ASSERT_TRUE(Finish());
    // The exact list also proves that the changed GATE:CMOD.Y was held back, as it belongs to the
    // other write.
    EXPECT_EQ(Commands(), std::vector<std::string>{"PROP => GPRS:APN1.APN=internet.telekom\r\n"});
    EXPECT_EQ(m_Module->Property("GPRS:APN1.APN"), "internet.telekom");
}

TEST_F(BusinessManagerTest, TheEventPeriodRunsFromTheFirstMidnightToTheOneAfterTheLastDay) {
    m_Manager_->Read(dtEvents, year(2024) / 3 / 1, year(2024) / 3 / 5);
    ASSERT_TRUE(Finish());
    ASSERT_FALSE(Commands().empty());
    // The last day asked for is 5 March, and the bound is midnight of 6 March, so that the whole
    // of the 5th is covered.
    EXPECT_EQ(Commands()[0], "LOG::${dtime}&t$'2024.03.01. 00:00:00'<AND>${dtime}&u$'2024.03.06. "
                             "00:00:00'::[*]::__ROWCNT?,__ROWMAX?\n");
    EXPECT_TRUE(m_Manager_->GetEvents().empty());
}

TEST_F(BusinessManagerTest, ADifferentModuleClearsEverythingOnce) {
    // Asking also resets the answer, so this call uses up the first module's notice; the true
    // further down can then come only from the second module.
    ASSERT_TRUE(m_Manager_->NeedClear()) << "the first module is new too";
    m_Manager_->Read(dtProperties);
    ASSERT_TRUE(Finish());
    ASSERT_TRUE(m_Manager_->SetProperty("GATE:CMOD.Y", "99"));
    // The same simulator now answers with another identity. This must be set before the replug,
    // because the identity is asked for while connecting.
    m_Module->SetScriptedAnswer("PROP => ID:UID?\r\n", "ID:UID=OTHER-MODULE\r\nOK\r\n");
    m_Device->Unplug();
    // Without waiting for the loss of the link, ConnectModule could still find the old connection.
    ASSERT_TRUE(WaitFor([&] { return !m_Manager->Connected(); }));
    m_Device->Replug();
    ASSERT_TRUE(ConnectModule());
    ASSERT_TRUE(WaitFor([&] { return !m_Manager_->CanWriteProperties(); }));
    std::string value;
    // The clearing happens some time after the connection, so it is waited for. The edited 99 must
    // be gone.
    ASSERT_TRUE(WaitFor([&] { return m_Manager_->GetProperty("GATE:CMOD.Y", value) && value == "30"; }));
    EXPECT_TRUE(m_Manager_->GetProperty("SHEMA.BEGIN", value));
    // The begin hour is 00 and not the 07 a read of the module gives, so the values were reset and
    // not read again.
    EXPECT_EQ(value, "00");
    EXPECT_FALSE(m_Manager_->CanWriteUsers());
    EXPECT_TRUE(m_Manager_->NeedClear());
    EXPECT_FALSE(m_Manager_->NeedClear()) << "read once";
}

TEST_F(BusinessManagerTest, UserUploadsSendOnlyTheChanges) {
    AddModuleUser("Anna", "+36301234567");
    AddModuleUser("Bela", "+36307654321", "M");
    m_Manager_->Read(dtUsers);
    ASSERT_TRUE(Finish());
    EXPECT_EQ(m_Manager_->GetUserNames(), (std::vector<std::string>{"Anna", "Bela"}))
        << "REMOTER never shows";
    m_Module->ClearJournal();
    m_Manager_->Write(dtUsers);
    ASSERT_TRUE(Finish());
    EXPECT_TRUE(Commands().empty()) << "nothing changed: an empty batch";

    ASSERT_TRUE(m_Manager_->DeleteUser("Anna"));
    // An empty first argument adds a user, a name there changes that user. Gate A gives out1=1 and
    // out2=0, A+B sets both; the first flag becomes master=M when true and U when false.
    ASSERT_TRUE(m_Manager_->AddOrModifyUser("", "Annabel", "+36301234567", false, true, "A", "REMOTER"));
    ASSERT_TRUE(m_Manager_->AddOrModifyUser("Bela", "Bela", "+36300000000", true, true, "A+B", "REMOTER"));
    // Taken before the write, because a successful upload empties the pending changes.
    const TUserChanges pending = m_Manager_->PendingUserChanges();
    EXPECT_EQ(pending.Added, std::vector<std::string>{"Annabel"});
    EXPECT_EQ(pending.Changed, std::vector<std::string>{"Bela"});
    EXPECT_EQ(pending.Deleted, std::vector<std::string>{"Anna"});
    m_Manager_->Write(dtUsers);
    ASSERT_TRUE(Finish());
    // The deletion goes first, then the addition, then the change. A changed user is sent as a
    // whole record, not just the new phone number, and is found by its name in the filter.
    const std::vector<std::string> expected = {
        "USER::<name=Anna>::[*]::{<DEL>}\r\n",
        "USER::ADD::<mphnr=REMOTER><phnr=+36301234567><name=Annabel><schem=><master=U><callb=0><csmsr=0><"
        "out1=1>"
        "<out2=0><ovrm=><ovrt=><ovrs=><ovre=><ring=0><cam1=0><cam2=0><pushe=0>\r\n",
        "USER::<name=Bela>::[*]::{<mphnr=REMOTER><phnr=+36300000000><name=Bela><schem=><master=M><callb=0><"
        "csmsr=0>"
        "<out1=1><out2=1><ovrm=><ovrt=><ovrs=><ovre=><ring=0><cam1=0><cam2=0><pushe=0>}\r\n"};
    EXPECT_EQ(Commands(), expected);
    EXPECT_TRUE(m_Manager_->PendingUserChanges().Empty()) << "the module has every change";
}

TEST_F(BusinessManagerTest, EmptyingTheTableKeepsOnlyTheProgramsRow) {
    AddModuleUser("Old", "+3611111111");
    ASSERT_TRUE(m_Manager_->Clear(dtUsers));
    EXPECT_EQ(m_Manager_->OperationStatus(), osInProgress) << "an operation, not a wait";
    ASSERT_TRUE(Finish());
    const auto rows = m_Module->Rows("USER");
    // The module held two rows, Old and its own REMOTER; the second must survive the emptying.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Record.Value("name"), "REMOTER");
    EXPECT_EQ(m_Manager_->LastOutcome().Kind, okClearUsers);
}

TEST_F(BusinessManagerTest, AReplacementEmptiesTheTableAndAddsEveryUser) {
    AddModuleUser("Old", "+3611111111");
    TUserData user;
    user.Name = "Uj";
    user.PhoneNumber = "+3622222222";
    user.Recorder = "BR Remoter";
    user.Gate = gB;
    TUserData broken = user;
    // This name would end its field and add a master right to the record. It is refused and
    // returned at once, while the valid user is still uploaded.
    broken.Name = "Evil><master=M";
    EXPECT_EQ(m_Manager_->ReplaceUsers({user, broken}), std::vector<std::string>{broken.Name});
    ASSERT_TRUE(Finish());
    const auto rows = m_Module->Rows("USER");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Record.Value("name"), "REMOTER");
    EXPECT_EQ(rows[1].Record.Value("name"), "Uj");
    EXPECT_EQ(rows[1].Record.Value("out2"), "1");
    const TOperationOutcome outcome = m_Manager_->LastOutcome();
    EXPECT_EQ(outcome.Kind, okReplaceUsers);
    EXPECT_EQ(outcome.Status, osSuccess);
    // The snapshot holds neither the refused user nor the program's own row.
    ASSERT_EQ(m_Manager_->UsersSnapshot().size(), 1u);
    EXPECT_EQ(m_Manager_->UsersSnapshot()[0].Operation, oNone) << "uploaded";
}

// The refused numbers 1 to 3 cover both cases: without a late status request the two tries are 1
// and 2, with one they are 2 and 3.
TEST_F(BusinessManagerTest, ARefusedEmptyingStopsTheFileUpload) {
    AddModuleUser("Old", "+3611111111");
    // A late status request may take the first number; both tries of the emptying are refused either way.
    m_Module->SetFaultsFromNow({}, {1, 2, 3}, {});
    TUserData user;
    user.Name = "Uj";
    m_Manager_->ReplaceUsers({user});
    EXPECT_FALSE(Finish());
    EXPECT_EQ(m_Manager_->OperationStatus(), osFailed);
    EXPECT_EQ(m_Manager_->LastOutcome().FailureKey, "ResetFailure");
    EXPECT_EQ(m_Manager_->TakeMessage().Text, "ResetFailure");
    EXPECT_EQ(m_Module->Rows("USER").size(), 2u) << "nothing was added beside the old users";
}

TEST_F(BusinessManagerTest, APasswordChangeAndAQueryAreOperations) {
    m_Manager_->ChangeCurrentPassword("REMOTER", "1234", "4321");
    EXPECT_EQ(m_Manager_->OperationStatus(), osInProgress);
    ASSERT_TRUE(Finish());
    EXPECT_EQ(m_Manager_->LastOutcome().Kind, okChangePassword);
    // The answer is kept by the manager and may be read only after the operation has ended.
    m_Manager_->Query("ID:UID");
    ASSERT_TRUE(Finish());
    EXPECT_EQ(m_Manager_->QueryAnswer(), m_ModuleOptions.Uid);
}

TEST_F(BusinessManagerTest, ABatchFailingPartWayClearsTheMarksOfTheDoneUsersOnly) {
    // The adds go out in this order, which the refused numbers below rely on: A1 and A2 are
    // requests 1 and 2, A3 is 3 and its retry 4, and A4 is not reached.
    for (const char* name : {"A1", "A2", "A3", "A4"}) {
        ASSERT_TRUE(m_Manager_->AddOrModifyUser("", name, "+3630000000", false, true, "A", ""));
    }
    m_Module->SetFaultsFromNow({}, {3, 4}, {}); // the third add is refused, also on its retry
    m_Manager_->Write(dtUsers);
    EXPECT_FALSE(Finish());
    EXPECT_EQ(m_Manager_->MessageText(), "ModifyFailure");
    m_Module->ClearJournal();
    m_Manager_->Write(dtUsers);
    ASSERT_TRUE(Finish());
    const auto commands = Commands();
    // Three commands for two users: A3 is deleted and added, A4 just added.
    ASSERT_EQ(commands.size(), 3u) << "A1 and A2 are in the module already";
    // The failed add may have reached the module: its name is deleted before it is added again.
    EXPECT_NE(commands[0].find("<name=A3>::[*]::{<DEL>}"), std::string::npos) << commands[0];
    EXPECT_NE(commands[1].find("ADD"), std::string::npos);
    EXPECT_NE(commands[1].find("<name=A3>"), std::string::npos);
    EXPECT_NE(commands[2].find("<name=A4>"), std::string::npos);
    // The four users and the REMOTER row; a doubled A3 would make six.
    EXPECT_EQ(m_Module->Rows("USER").size(), 5u);
}

TEST_F(BusinessManagerTest, ACancelledReadCallsNoCallback) {
    AddModuleUser("Anna", "+36301234567");
    m_Module->SetFaultsFromNow({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}, {});
    m_Manager_->Read(dtUsers);
    // The cancel must meet a request already on its way, so a first command is waited for; the ten
    // faulty numbers keep the read from ending before that.
    ASSERT_TRUE(WaitFor([&] { return !Commands().empty(); }));
    m_Manager_->Cancel();
    EXPECT_EQ(m_Manager_->OperationStatus(), osSuccess);
    // The operation is over for the caller at once, but the link may still hold its job. Only when
    // that is gone, and a little time has passed, does an empty user list prove that no late
    // result was taken over.
    ASSERT_TRUE(WaitFor([this] { return !m_Manager->DataSlot()->HasJob(); }));
    WaitFor([] { return false; }, milliseconds(200));
    EXPECT_EQ(m_Manager_->GetUserCount(), 0);
    EXPECT_FALSE(m_Manager_->CanWriteUsers());
    // Takes back the fault numbers not yet used, so that they do not hit requests sent during the
    // teardown.
    m_Module->SetFaultsFromNow({}, {}, {});
}

TEST_F(BusinessManagerTest, ARequestMadeWhileTheLinkIsDownStartsWhenItComesUp) {
    m_Manager->Disconnect();
    // Both conditions are needed: the link may be reported as not connected while it is still
    // closing.
    ASSERT_TRUE(WaitFor([&] { return !m_Manager->Connected() && !m_Manager->Disconnecting(); }));
    m_Manager_->Read(dtProperties);
    WaitFor([] { return false; }, milliseconds(200));
    // The request neither fails nor ends without a link; it stays in progress until there is one.
    EXPECT_EQ(m_Manager_->OperationStatus(), osInProgress);
    ASSERT_TRUE(ConnectModule());
    ASSERT_TRUE(Finish());
    EXPECT_TRUE(m_Manager_->CanWriteProperties());
}

// A cancel is the user's last word on the request: the link coming up later must not run it after all.
TEST_F(BusinessManagerTest, ARequestCancelledWhileTheLinkIsDownNeverStarts) {
    m_Manager->Disconnect();
    ASSERT_TRUE(WaitFor([&] { return !m_Manager->Connected() && !m_Manager->Disconnecting(); }));
    m_Manager_->Read(dtProperties);
    m_Manager_->Cancel();
    ASSERT_TRUE(ConnectModule());
    // A condition that must not come true uses up the whole wait, so this takes two seconds when
    // the test passes.
    EXPECT_FALSE(WaitFor([this] { return m_Manager_->CanWriteProperties(); }, milliseconds(2000)));
    EXPECT_EQ(m_Manager_->OperationStatus(), osSuccess);
}

// Angle brackets delimit the fields of a record and a line break ends a request, so either would
// let a text change what is sent. REMOTER is the program's own user and can be neither added nor
// deleted here.
TEST(BusinessManagerInputTest, TextsThatWouldBreakARequestAreRefused) {
    TTempFolder folder;
    TBusinessManager manager(folder.Folder());
    EXPECT_FALSE(manager.AddOrModifyUser("", "Eve><master=A", "+3611", false, true, "A", ""));
    EXPECT_FALSE(manager.AddOrModifyUser("", "Eve", "+36\r\nUSER::RESET", false, true, "A", ""));
    EXPECT_FALSE(manager.AddOrModifyUser("", "Kiss;Anna", "+3611", false, true, "A", ""))
        << "the users file could not hold it";
    EXPECT_FALSE(manager.AddOrModifyUser("", "REMOTER", "", true, true, "A+B", ""));
    EXPECT_TRUE(manager.AddOrModifyUser("", "Éva Kovács", "+36301234567", false, true, "A", ""));
    EXPECT_FALSE(manager.DeleteUser("REMOTER"));
    EXPECT_FALSE(manager.SetProperty("GATE:IN1.SMS", "Open\r\nPROP => REM:STOP=1"));
    // A question mark and an equals sign are ordinary characters inside a value.
    EXPECT_TRUE(manager.SetProperty("GATE:IN1.SMS", "Open? Yes=1"));
    // Only the accepted user counts; the refused ones left nothing behind.
    EXPECT_EQ(manager.GetUserCount(), 1);
}

TEST(BusinessManagerQueueTest, TheFiftyFirstLogLinePushesOutTheFirst) {
    TTempFolder folder;
    TBusinessManager manager(folder.Folder());
    for (int i = 1; i <= 51; ++i) {
        manager.RefreshModuleLog("line " + std::to_string(i));
    }
    std::string line;
    ASSERT_TRUE(manager.GetModuleLog(line));
    EXPECT_EQ(line, "line 2");
}

} // namespace
