/*
 * Checks that the business manager saves the module's present contents to a backup before it
 * writes, against a simulated module on a test link. Each test starts an operation, waits in
 * Finish for its outcome, and compares the backup named there with the simulator's own data.
 * Reading the simulator directly matters, because the manager's copy may hold edits that must not
 * reach the backup.
 */
#include "business/BusinessManager.h"
#include "storage/Properties.h"
#include "storage/Users.h"
#include "support/LinkFixture.h"

#include <cstdlib>

namespace {

using namespace std::chrono;

// Every settings or users write saves what the module holds first, never the program's edited copy,
// and reads it first when it was not read.
class BackupBeforeWriteTest : public TLinkFixture {
protected:
    // The manager's address goes to the fixture before the link starts, and the manager starts
    // after it; a test begins only once the module is connected and reported ready.
    void SetUp() override {
        m_Business_ = std::make_unique<TBusinessManager>(m_LogFolder.Folder(), Link());
        m_Business_->SetBackupBeforeWrite(true);
        m_BusinessLink = m_Business_.get();
        TModuleSimOptions module;
        module.SeedUsers = 5;
        StartLink(module);
        m_Business_->Start();
        ASSERT_TRUE(ConnectModule());
        ASSERT_TRUE(WaitFor([this] { return m_Business_->ModuleReady(); }));
    }
    // The manager is stopped first but freed last, so the link never runs with the address of a
    // freed object.
    void TearDown() override {
        m_Business_->Stop();
        StopLink();
        m_Business_.reset();
    }
    // Call it after starting an operation: it waits until the status leaves osInProgress. A
    // timeout is recorded as a failure, and the last outcome is returned all the same.
    TOperationOutcome Finish() {
        EXPECT_TRUE(WaitFor([this] { return m_Business_->OperationStatus() != osInProgress; }));
        return m_Business_->LastOutcome();
    }
    static std::string BackupValue(const std::string& _File, const std::string& _Key) {
        TProperties properties;
        std::string begin, end, value;
        EXPECT_TRUE(properties.Load(_File, begin, end).Success) << _File;
        properties.GetValue(_Key, value);
        return value;
    }

    std::unique_ptr<TBusinessManager> m_Business_;
};

TEST_F(BackupBeforeWriteTest, TheSettingsBackupHoldsTheModulesValuesNotTheEditedOnes) {
    m_Business_->Read(dtProperties);
    ASSERT_EQ(Finish().Status, osSuccess);
    // Taken from the simulator before the edit, so it is the value that the first backup must
    // hold.
    const std::string before = *m_Module->Property("GATE:CMOD.Y");
    ASSERT_TRUE(m_Business_->SetProperty("GATE:CMOD.Y", "77"));
    m_Business_->WriteSettings();
    const TOperationOutcome outcome = Finish();
    ASSERT_EQ(outcome.Status, osSuccess);
    EXPECT_EQ(*m_Module->Property("GATE:CMOD.Y"), "77");
    EXPECT_EQ(BackupValue(outcome.Written.BackupPath, "GATE:CMOD.Y"), before);
    // The next backup holds what the first write put in the module.
    ASSERT_TRUE(m_Business_->SetProperty("GATE:CMOD.Y", "78"));
    m_Business_->WriteSettings();
    // The edit is 78 and the module holds 77, so 77 proves that the backup follows the module.
    EXPECT_EQ(BackupValue(Finish().Written.BackupPath, "GATE:CMOD.Y"), "77");
}

TEST_F(BackupBeforeWriteTest, AFileUploadWithoutAReadBacksUpTheModulesUsers) {
    // The row count includes one row that is no user, as the 2 expected below for a single
    // uploaded user shows.
    const std::size_t seeded = m_Module->Rows("USER").size() - 1;
    TUserData user;
    user.Name = "Uj Elek";
    user.Gate = gA;
    // No users were read before this, so a full backup means that the manager fetched them itself.
    m_Business_->ReplaceUsers({user});
    const TOperationOutcome outcome = Finish();
    ASSERT_EQ(outcome.Status, osSuccess);
    EXPECT_EQ(m_Module->Rows("USER").size(), 2u);
    TUsers backup;
    ASSERT_TRUE(backup.Load(outcome.Written.BackupPath).Success);
    EXPECT_EQ(static_cast<std::size_t>(backup.Valid()), seeded);
    EXPECT_TRUE(outcome.Written.UserTableEmptied);
    EXPECT_EQ(outcome.Written.UserItemsDone, 1);
}

TEST_F(BackupBeforeWriteTest, AUserTheUsersFileCannotHoldIsNamedAsLeftOutOfTheBackup) {
    // The semicolon in the name is what the users file cannot hold.
    ASSERT_TRUE(m_Module->AddRow("USER", "<mphnr=REMOTER><phnr=+3611><name=Kiss;Anna><master=0><schem=0>"
                                         "<out1=1><out2=0>"));
    m_Business_->Read(dtUsers);
    ASSERT_EQ(Finish().Status, osSuccess);
    // Deletes in the program's list only; the module still has this user when the backup is made.
    ASSERT_TRUE(m_Business_->DeleteUser(m_Business_->GetUserNames().front()));
    m_Business_->Write(dtUsers);
    const TOperationOutcome outcome = Finish();
    ASSERT_EQ(outcome.Status, osSuccess);
    EXPECT_EQ(outcome.Written.BackupLeftOut, std::vector<std::string>{"Kiss;Anna"});
    TUsers backup;
    ASSERT_TRUE(backup.Load(outcome.Written.BackupPath).Success);
    // The backup lacks the unstorable user but keeps the deleted one. With six users beforehand,
    // five go into the backup and five remain on the module.
    EXPECT_EQ(static_cast<std::size_t>(backup.Valid()), m_Module->Rows("USER").size() - 1);
}

TEST_F(BackupBeforeWriteTest, ABackupThatCannotBeMadeWritesNothing) {
    const std::string blocker = m_LogFolder.Folder() + "file";
    ASSERT_TRUE(TUsers().Save(blocker).Success);
    // Copied into a string, since setenv may change the text that getenv points to.
    const std::string saved = std::getenv("XDG_DATA_HOME");
    // No folder can be created below a regular file, so saving the backup must fail.
    setenv("XDG_DATA_HOME", blocker.c_str(), 1); // the data folder lies below a file
    const auto rows = m_Module->Rows("USER").size();
    ASSERT_TRUE(m_Business_->Clear(dtUsers));
    const TOperationOutcome outcome = Finish();
    // Put back as soon as the operation has ended, because later tests use the same data folder.
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
    EXPECT_EQ(outcome.Status, osFailed);
    EXPECT_EQ(outcome.FailureKey, "BackupFailure");
    EXPECT_FALSE(outcome.Written.BackupError.empty());
    // The same row count as before shows that the clearing never reached the module.
    EXPECT_EQ(m_Module->Rows("USER").size(), rows);
}

} // namespace
