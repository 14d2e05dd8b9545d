/*
 * Drives the main window through the fixture's simulated USB device and relay, and checks what a
 * user would see: the connection icon, scenes, dialogs, button states and saved configuration. A
 * test writes the configuration, starts the module and, where needed, the relay, and then starts
 * the program. After that it acts on widgets or on the device and waits with qWaitFor, which keeps
 * the event loop running so that timers and signals can do their work. Questions and information
 * boxes are answered in advance through SetNextMessageAnswer, and whether that answer is still
 * pending tells whether one came.
 */
#include "business/BusinessManager.h"
#include "connection/ConnectionManager.h"
#include "ui/ConnectionIcon.h"
#include "ui/ConnectionPage.h"
#include "ui/FormCon.h"
#include "ui/FormMain.h"
#include "ui/FormPW.h"
#include "ui/FormProgress.h"
#include "ui/Localization.h"
#include "ui/MainWindowFixture.h"
#include "ui/MessageDialog.h"
#include "ui/SettingsPage.h"
#include "ui/StateForm.h"
#include "ui/UserPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// An upper limit for a wait, not a delay: qWaitFor returns as soon as its condition holds.
constexpr int Wait = 20000; // ms

const char* const AutomaticUSB = "[USB]\nAuto=True\n";
const char* const ManualConnection = "[USB]\nAuto=False\n";

// A key for which GetProperty writes nothing reads as an empty string, so comparing with an
// expected value fails instead of passing by chance.
std::string Setting(TBusinessManager& _Business, const std::string& _Key) {
    std::string value;
    _Business.GetProperty(_Key, value);
    return value;
}

// Whether the configuration text has the line, blanks aside.
bool HasLine(const std::string& _Text, const QString& _Line) {
    // The loop variable is a copy because remove() changes the string in place.
    for (QString line : QString::fromStdString(_Text).split('\n')) {
        // Blanks go everywhere in the line and trimmed() takes a trailing carriage return, so
        // "Auto = False\r" matches "Auto=False". The whole line has to match, not just a part of
        // it.
        if (line.remove(' ').trimmed() == _Line) {
            return true;
        }
    }
    return false;
}

// Looks for a real QMessageBox among the top-level windows. This complements
// NextMessageAnswerPending, which only tells whether the prepared answer was used.
bool MessageBoxShown() {
    const auto windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](QWidget* _Window) {
        return qobject_cast<QMessageBox*>(_Window) && _Window->isVisible();
    });
}

// Counts the times a window is shown.
class TShowCounter : public QObject {
public:
    // Only shows after this point count. Qt drops the filter when the counter is destroyed, so a
    // counter local to a test may go before the window does.
    explicit TShowCounter(QWidget& _Window) { _Window.installEventFilter(this); }
    int Shown = 0;

protected:
    bool eventFilter(QObject* _Watched, QEvent* _Event) override {
        // The comparison adds 1 for a show event and 0 for others. The event is then passed on, so
        // the window behaves as it would without the counter.
        Shown += _Event->type() == QEvent::Show;
        return QObject::eventFilter(_Watched, _Event);
    }
};

class MainWindowTest : public TMainWindowFixture {
protected:
    // Icon index 1 is the USB connection. The download count never goes down, so after a
    // reconnection it is already above zero; a test that expects a second download has to compare
    // with 2 itself.
    bool ConnectedOverUSB() {
        return QTest::qWaitFor(
            [this] { return Main().imConState->IconIndex() == 1 && SettingsDownloads() > 0; }, Wait);
    }

    // Fills in the relay fields as a user would and presses Connect, without waiting for the
    // outcome. StartRelay must have run, since the port is read from m_Relay. A failed ASSERT here
    // leaves only this helper, and the calling test goes on.
    void ConnectOverRelay(const QString& _Password, const QString& _Name = {}) {
        TConnectionPage& page = *Main().PanModemSettings;
        page.rbTCP->click();
        page.edIP->setText("127.0.0.1");
        page.edPort->setText(QString::number(m_Relay->Port()));
        page.edSIM->setEditText("89360000000000000001");
        page.edRelayName->setText(_Name);
        page.edTCPPassword->setText(_Password);
        // The button may not be enabled the moment the fields are filled, and a click on a
        // disabled button does nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.btTCPConnect->isEnabled(); }, Wait));
        page.btTCPConnect->click();
    }
};

TEST_F(MainWindowTest, ConnectsOverUSBAtStartAndDownloadsTheSettings) {
    WriteConfiguration(AutomaticUSB);
    // Slow enough that the status timer sees the connection attempt.
    TLinkSimOptions link;
    link.Latency = std::chrono::milliseconds(30);
    StartModule(DemoLike(), link);
    StartProgram();
    ASSERT_TRUE(ConnectedOverUSB()) << m_Scenes.join(" | ").toStdString();
    // indexOf gives -1 for a scene that never played. With Dialing known to be at 0 or later, the
    // two comparisons below prove both that the other scenes came and that they came after it.
    const int dialing = static_cast<int>(m_Scenes.indexOf("Dialing"));
    ASSERT_GE(dialing, 0) << m_Scenes.join(" | ").toStdString();
    EXPECT_GT(m_Scenes.indexOf("Text: Kapcsolódás.."), dialing);
    EXPECT_GT(m_Scenes.indexOf("USB"), dialing);
    EXPECT_EQ(Main().ActivePage(), static_cast<QWidget*>(Main().PanModulSettings));
    EXPECT_EQ(Setting(Business(), "GATE:CMOD.MOD"), "3");
    EXPECT_EQ(Main().CurrentOperation(), otNone);
    EXPECT_EQ(Main().imConState->toolTip(), "USB kapcsolat");
    EXPECT_EQ(Main().imConState->accessibleName(), "USB kapcsolat");
    // The icon can become enabled later than the download ends, so this is waited for and not
    // checked at once.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Main().imConState->isEnabled(); }, Wait));

    // Connected with the automatic connection on: only the box can end it.
    TConnectionPage& page = *Main().PanModemSettings;
    EXPECT_FALSE(page.rbUSB->isEnabled());
    EXPECT_FALSE(page.btUSBOpen->isEnabled());
    EXPECT_FALSE(page.btUSBClose->isEnabled());
    EXPECT_TRUE(page.cbAutoUSB->isEnabled());
    EXPECT_FALSE(page.btTCPConnect->isEnabled());
    EXPECT_FALSE(page.edIP->isEnabled());
    EXPECT_TRUE(Main().sbtMsDownLoad->isEnabled());
    EXPECT_EQ(Main().palette().color(QPalette::Window), QColor(236, 233, 216));
}

// The connection scene plays over the settings download: the settings are on the page while the scene
// is still up, and no progress dialog covers the scene.
TEST_F(MainWindowTest, TheSettingsDownloadRunsWhileTheConnectionScenePlays) {
    m_Speed = 2; // a scene long enough to see, which the download does not outlast
    WriteConfiguration(AutomaticUSB);
    StartModule();
    StartProgram();
    // Counting shows catches a dialog that came up and went away again between two checks, which a
    // look at isVisible() at the end would miss.
    TShowCounter progress(m_Windows->FormProgress());
    bool sceneUpAtDownload = false;
    bool buttonsFreeAtDownload = false; // the settings shown, the other operations can start at once
    // The state is sampled inside the signal because the scene may be over by the time the wait
    // below returns.
    QObject::connect(&Main(), &TFormMain::SettingsDownloaded, [&] {
        sceneUpAtDownload = m_Windows->FormCon().isVisible();
        buttonsFreeAtDownload =
            Main().sbtLogDownload->isEnabled() && Main().PanPhone->sbtTelDownload->isEnabled();
    });
    ASSERT_TRUE(ConnectedOverUSB()) << m_Scenes.join(" | ").toStdString();
    EXPECT_TRUE(sceneUpAtDownload);
    EXPECT_TRUE(buttonsFreeAtDownload);
    EXPECT_EQ(Main().ActivePage(), static_cast<QWidget*>(Main().PanModulSettings));
    EXPECT_EQ(Setting(Business(), "GATE:CMOD.MOD"), "3");
    EXPECT_EQ(Main().CurrentOperation(), otNone);
    ASSERT_TRUE(QTest::qWaitFor([this] { return SceneOver(); }, Wait));
    ASSERT_TRUE(StatusTaken()); // a dialog held back by the scene would show now
    EXPECT_EQ(progress.Shown, 0);
    EXPECT_EQ(SettingsDownloads(), 1);
    EXPECT_TRUE(Main().sbtLog->isEnabled());
}

// A download slower than the scene shows its progress dialog once the scene is over; meanwhile no other
// operation can start, but the link can be ended.
TEST_F(MainWindowTest, ADownloadThatOutlastsTheConnectionSceneShowsItsProgressAfterIt) {
    m_Speed = 2; // a scene long enough to see, which the download outlasts
    WriteConfiguration(AutomaticUSB);
    TLinkSimOptions link;
    link.Latency = std::chrono::milliseconds(50);
    StartModule(DemoLike(), link);
    StartProgram();
    TFormProgress& progress = m_Windows->FormProgress();
    ASSERT_TRUE(QTest::qWaitFor([this] { return SceneSeen("USB"); }, Wait))
        << m_Scenes.join(" | ").toStdString();
    // The log download button going disabled is the sign that the settings download has begun. The
    // checks after it therefore describe the time when scene and download overlap.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Main().sbtLogDownload->isEnabled(); }, Wait));
    EXPECT_TRUE(m_Windows->FormCon().isVisible());
    EXPECT_FALSE(Main().PanPhone->sbtTelUpload->isEnabled());
    EXPECT_TRUE(Main().sbtLog->isEnabled());
    EXPECT_TRUE(Main().PanModemSettings->cbAutoUSB->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress.isVisible(); }, Wait));
    EXPECT_FALSE(m_Windows->FormCon().isVisible());
    // Still zero with the dialog up: the scene ended before the download did, which is the case
    // this test is about.
    EXPECT_EQ(SettingsDownloads(), 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return SettingsDownloads() == 1; }, Wait));
    EXPECT_EQ(Setting(Business(), "GATE:CMOD.MOD"), "3");
}

TEST_F(MainWindowTest, AnUnplugShowsNoConnectionAndAReplugDownloadsAgain) {
    WriteConfiguration(AutomaticUSB);
    StartModule();
    StartProgram();
    ASSERT_TRUE(ConnectedOverUSB());
    m_Device->Unplug();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Main().imConState->IconIndex() == 0; }, Wait));
    EXPECT_TRUE(QTest::qWaitFor([this] { return SceneSeen("Disconnected: Kapcsolat lezárva."); }, Wait))
        << m_Scenes.join(" | ").toStdString();
    EXPECT_EQ(Main().imConState->toolTip(), "Nincs kapcsolat");
    m_Device->Replug();
    // The count must reach exactly 2, because the first connection's download already satisfies a
    // check for more than zero.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return Main().imConState->IconIndex() == 1 && SettingsDownloads() == 2; }, Wait));
}

TEST_F(MainWindowTest, AWrongRelayPasswordSaysSoWithoutAnInformationBox) {
    WriteConfiguration(ManualConnection);
    StartModule();
    StartRelay();
    StartProgram();
    // This answer is meant to stay unused. A box that took it would clear the pending state, and
    // the check below would fail with that box's text.
    SetNextMessageAnswer(mrOk);
    ConnectOverRelay("9999");
    EXPECT_TRUE(QTest::qWaitFor([this] { return SceneSeen("Disconnected: Hibás jelszó."); }, Wait))
        << m_Scenes.join(" | ").toStdString();
    ASSERT_TRUE(StatusTaken()); // the refusal's event has been taken in
    EXPECT_TRUE(NextMessageAnswerPending()) << "a box came: " << LastMessageText().toStdString();
    EXPECT_FALSE(MessageBoxShown());
    EXPECT_EQ(Main().imConState->IconIndex(), 0);
}

TEST_F(MainWindowTest, ARefusedModuleIsNamedInAnInformationBox) {
    WriteConfiguration(AutomaticUSB);
    TModuleSimOptions module = DemoLike();
    // The module's description decides the refusal. The box names it without the underscore and
    // without the part from the asterisk on: "Bridge_3G*#5" is shown as "Bridge3G".
    module.HardwareDescription = "Bridge_3G*#5";
    StartModule(module);
    // Set before the program starts, since the box can come at any time once the automatic
    // connection is made.
    SetNextMessageAnswer(mrOk);
    StartProgram();
    ASSERT_TRUE(QTest::qWaitFor([] { return !NextMessageAnswerPending(); }, Wait));
    EXPECT_EQ(LastMessageText().toStdString(),
              "A csatlakoztatott eszköz (Bridge3G) programozására ez a szoftver nem alkalmas!");
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Connection().Connected(); }, Wait));
    EXPECT_EQ(Main().imConState->IconIndex(), 0);
    EXPECT_EQ(SettingsDownloads(), 0);
}

TEST_F(MainWindowTest, TheProgressDialogsStopCancelsTheDownloadAndThePageIsNotUpdated) {
    TFormProgress& progress = StartProgramInASlowSettingsDownload();
    // The helper can only record a failed wait, so the test stops here if the download's dialog
    // never came up.
    ASSERT_FALSE(HasFailure());
    // It is enough that one of the two is disabled; only both being enabled fails.
    EXPECT_FALSE(Main().PanModemSettings->isEnabled() && Main().sbtLog->isEnabled())
        << "the window takes no input while the progress dialog is up";
    // Emits the dialog's signal directly, so the test does not depend on where its button is or
    // whether it can be clicked.
    emit progress.StopClicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !progress.isVisible(); }, Wait));
    EXPECT_EQ(SettingsDownloads(), 0);
    EXPECT_EQ(Main().CurrentOperation(), otNone);
    EXPECT_NE(Business().OperationStatus(), osInProgress);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Main().sbtLog->isEnabled(); }, Wait));
}

// The window is busy for longer than the progress dialog's stay right after the tick that stopped the
// download: the next tick closes the dialog and still finds the download stopped, not done.
TEST_F(MainWindowTest, AStoppedDownloadStaysStoppedWhenTheWindowWasBusyRightAfterTheStop) {
    TFormProgress& progress = StartProgramInASlowSettingsDownload();
    ASSERT_FALSE(HasFailure());
    bool busy = false;
    // The slot runs within the status tick, on the window's own thread, so sleeping in it holds up
    // the event loop just as a busy window would. The flag limits this to the first tick that
    // finds a stop pending and the operation no longer in progress.
    QObject::connect(&Main(), &TFormMain::StatusTaken, [&] {
        if (!busy && Main().StopPending() && Business().OperationStatus() != osInProgress) {
            busy = true; // the tick that took the stop in; longer than the dialog's stay at any speed
            std::this_thread::sleep_for(std::chrono::milliseconds(TFormMain::ProgressLinger + 100));
        }
    });
    emit progress.StopClicked();
    // Waiting for busy as well makes sure the delay really happened; a dialog that closed without
    // it would not test this case.
    ASSERT_TRUE(QTest::qWaitFor([&] { return busy && !progress.isVisible(); }, Wait));
    ASSERT_TRUE(StatusTaken());
    EXPECT_EQ(SettingsDownloads(), 0);
    EXPECT_EQ(Main().CurrentOperation(), otNone);
    // The status line has to say stopped, since a late tick could otherwise report the download as
    // done.
    EXPECT_EQ(Main().lbStatusLine->text().toStdString(), "Modulbeállítások letöltése: leállítva.");
}

TEST_F(MainWindowTest, ARecentRelayConnectionIsOfferedAfterARestart) {
    WriteConfiguration(ManualConnection);
    StartModule();
    StartRelay();
    StartProgram();
    ConnectOverRelay("1234", "Kert kapu");
    ASSERT_TRUE(QTest::qWaitFor([this] { return Main().imConState->IconIndex() == 2; }, Wait))
        << m_Scenes.join(" | ").toStdString();
    EXPECT_TRUE(SceneSeen("Modem"));
    EXPECT_EQ(Main().imConState->toolTip(), "Modemes kapcsolat");
    // Only the program goes down. The module, the relay and the configuration file stay, so what
    // the second start offers can only come from the file.
    StopProgram();

    StartProgram();
    QComboBox& sim = *Main().PanModemSettings->edSIM;
    ASSERT_EQ(sim.count(), 1);
    EXPECT_TRUE(sim.itemText(0).contains("Kert kapu")) << sim.itemText(0).toStdString();
    // The fields are given other contents first, so that the values checked below must have come
    // from choosing the entry.
    Main().PanModemSettings->edIP->setText("elsewhere");
    Main().PanModemSettings->edRelayName->clear();
    sim.setEditText({});
    sim.setCurrentIndex(0);
    // Setting the index from code does not emit activated(), which Qt keeps for a user's choice,
    // so it is emitted by hand.
    emit sim.activated(0);
    // The list entry also carries the name "Kert kapu", but the edit field must end up with the
    // bare number, as that is what is used to connect.
    EXPECT_EQ(sim.currentText(), "89360000000000000001");
    EXPECT_EQ(Main().PanModemSettings->edIP->text(), "127.0.0.1");
    EXPECT_EQ(Main().PanModemSettings->edPort->text(), QString::number(m_Relay->Port()));
    EXPECT_EQ(Main().PanModemSettings->edRelayName->text(), "Kert kapu");
    // Every line is checked whatever its key, so the password is found even if it was saved under
    // an unexpected name.
    for (const QString& line : QString::fromStdString(ConfigurationText()).split('\n')) {
        EXPECT_FALSE(line.trimmed().endsWith("=1234"))
            << "the password is never kept: " << line.toStdString();
    }
}

TEST_F(MainWindowTest, TheIconsDisconnectPictureAsksAndDisconnects) {
    WriteConfiguration(AutomaticUSB);
    StartModule();
    StartProgram();
    ASSERT_TRUE(ConnectedOverUSB());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().imConState->isEnabled(); }, Wait));
    // The position inside the icon decides what a click does: here it opens the state window,
    // while the one at (110, 6) below asks to disconnect.
    QTest::mouseClick(Main().imConState, Qt::LeftButton, {}, QPoint(50, 8));
    EXPECT_TRUE(m_Windows->StateForm().isVisible());
    SetNextMessageAnswer(mrYes);
    QTest::mouseClick(Main().imConState, Qt::LeftButton, {}, QPoint(110, 6));
    // There is no wait before this check: the question must be asked and answered within the click
    // itself.
    EXPECT_FALSE(NextMessageAnswerPending());
    EXPECT_EQ(LastMessageText().toStdString(), "Megszakítja a kapcsolatot a modullal?");
    EXPECT_TRUE(QTest::qWaitFor([this] { return Main().imConState->IconIndex() == 0; }, Wait));
    // Disconnecting also turns the automatic connection off, both in the box and in the saved
    // file.
    EXPECT_FALSE(Main().PanModemSettings->cbAutoUSB->isChecked());
    EXPECT_TRUE(HasLine(ConfigurationText(), "Auto=False")) << ConfigurationText();
}

TEST_F(MainWindowTest, AltSOpensTheStateWindowFromAnyWindow) {
    WriteConfiguration(ManualConnection);
    StartModule();
    StartProgram();
    QApplication::setActiveWindow(&Main());
    // Activation by the window system is asynchronous, so the key is sent only once the main
    // window really is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    // The key goes to a text field, which shows that the shortcut works while an input has the
    // focus.
    QTest::keyClick(Main().PanModemSettings->edIP, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(m_Windows->StateForm().isVisible());
}

} // namespace

namespace {

TEST_F(MainWindowTest, ALanguageSwitchRetextsEveryWindowAndIsSaved) {
    WriteConfiguration(ManualConnection);
    StartModule();
    StartProgram();
    // The configuration names no language, so this also checks that the program starts in
    // Hungarian.
    ASSERT_EQ(Main().sbtModemSettings->text(), "Kapcsolat beállítások");
    // The windows are already built, so their texts must change in place: 1033 gives the English
    // ones and 1038, further down, the Hungarian ones again.
    SelectLanguage(1033);
    EXPECT_EQ(Main().sbtModemSettings->text(), "Connection settings");
    EXPECT_EQ(Main().PanModemSettings->cbAutoUSB->text(), "Connect automatically");
    EXPECT_EQ(Main().PanModemSettings->btUSBOpen->accessibleName(), "Direct connection: Connect");
    EXPECT_EQ(Main().PanModemSettings->btTCPConnect->accessibleName(), "TCP connection: Connect");
    EXPECT_EQ(m_Windows->StateForm().windowTitle().toStdString(), "Module state");
    // These two only check that the Hungarian title is gone, not what replaced it.
    EXPECT_NE(m_Windows->FormPW().windowTitle(), "Kapcsolódási Jelszó");
    EXPECT_NE(m_Windows->FormCon().windowTitle(), "Kapcsolat állapota");
    // Read while the program is still running, so the choice must be saved at the switch and not
    // at exit.
    EXPECT_TRUE(HasLine(ConfigurationText(), "Language=1033")) << ConfigurationText();

    SelectLanguage(1038);
    EXPECT_EQ(Main().sbtModemSettings->text(), "Kapcsolat beállítások");
    EXPECT_EQ(m_Windows->FormPW().windowTitle(), "Kapcsolódási Jelszó");
}

} // namespace
