// The controls that read from the module or write to it follow the link: usable while a module is
// connected, not after the link has gone, whether clicked or pressed through the accessibility
// interface; and a question asked while connected starts nothing when it is answered after a drop.
#include "business/BusinessManager.h"
#include "ui/ConnectionIcon.h"
#include "ui/EventLogPage.h"
#include "ui/FormAPN.h"
#include "ui/FormMain.h"
#include "ui/FormPW.h"
#include "ui/FormProgress.h"
#include "ui/MainWindowFixture.h"
#include "ui/MessageDialog.h"
#include "ui/NumericBox.h"
#include "ui/SettingsPage.h"
#include "ui/StateForm.h"
#include "ui/UserPage.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <utility>
#include <vector>

namespace {

constexpr int Wait = 20000; // ms

class ModuleControlsTest : public TMainWindowFixture {
protected:
    // Connected over USB, the settings and the users downloaded, nothing running.
    void Connect() {
        WriteConfiguration("[USB]\nAuto=True\n");
        StartModule();
        StartProgram();
        ASSERT_TRUE(QTest::qWaitFor([this] { return SettingsDownloads() > 0 && Idle(); }, Wait));
        ASSERT_TRUE(QTest::qWaitFor([this] { return Idle(); }, Wait));
        Main().sbtPhone->click();
        Main().PanPhone->sbtTelDownload->click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Idle() && Business().CanWriteUsers(); }, Wait));
    }

    bool Idle() {
        return Business().OperationStatus() != osInProgress && Main().CurrentOperation() == otNone &&
               !m_Windows->FormProgress().isVisible() && Main().sbtLog->isEnabled();
    }

    void DropTheLink() {
        m_Device->Unplug();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Main().imConState->IconIndex() == 0; }, Wait));
        ASSERT_TRUE(StatusTaken()); // the window has followed the drop
    }

    // Each control by its name, the buttons that can be pressed.
    std::vector<std::pair<const char*, QWidget*>> ModuleControls() {
        TFormMain& main = Main();
        return {{"settings download", main.sbtMsDownLoad},
                {"settings upload", main.PanModulSettings->sbtMsUpload},
                {"network write", m_Windows->FormAPN().sbtDownload},
                {"users download", main.PanPhone->sbtTelDownload},
                {"users upload", main.PanPhone->sbtTelUpload},
                {"events download", main.sbtLogDownload},
                {"password change", main.sbtChangePW},
                {"clock set", m_Windows->StateForm().findChild<QWidget*>("Image1")}};
    }
};

TEST_F(ModuleControlsTest, AreUsableWhileConnectedAndDoNothingAfterTheLinkDrops) {
    Connect();
    for (const auto& [name, control] : ModuleControls()) {
        EXPECT_TRUE(control->isEnabled()) << name << " while connected";
    }
    EXPECT_TRUE(QTest::qWaitFor([this] { return Idle(); }, Wait));

    DropTheLink();
    m_Module->ClearJournal();
    SetNextMessageAnswer(mrYes);
    for (const auto& [name, control] : ModuleControls()) {
        EXPECT_FALSE(control->isEnabled()) << name << " without a link";
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            QTest::mouseClick(button, Qt::LeftButton);
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
            ASSERT_NE(accessible, nullptr);
            ASSERT_NE(accessible->actionInterface(), nullptr);
            accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else {
            QTest::mouseDClick(control, Qt::LeftButton);
        }
        EXPECT_TRUE(NextMessageAnswerPending()) << name << " asked: " << LastMessageText().toStdString();
        EXPECT_TRUE(Idle()) << name << " started something";
        EXPECT_FALSE(m_Windows->FormPW().isVisible()) << name;
    }
    EXPECT_TRUE(m_Module->Journal().empty());

    m_Device->Replug();
    ASSERT_TRUE(QTest::qWaitFor([this] { return SettingsDownloads() == 2 && Idle(); }, Wait));
    EXPECT_TRUE(Main().PanModulSettings->sbtMsUpload->isEnabled());
    EXPECT_TRUE(Main().sbtChangePW->isEnabled());
}

TEST_F(ModuleControlsTest, AnUploadConfirmedAfterTheLinkDroppedStartsNothing) {
    Connect();
    ClearNextMessageAnswer();
    Main().sbtModulSettings->click();
    Main().PanModulSettings->edX2->setText("9"); // a change, so that the upload asks
    Main().PanModulSettings->sbtMsUpload->click();
    QMessageBox* question = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                    question = box;
                }
            }
            return question != nullptr;
        },
        Wait));
    DropTheLink();
    m_Module->ClearJournal();
    ASSERT_NE(question->button(QMessageBox::Yes), nullptr);
    question->button(QMessageBox::Yes)->click();
    ASSERT_TRUE(StatusTaken()); // an upload started by the answer would be followed by now
    EXPECT_EQ(Main().CurrentOperation(), otNone);
    EXPECT_NE(Business().OperationStatus(), osInProgress);
    EXPECT_FALSE(m_Windows->FormProgress().isVisible());
    EXPECT_TRUE(m_Module->Journal().empty());
}

} // namespace
