#include "business/BusinessManager.h"
#include "support/LinkFixture.h"

#include <chrono>
#include <functional>

namespace {

using namespace std::chrono;

// The windows call the business manager on their main thread, which must never wait for the module:
// every call returns at once and the operation goes on while the main thread serves the workers.
class FacadeTest : public TLinkFixture {
protected:
    void SetUp() override {
        m_Facade = std::make_unique<TBusinessManager>(m_LogFolder.Folder(), Link());
        m_BusinessLink = m_Facade.get();
        TModuleSimOptions module;
        module.HardwareDescription = "BRM1L*#5";
        module.SeedUsers = 60;
        // Every answer is late, so that a call that waited for the module could not hide.
        TLinkSimOptions link;
        link.Latency = milliseconds(20);
        StartLink(module, link);
        m_Facade->Start();
        ASSERT_TRUE(ConnectModule());
    }
    void TearDown() override {
        m_Facade->Stop();
        StopLink();
        m_Facade.reset();
    }
    // Runs the call on this (the main) thread and fails the test when it kept the thread longer than
    // the windows' limit.
    void Call(const char* _What, const std::function<void()>& _Call) {
        const auto start = steady_clock::now();
        _Call();
        EXPECT_LT(steady_clock::now() - start, milliseconds(50)) << _What << " blocked the main thread";
    }
    // Serves the main thread until the operation is over, looking at the facade as a window's timer does.
    TOperationOutcome Follow() {
        EXPECT_TRUE(WaitFor([this] {
            TOperationStatus status = osNone;
            Call("OperationStatus", [&] { status = m_Facade->OperationStatus(); });
            Call("Progress", [&] { m_Facade->Progress(); });
            Call("TakeMessage", [&] { m_Facade->TakeMessage(); });
            return status != osInProgress;
        }));
        TOperationOutcome outcome;
        Call("LastOutcome", [&] { outcome = m_Facade->LastOutcome(); });
        return outcome;
    }

    std::unique_ptr<TBusinessManager> m_Facade;
};

TEST_F(FacadeTest, ReadWriteClearAndPasswordNeverBlockTheMainThread) {
    Call("Read", [&] { m_Facade->Read(dtProperties); });
    EXPECT_EQ(Follow().Status, osSuccess);
    Call("SetProperty", [&] { EXPECT_TRUE(m_Facade->SetProperty("GATE:CMOD.Y", "44")); });
    Call("WriteSettings", [&] { m_Facade->WriteSettings(); });
    EXPECT_EQ(Follow().Status, osSuccess);
    EXPECT_EQ(m_Module->Property("GATE:CMOD.Y"), "44");

    Call("Read users", [&] { m_Facade->Read(dtUsers); });
    EXPECT_EQ(Follow().Status, osSuccess);
    Call("UsersSnapshot", [&] { EXPECT_EQ(m_Facade->UsersSnapshot().size(), 60u); });

    Call("Clear", [&] { EXPECT_TRUE(m_Facade->Clear(dtUsers)); });
    const TOperationOutcome cleared = Follow();
    EXPECT_EQ(cleared.Kind, okClearUsers);
    EXPECT_EQ(cleared.Status, osSuccess);
    EXPECT_EQ(m_Module->Rows("USER").size(), 1u);

    Call("ChangeCurrentPassword", [&] { m_Facade->ChangeCurrentPassword("REMOTER", "1234", "5678"); });
    const TOperationOutcome changed = Follow();
    EXPECT_EQ(changed.Kind, okChangePassword);
    EXPECT_EQ(changed.Status, osSuccess);
}

TEST_F(FacadeTest, AFailedOperationNamesItsFailureInTheOutcomeAndTheMessage) {
    m_Module->SetFaultsFromNow({}, {1, 2, 3, 4, 5, 6}, {});
    Call("Read", [&] { m_Facade->Read(dtProperties); });
    EXPECT_TRUE(WaitFor([this] { return m_Facade->OperationStatus() != osInProgress; }));
    const TOperationOutcome outcome = m_Facade->LastOutcome();
    EXPECT_EQ(outcome.Kind, okRead);
    EXPECT_EQ(outcome.DataType, dtProperties);
    EXPECT_EQ(outcome.Direction, odRead);
    EXPECT_EQ(outcome.Status, osFailed);
    EXPECT_EQ(outcome.FailureKey, "ReadFailure");
    const TUserMessage message = m_Facade->TakeMessage();
    EXPECT_EQ(message.Type, mtError);
    EXPECT_EQ(message.Text, "ReadFailure");
    EXPECT_EQ(m_Facade->TakeMessage().Type, mtNone) << "read once, type and text together";
}

} // namespace
