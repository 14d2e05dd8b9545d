// The user page on a stand-in of the business layer and of the link: what the upload button asks and
// what it starts, without a module.
#include "app/ConfigurationFile.h"
#include "common/LanguageManager.h"
#include "ui/FakeConnectionControl.h"
#include "ui/FakeFacade.h"
#include "ui/FormMain.h"
#include "ui/MainTexts.h"
#include "ui/MessageDialog.h"
#include "ui/UserPage.h"

#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

TUserData User(const std::string& _Name, const std::string& _Phone) {
    TUserData user;
    user.Name = _Name;
    user.PhoneNumber = _Phone;
    user.Recorder = "Szerelo";
    user.Gate = gA;
    return user;
}

class UserPageOnFakeTest : public ::testing::Test {
protected:
    UserPageOnFakeTest() {
        g_LanguageManager = &m_Language;
        m_Business.Users = {User("Anna", "+36301111111"), User("Bela", "+36302222222")};
    }
    ~UserPageOnFakeTest() override {
        m_Main.reset();
        g_LanguageManager = nullptr;
        ClearNextMessageAnswer();
    }

    // The window on the stand-ins, with the business layer's users on the page.
    TUserPage& Page() {
        if (!m_Main) {
            m_Main = std::make_unique<TFormMain>(m_Configuration, m_Business, m_Connection,
                                                 QString("/nonexistent/BrenloBaseRemoter.dat"));
            m_Main->PanPhone->TelDownloaded();
        }
        return *m_Main->PanPhone;
    }

    // Presses the upload button and answers the question it asks; returns the question's text.
    QString Upload(int _Answer) {
        SetNextMessageAnswer(_Answer);
        Page().sbtTelUpload->click();
        EXPECT_FALSE(NextMessageAnswerPending()) << "the page asked nothing";
        return LastMessageText();
    }

    TLanguageManager m_Language;
    TConfigurationFile m_Configuration{"remoter"};
    TFakeFacade m_Business;
    TFakeConnectionControl m_Connection;
    std::unique_ptr<TFormMain> m_Main;
};

TEST_F(UserPageOnFakeTest, AnEditedListAsksWithThePendingChangesAndWritesThemOnlyWhenConfirmed) {
    m_Business.Pending = {{"Cecil"}, {"Anna"}, {"Dora"}};
    const QString question = Upload(mrNo);
    EXPECT_TRUE(question.contains(MainTexts::Container("TXT_TELUP_ADDED").arg(1).arg("Cecil")))
        << question.toStdString();
    EXPECT_TRUE(question.contains(MainTexts::Container("TXT_TELUP_CHANGED").arg(1).arg("Anna")));
    EXPECT_TRUE(question.contains(MainTexts::Container("TXT_TELUP_DELETED").arg(1).arg("Dora")));
    EXPECT_EQ(m_Business.HandedOver, (std::vector<std::string>{"Anna", "Bela"}))
        << "the rows go to the list first";
    EXPECT_TRUE(m_Business.Operations.empty()) << "a refused question starts nothing";

    Upload(mrYes);
    EXPECT_EQ(m_Business.Operations, (std::vector<std::string>{"Write users"}));
}

TEST_F(UserPageOnFakeTest, AnImportedListIsUploadedAsAReplacementOfTheModulesTable) {
    m_Business.Imported = true;
    const QString question = Upload(mrYes);
    EXPECT_TRUE(question.contains(MainTexts::Container("TXT_TELUP_REPLACE").arg(2).arg("Anna, Bela")))
        << question.toStdString();
    EXPECT_EQ(m_Business.Operations, (std::vector<std::string>{"Replace users"}));
    ASSERT_EQ(m_Business.Replacement.size(), 2u);
    EXPECT_EQ(m_Business.Replacement[1].PhoneNumber, "+36302222222");
    EXPECT_TRUE(m_Business.HandedOver.empty()) << "a replacement does not edit the list";
}

// The module holds its own row beside the users: two users do not fit a module of two.
TEST_F(UserPageOnFakeTest, AListTooLongForTheModuleIsRefusedBeforeAnythingReachesTheBusinessLayer) {
    m_Connection.Capacity = 2;
    Upload(mrOk);
    EXPECT_TRUE(m_Business.Operations.empty());
    EXPECT_TRUE(m_Business.HandedOver.empty());
}

} // namespace
