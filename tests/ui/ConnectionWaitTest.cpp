// What the connection page and the connection dialog show while no module answers: the automatic USB
// connection waits for a module with its dialling scene, and the user can always leave that wait, by
// choosing the relay server or by the dialog's stop picture; the relay fields keep what was typed.
#include "connection/ConnectionManager.h"
#include "support/ScriptedRelayServer.h"
#include "ui/ConnectionIcon.h"
#include "ui/ConnectionPage.h"
#include "ui/FormCon.h"
#include "ui/FormMain.h"
#include "ui/MainWindowFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

constexpr int Wait = 20000; // ms

class ConnectionWaitTest : public TMainWindowFixture {
protected:
    // Automatic USB with no module plugged in: the program waits for one with the dialling scene up.
    void StartWaitingForAModule() {
        WriteConfiguration("[USB]\nAuto=True\n");
        StartModule();
        m_Device->Unplug();
        StartProgram();
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return m_Windows->FormCon().isVisible() && Connection().Connecting(); }, Wait))
            << m_Scenes.join(" | ").toStdString();
        ASSERT_TRUE(SceneSeen("Text: Kapcsolódás..")) << m_Scenes.join(" | ").toStdString();
    }

    bool WaitOver() {
        return QTest::qWaitFor(
            [this] { return !m_Windows->FormCon().isVisible() && !Connection().Connecting(); }, Wait);
    }

    bool ConnectedOverUSB() {
        return QTest::qWaitFor(
            [this] { return Main().imConState->IconIndex() == 1 && SettingsDownloads() > 0; }, Wait);
    }
};

TEST_F(ConnectionWaitTest, ChoosingTheRelayEndsTheUSBWaitAndItsDialog) {
    StartWaitingForAModule();
    TConnectionPage& page = *Main().PanModemSettings;
    page.rbTCP->click();
    ASSERT_TRUE(WaitOver()) << m_Scenes.join(" | ").toStdString();
    ASSERT_TRUE(StatusTaken(3)); // a dialling scene of the wait would be back by now
    EXPECT_FALSE(m_Windows->FormCon().isVisible()) << "the dialog came back";
    EXPECT_TRUE(page.btTCPConnect->isEnabled());
    EXPECT_FALSE(page.btTCPDisconnect->isEnabled());
    EXPECT_TRUE(page.edIP->isEnabled());

    // The relay connection is made from here.
    StartRelay();
    m_Device->Replug(); // the USB module stays out of it: the relay was chosen
    page.edIP->setText("127.0.0.1");
    page.edPort->setText(QString::number(m_Relay->Port()));
    page.edSIM->setEditText("89360000000000000001");
    page.edTCPPassword->setText("1234");
    page.btTCPConnect->click();
    EXPECT_TRUE(QTest::qWaitFor([this] { return Main().imConState->IconIndex() == 2; }, Wait))
        << m_Scenes.join(" | ").toStdString();
}

TEST_F(ConnectionWaitTest, ChoosingUSBAgainWaitsForAModuleOnceMore) {
    StartWaitingForAModule();
    TConnectionPage& page = *Main().PanModemSettings;
    page.rbTCP->click();
    ASSERT_TRUE(WaitOver());
    page.rbUSB->click();
    EXPECT_TRUE(QTest::qWaitFor([this] { return Connection().Connecting(); }, Wait));
    m_Device->Replug();
    EXPECT_TRUE(ConnectedOverUSB()) << m_Scenes.join(" | ").toStdString();
}

TEST_F(ConnectionWaitTest, TheDialogsStopEndsTheUSBWaitAndTheAutomaticConnection) {
    StartWaitingForAModule();
    QTest::keyClick(&m_Windows->FormCon(), Qt::Key_Space); // the stop picture from the keyboard
    ASSERT_TRUE(WaitOver()) << m_Scenes.join(" | ").toStdString();
    TConnectionPage& page = *Main().PanModemSettings;
    EXPECT_FALSE(page.cbAutoUSB->isChecked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.btUSBOpen->isEnabled(); }, Wait));
    m_Device->Replug();
    ASSERT_TRUE(StatusTaken(5)); // an automatic connection still waiting would have taken the module
    EXPECT_EQ(Main().imConState->IconIndex(), 0) << "it connected by itself";

    page.btUSBOpen->click();
    EXPECT_TRUE(ConnectedOverUSB()) << m_Scenes.join(" | ").toStdString();
}

TEST_F(ConnectionWaitTest, TheRelaysDisconnectButtonEndsTheAttemptAndItsDialog) {
    WriteConfiguration("[USB]\nAuto=False\n");
    StartModule();
    StartProgram();
    TScriptedRelayServer relay(srkNeverAccepting);
    TConnectionPage& page = *Main().PanModemSettings;
    page.rbTCP->click();
    page.edIP->setText("127.0.0.1");
    page.edPort->setText(QString::number(relay.Port()));
    page.edSIM->setEditText("89360000000000000001");
    page.edTCPPassword->setText("1234");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.btTCPConnect->isEnabled(); }, Wait));
    page.btTCPConnect->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_Windows->FormCon().isVisible(); }, Wait))
        << m_Scenes.join(" | ").toStdString();
    ASSERT_TRUE(page.btTCPDisconnect->isEnabled());
    page.btTCPDisconnect->click();
    ASSERT_TRUE(WaitOver()) << m_Scenes.join(" | ").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.btTCPConnect->isEnabled(); }, Wait));
    EXPECT_EQ(Main().imConState->IconIndex(), 0);
}

// A remembered relay connection fills the fields only when it is chosen from the list: typing its SIM
// identifier leaves the server and the port that were typed.
TEST_F(ConnectionWaitTest, TypingARememberedSimIdentifierKeepsTheTypedServer) {
    WriteConfiguration("[USB]\nAuto=False\n[RecentRelays]\nCount=1\n1.Server=10.1.1.1\n1.Port=3000\n"
                       "1.SIM=89360000000000000001\n1.Name=\n");
    StartModule();
    StartProgram();
    TConnectionPage& page = *Main().PanModemSettings;
    page.rbTCP->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.edSIM->isEnabled(); }, Wait));
    ASSERT_EQ(page.edSIM->count(), 1);
    page.edIP->setText("192.168.0.9");
    page.edPort->setText("2016");
    QApplication::setActiveWindow(&Main());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    page.edSIM->setFocus();
    page.edSIM->lineEdit()->clear();
    QTest::keyClicks(page.edSIM->lineEdit(), "89360000000000000001");
    QTest::keyClick(page.edSIM->lineEdit(), Qt::Key_Return);
    page.edRelayName->setFocus();
    EXPECT_EQ(page.edSIM->currentText().toStdString(), "89360000000000000001");
    EXPECT_EQ(page.edIP->text().toStdString(), "192.168.0.9");
    EXPECT_EQ(page.edPort->text().toStdString(), "2016");

    // Chosen from the drop-down list, the entry fills them.
    page.edSIM->showPopup();
    QAbstractItemView* list = page.edSIM->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    const QModelIndex entry = list->model()->index(0, 0);
    list->setCurrentIndex(entry);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(page.edIP->text().toStdString(), "10.1.1.1");
    EXPECT_EQ(page.edPort->text().toStdString(), "3000");
    EXPECT_EQ(page.edSIM->currentText().toStdString(), "89360000000000000001");
}

} // namespace
