// Faults of the module, the USB link and the relay server during each kind of operation, through the
// whole program path: business manager, data slot, connection manager and the real connectors, against
// the in-process simulators. Each case checks that the failure is reported with its key, that the link
// comes back by itself, that nothing the user has is lost and that the operation, run again, completes
// without doing anything twice.
#include "business/BusinessManager.h"
#include "common/MD5.h"
#include "connection/DataSlot.h"
#include "support/CaseName.h"
#include "support/LinkFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>

namespace {

using namespace std::chrono_literals;

// All but opFirmware go through the business manager, which tracks their state; opFirmware is
// handed to the data slot directly, and so is started, awaited and cancelled by separate branches
// below.
enum TOperation { opRead, opWrite, opSelect, opBatch, opPassword, opFirmware };
// The fault also chooses the transport: fkRelayDrop runs over the relay and TCP, the others over
// simulated USB. fkGarbage is the one fault that is set up with the link and not at a given
// request.
enum TFault {
    fkUnplug,    // the USB link drops after the k-th request's answer
    fkRelayDrop, // the relay connection ends instead of the k-th request's answer
    fkSilent,    // from the k-th request on the module answers nothing
    fkError,     // the k-th request is refused, and so is its retry
    fkGarbage,   // garbage and bad-CRC frames between good ones, frames split across reports at random
};

// One row of the matrix. Request is not used for fkGarbage, where the table has 0. FailureKey is
// also empty for fkSilent, where the test gives up by itself and then runs the operation again.
struct TFaultCase {
    const char* Name;
    TOperation Operation;
    TFault Fault;
    std::uint64_t Request; // k: counted from 1 from the start of the operation
    // The key the failed operation reports; empty when the operation is to succeed all the same.
    const char* FailureKey;
    // GoogleTest finds this function by argument-dependent lookup and prints the case's name in
    // its messages instead of the raw bytes of the struct.
    friend void PrintTo(const TFaultCase& _Case, std::ostream* _Out) { *_Out << _Case.Name; }
};

constexpr const char* NewPassword = "4321";
constexpr const char* OldPassword = "1234";
constexpr const char* UidQuery = "PROP => ID:UID?\r\n";

// Builds the same 3000 hex digits each time, two per round. Rounds 0 to 3 give 00, 73, E6 and 59:
// for i = 2 the indexes are 14 and 6. The pattern repeats every 16 rounds.
std::string FirmwareImage() {
    std::string image;
    for (int i = 0; i < 1500; ++i) {
        static constexpr char Digits[] = "0123456789ABCDEF";
        image += Digits[(i * 7) % 16];
        image += Digits[(i * 3) % 16];
    }
    return image;
}

class FaultMatrixTest : public TLinkFixture, public ::testing::WithParamInterface<TFaultCase> {
protected:
    void SetUp() override { TDataSlot::SetTimeOutDivisor(50); }
    void TearDown() override {
        StopStack();
        TDataSlot::SetTimeOutDivisor(1);
    }

    bool OverRelay() const { return GetParam().Fault == fkRelayDrop; }

    void StartStack() {
        TModuleSimOptions module;
        module.SeedUsers = 10;
        if (OverRelay()) {
            // The relay client's periods of connecting run on a clock that the waits for the link move.
            m_Clock = std::make_shared<TManualClock>(std::chrono::system_clock::now());
        }
        m_BusinessManager = std::make_unique<TBusinessManager>(m_Folder.Folder(), Link(m_Clock));
        m_BusinessLink = m_BusinessManager.get();
        if (OverRelay()) {
            StartRelayLink(module, {}, m_Clock);
        } else {
            TLinkSimOptions link;
            link.ReplugDelay = 100ms;
            link.Garbage = link.RandomSplit = GetParam().Fault == fkGarbage;
            StartLink(module, link);
        }
        if (HasFatalFailure()) {
            return;
        }
        m_BusinessManager->Start();
        if (OverRelay()) {
            ConnectOverRelay(OldPassword);
        } else {
            m_Manager->Connect();
        }
        ASSERT_TRUE(WaitFor([this] { return m_BusinessManager->ModuleReady(); }));
        // Over USB the keep-alive request goes out once the connect sequence is over; the requests of
        // the case are counted after it.
        if (!OverRelay()) {
            ASSERT_TRUE(WaitFor([this] { return HasRequest(TModuleSimulator::STATUS_CHANNEL, ""); }));
        }
        WaitFor([] { return false; }, 50ms);
    }
    void StopStack() {
        if (m_BusinessManager) {
            m_BusinessManager->Stop();
        }
        StopLink();
        m_BusinessManager.reset();
    }

    bool HasRequest(std::uint16_t _Channel, const std::string& _Bytes) const {
        const auto journal = m_Module->Journal();
        return std::any_of(journal.begin(), journal.end(), [&](const auto& _Entry) {
            return _Entry.Channel == _Channel && (_Bytes.empty() || _Entry.Bytes == _Bytes);
        });
    }

    // What the user has before the operation: settings read and edited, users read and edited, both
    // saved to files.
    void PrepareUserData() {
        ASSERT_TRUE(m_Module->SetProperty("GATE:CMOD.Y", "45"));
        ASSERT_TRUE(RunOperation([this] { m_BusinessManager->Read(dtProperties); }));
        ASSERT_TRUE(RunOperation([this] { m_BusinessManager->Read(dtUsers); }));
        ASSERT_TRUE(m_BusinessManager->SetProperty("GATE:CMOD.Y", "50"));
        ASSERT_TRUE(m_BusinessManager->SetProperty("GATE:CMOD.X", "7"));
        ASSERT_TRUE(m_BusinessManager->SetProperty("SHEMA.BEGIN", "06"));
        const auto names = m_BusinessManager->GetUserNames();
        ASSERT_GE(names.size(), 3u);
        m_Deleted = names[0];
        m_Changed = names[1];
        ASSERT_TRUE(m_BusinessManager->DeleteUser(m_Deleted));
        ASSERT_TRUE(
            m_BusinessManager->AddOrModifyUser(m_Changed, m_Changed, "+36309999999", true, true, "A+B", ""));
        for (const char* name : {"Uj Anna", "Uj Bela", "Uj Cecil"}) {
            ASSERT_TRUE(m_BusinessManager->AddOrModifyUser("", name, "+3620123456", false, true, "A", ""));
        }
        m_Pending = m_BusinessManager->PendingUserChanges();
        ASSERT_TRUE(m_BusinessManager->Save(dtProperties, m_SettingsFile.string()).Success);
        ASSERT_TRUE(m_BusinessManager->Save(dtUsers, m_UsersFile.string()).Success);
        m_SettingsText = ReadWholeFile(m_SettingsFile);
        m_UsersText = ReadWholeFile(m_UsersFile);
        m_Module->ClearJournal();
    }
    bool RunOperation(const std::function<void()>& _Start) {
        _Start();
        return WaitFor([this] { return m_BusinessManager->OperationStatus() != osInProgress; }) &&
               m_BusinessManager->OperationStatus() == osSuccess;
    }

    void StartOperation() {
        switch (GetParam().Operation) {
        case opRead:
            return m_BusinessManager->Read(dtProperties);
        case opWrite:
            return m_BusinessManager->Write(dtProperties);
        case opSelect:
            return m_BusinessManager->Read(dtUsers);
        case opBatch:
            return m_BusinessManager->Write(dtUsers);
        case opPassword:
            return m_BusinessManager->ChangeCurrentPassword("REMOTER", OldPassword, NewPassword);
        case opFirmware:
            return StartFirmwareUpload();
        }
    }
    // No front end starts a firmware transfer: the job goes to the data slot as a requester would
    // offer it. It calls no callback; it is over when the slot holds no job.
    void StartFirmwareUpload() {
        TJob job;
        job.JobType = jtFirmwareUpload;
        job.Todo = FirmwareImage();
        job.Recursion = 2;
        m_BusinessManager->TakeMessage();
        ASSERT_TRUE(m_Manager->DataSlot()->CreateJob(job));
    }
    // Waits until the operation is over; its failure key, empty after a success.
    std::string FinishOperation() {
        if (GetParam().Operation == opFirmware) {
            EXPECT_TRUE(WaitFor([this] { return !m_Manager->DataSlot()->HasJob(); }));
            return m_BusinessManager->TakeMessage().Text;
        }
        EXPECT_TRUE(WaitFor([this] { return m_BusinessManager->OperationStatus() != osInProgress; }));
        const TOperationOutcome outcome = m_BusinessManager->LastOutcome();
        EXPECT_EQ(outcome.Status == osSuccess, outcome.FailureKey.empty()) << outcome.FailureKey;
        return outcome.FailureKey;
    }

    void InjectFault() {
        const TFaultCase& c = GetParam();
        switch (c.Fault) {
        case fkUnplug:
            return m_Module->SetFaultsFromNow({}, {}, {c.Request});
        case fkRelayDrop:
            return m_Relay->DropAfterCommandLineFromNow(c.Request);
        case fkSilent: {
            std::set<std::uint64_t> unanswered;
            for (std::uint64_t i = c.Request; i < c.Request + 1000; ++i) {
                unanswered.insert(i);
            }
            return m_Module->SetFaultsFromNow(unanswered, {}, {});
        }
        case fkError:
            return m_Module->SetFaultsFromNow({}, {c.Request, c.Request + 1}, {});
        case fkGarbage:
            return;
        }
    }
    // A silent module fails nothing: the request is made again until the user gives up, as a front end
    // does when the operation stalls.
    std::string WaitForSilenceAndGiveUp() {
        const std::size_t heard = GetParam().Request;
        EXPECT_TRUE(WaitFor([&] { return m_Module->Journal().size() >= heard; }));
        WaitFor([] { return false; }, 300ms);
        if (GetParam().Operation == opFirmware) {
            EXPECT_TRUE(m_Manager->DataSlot()->HasJob()) << "unanswered requests are no success";
            m_Manager->DataSlot()->SetCancel(true);
        } else {
            EXPECT_EQ(m_BusinessManager->OperationStatus(), osInProgress)
                << "unanswered requests are no success";
            m_BusinessManager->Cancel();
        }
        // A half-done password change puts the old row back even after a cancel, once the module answers.
        m_Module->SetFaultsFromNow({}, {}, {});
        EXPECT_TRUE(WaitFor([this] { return !m_Manager->DataSlot()->HasJob(); }));
        return {};
    }
    void MoveClock() {
        if (m_Clock) {
            m_Clock->Advance(20ms);
        }
    }
    void ExpectReconnected() {
        const TFault fault = GetParam().Fault;
        if (fault == fkUnplug || fault == fkRelayDrop) {
            EXPECT_TRUE(WaitFor([this] {
                MoveClock();
                return HasRequest(TModuleSimulator::COMMAND_CHANNEL, UidQuery);
            })) << "the module is identified again without anyone asking";
        }
        EXPECT_TRUE(WaitFor([this] {
            MoveClock();
            return m_BusinessManager->ModuleReady();
        }));
    }
    void ExpectNothingLost() {
        EXPECT_EQ(ReadWholeFile(m_SettingsFile), m_SettingsText);
        EXPECT_EQ(ReadWholeFile(m_UsersFile), m_UsersText);
        const TOperation operation = GetParam().Operation;
        if (operation != opBatch && operation != opSelect) {
            const TUserChanges pending = m_BusinessManager->PendingUserChanges();
            EXPECT_EQ(pending.Added, m_Pending.Added);
            EXPECT_EQ(pending.Changed, m_Pending.Changed);
            EXPECT_EQ(pending.Deleted, m_Pending.Deleted);
        }
        if (operation != opRead && operation != opWrite) {
            std::string value;
            EXPECT_TRUE(m_BusinessManager->GetProperty("GATE:CMOD.Y", value));
            EXPECT_EQ(value, "50") << "an edited setting stays";
        }
    }
    // The module holds each user once, and the edits the user made.
    void ExpectModuleUsers() {
        std::map<std::string, int> names;
        std::string changedPhone;
        for (const auto& row : m_Module->Rows("USER")) {
            const std::string name = row.Record.Value("name").value_or("");
            ++names[name];
            if (name == m_Changed) {
                changedPhone = row.Record.Value("phnr").value_or("");
            }
        }
        for (const auto& [name, count] : names) {
            EXPECT_EQ(count, 1) << name;
        }
        EXPECT_FALSE(names.contains(m_Deleted));
        EXPECT_EQ(changedPhone, "+36309999999");
        for (const char* name : {"Uj Anna", "Uj Bela", "Uj Cecil"}) {
            EXPECT_TRUE(names.contains(name)) << name;
        }
        EXPECT_TRUE(m_BusinessManager->PendingUserChanges().Empty());
    }
    void ExpectDone() {
        switch (GetParam().Operation) {
        case opRead: {
            std::string value;
            EXPECT_TRUE(m_BusinessManager->GetProperty("GATE:CMOD.Y", value));
            EXPECT_EQ(value, "45");
            break;
        }
        case opWrite:
            EXPECT_EQ(m_Module->Property("GATE:CMOD.Y"), "50");
            EXPECT_EQ(m_Module->Property("GATE:CMOD.X"), "7");
            EXPECT_EQ(m_Module->Rows("SCHEMAS").at(0).Record.Value("mon"), "06:00-19:00");
            break;
        case opSelect:
            EXPECT_EQ(m_BusinessManager->GetUserCount(), 10);
            break;
        case opBatch:
            ExpectModuleUsers();
            break;
        case opPassword: {
            const auto rows = m_Module->Rows("APPIDS");
            const auto remoter = std::count_if(rows.begin(), rows.end(), [](const auto& _Row) {
                return _Row.Record.Value("appid").value_or("").find(
                           HashPassword(std::string("REMOTER:") + NewPassword, true)) != std::string::npos;
            });
            EXPECT_EQ(remoter, 1);
            break;
        }
        case opFirmware:
            EXPECT_TRUE(m_Module->FirmwareVerified());
            break;
        }
    }

    TTempFolder m_Folder;
    const std::filesystem::path m_SettingsFile = m_Folder.Path() / "settings.BRBS";
    const std::filesystem::path m_UsersFile = m_Folder.Path() / "users.BRBU";
    std::string m_SettingsText, m_UsersText;
    std::string m_Deleted, m_Changed;
    TUserChanges m_Pending;
    std::unique_ptr<TBusinessManager> m_BusinessManager;
    std::shared_ptr<TManualClock> m_Clock; // over the relay only
};

TEST_P(FaultMatrixTest, TheFailureIsReportedTheLinkComesBackAndARerunCompletesOnce) {
    const TFaultCase& c = GetParam();
    StartStack();
    PrepareUserData();
    InjectFault();
    StartOperation();
    const std::string key = c.Fault == fkSilent ? WaitForSilenceAndGiveUp() : FinishOperation();
    EXPECT_EQ(key, c.FailureKey);
    ExpectReconnected();
    ExpectNothingLost();
    // An empty key normally means that the operation went through despite the fault and its result
    // can be checked at once. After fkSilent it only means that the operation was cancelled, so
    // that case goes on to the rerun.
    if (key.empty() && c.Fault != fkSilent) {
        ExpectDone();
        return;
    }
    // Nothing is prepared again: the rerun works on what the first attempt left behind, so lost or
    // repeated items show in ExpectDone.
    StartOperation();
    EXPECT_EQ(FinishOperation(), "") << "the operation run again";
    ExpectDone();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultMatrixTest,
    ::testing::Values(
        TFaultCase{"UnplugDuringRead", opRead, fkUnplug, 10, "LinkLost"},
        TFaultCase{"UnplugDuringWrite", opWrite, fkUnplug, 1, "LinkLost"},
        TFaultCase{"UnplugDuringSelect", opSelect, fkUnplug, 1, "LinkLost"},
        TFaultCase{"UnplugDuringBatch", opBatch, fkUnplug, 3, "LinkLost"},
        TFaultCase{"UnplugDuringPasswordChange", opPassword, fkUnplug, 1, "CHANGE_PASSWORD_ROW_LOST"},
        TFaultCase{"UnplugDuringFirmwareTransfer", opFirmware, fkUnplug, 3, "LinkLost"},
        TFaultCase{"RelayDropDuringRead", opRead, fkRelayDrop, 10, "LinkLost"},
        TFaultCase{"RelayDropDuringWrite", opWrite, fkRelayDrop, 2, "LinkLost"},
        TFaultCase{"RelayDropDuringSelect", opSelect, fkRelayDrop, 3, "LinkLost"},
        TFaultCase{"RelayDropDuringBatch", opBatch, fkRelayDrop, 4, "LinkLost"},
        TFaultCase{"RelayDropDuringFirmwareTransfer", opFirmware, fkRelayDrop, 3, "LinkLost"},
        TFaultCase{"SilentDuringRead", opRead, fkSilent, 5, ""},
        TFaultCase{"SilentDuringWrite", opWrite, fkSilent, 2, ""},
        TFaultCase{"SilentDuringSelect", opSelect, fkSilent, 2, ""},
        TFaultCase{"SilentDuringBatch", opBatch, fkSilent, 3, ""},
        TFaultCase{"SilentDuringPasswordChange", opPassword, fkSilent, 2, ""},
        TFaultCase{"SilentDuringFirmwareTransfer", opFirmware, fkSilent, 3, ""},
        TFaultCase{"ErrorToTheFirstRead", opRead, fkError, 1, "ReadFailure"},
        TFaultCase{"ErrorToTheScheduleRead", opRead, fkError, 33, "SelectFailure"},
        TFaultCase{"ErrorToTheSecondWrite", opWrite, fkError, 2, "WritingFailure"},
        TFaultCase{"ErrorToTheScheduleWrite", opWrite, fkError, 3, "WritingFailure"},
        TFaultCase{"ErrorToTheCount", opSelect, fkError, 1, "SelectFailure"},
        TFaultCase{"ErrorToThePage", opSelect, fkError, 2, "SelectFailure"},
        TFaultCase{"ErrorToTheFirstBatchItem", opBatch, fkError, 1, "ModifyFailure"},
        TFaultCase{"ErrorToTheFourthBatchItem", opBatch, fkError, 4, "ModifyFailure"},
        TFaultCase{"ErrorToThePasswordDelete", opPassword, fkError, 1, "CHANGE_PASSWORD_FAILED"},
        TFaultCase{"ErrorToThePasswordAdd", opPassword, fkError, 2, "CHANGE_PASSWORD_REFUSED"},
        TFaultCase{"ErrorToAFirmwareFrame", opFirmware, fkError, 2, "WritingFailure"},
        TFaultCase{"ErrorToTheFirmwareChecksum", opFirmware, fkError, 4, "WritingFailure"},
        TFaultCase{"GarbageDuringRead", opRead, fkGarbage, 0, ""},
        TFaultCase{"GarbageDuringWrite", opWrite, fkGarbage, 0, ""},
        TFaultCase{"GarbageDuringSelect", opSelect, fkGarbage, 0, ""},
        TFaultCase{"GarbageDuringBatch", opBatch, fkGarbage, 0, ""},
        TFaultCase{"GarbageDuringPasswordChange", opPassword, fkGarbage, 0, ""},
        TFaultCase{"GarbageDuringFirmwareTransfer", opFirmware, fkGarbage, 0, ""}),
    TCaseName());

} // namespace
