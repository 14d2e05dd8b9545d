// What the progress dialog and the status line say about the operations, watched as the user sees them
// (sampled every few milliseconds): each operation starts on a fresh dialog and moves one bar forward
// only, a dropped link leaves no failure on top of its scene, and the status line tells the outcome of
// the last operation, the password change's too.
#include "business/BusinessManager.h"
#include "connection/ConnectionManager.h"
#include "ui/ConnectionIcon.h"
#include "ui/FormMain.h"
#include "ui/FormPW.h"
#include "ui/FormProgress.h"
#include "ui/Localization.h"
#include "ui/MainWindowFixture.h"
#include "ui/MessageDialog.h"
#include "ui/PasswordCells.h"
#include "ui/SettingsPage.h"
#include "ui/StateForm.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int Wait = 20000; // ms
const QColor Red(200, 0, 0);

// What the progress dialog showed at one moment.
struct TSample {
    bool Visible = false;
    bool Red = false;
    int Value = 0;
    int Maximum = 0;
    QString Text;
    int Icon = 0;         // the connection icon then
    bool Running = false; // an operation was running then
    QString Message;      // the text of the last message box asked for
};

class OperationOutcomeTest : public TMainWindowFixture {
protected:
    void Start(TModuleSimOptions _Module = DemoLike(), TLinkSimOptions _Link = {}) {
        WriteConfiguration("[USB]\nAuto=True\n");
        StartModule(std::move(_Module), _Link);
        StartProgram();
        TFormProgress& progress = m_Windows->FormProgress();
        m_Bar = progress.findChild<QProgressBar*>("Progress");
        m_Text = progress.findChild<QLabel*>("panText");
        m_Sampler.setInterval(3);
        QObject::connect(&m_Sampler, &QTimer::timeout, [this, &progress] {
            m_Samples.push_back({progress.isVisible(), m_Bar->palette().color(QPalette::Highlight) == Red,
                                 m_Bar->value(), m_Bar->maximum(), m_Text->text(),
                                 Main().imConState->IconIndex(), Business().OperationStatus() == osInProgress,
                                 LastMessageText()});
        });
        m_Sampler.start();
    }

    bool Idle() {
        return Business().OperationStatus() != osInProgress && Main().CurrentOperation() == otNone &&
               !m_Windows->FormProgress().isVisible() && Main().sbtLog->isEnabled();
    }

    QString StatusLine() { return Main().lbStatusLine->text(); }

    QTimer m_Sampler;
    std::vector<TSample> m_Samples;
    QProgressBar* m_Bar = nullptr;
    QLabel* m_Text = nullptr;
};

TEST_F(OperationOutcomeTest, ADownloadAfterALinkDropRunsInAFreshGreenDialog) {
    TModuleSimOptions module = DemoLike();
    module.DropLinkAfter = {20}; // in the middle of the first settings download
    TLinkSimOptions link;
    link.Latency = std::chrono::milliseconds(30); // each download outlasts the connection scene
    Start(module, link);
    ASSERT_TRUE(QTest::qWaitFor([this] { return SceneSeen("Disconnected: Kapcsolat lezárva."); }, Wait))
        << m_Scenes.join(" | ").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return SettingsDownloads() == 1 && Idle(); }, Wait))
        << m_Scenes.join(" | ").toStdString();
    EXPECT_EQ(Business().LastOutcome().Status, osSuccess);
    bool freshSeen = false;
    for (const TSample& sample : m_Samples) {
        if (!sample.Visible) {
            continue;
        }
        EXPECT_FALSE(sample.Red && sample.Icon == 0) << "a failure covers the disconnection's scene";
        EXPECT_FALSE(sample.Red && sample.Running)
            << "an operation runs in a red dialog at " << sample.Value << "/" << sample.Maximum;
        if (sample.Running && sample.Icon == 1) {
            freshSeen = true;
            EXPECT_TRUE(sample.Text.startsWith("Modulbeállítások letöltése")) << sample.Text.toStdString();
        }
    }
    EXPECT_TRUE(freshSeen);
    EXPECT_EQ(StatusLine().toStdString(), "Modulbeállítások letöltése: kész.");
}

TEST_F(OperationOutcomeTest, OneDownloadsBarOnlyMovesForward) {
    // A status pass every 50 ms, and the dialog's stay several passes long, so that the full bar is seen.
    m_Speed = 2;
    TLinkSimOptions link;
    // Slow enough that the status timer sees the download between its steps (the properties, then the
    // schedule): each step counts on its own and clears its count at its end.
    link.Latency = std::chrono::milliseconds(60);
    Start(DemoLike(), link);
    ASSERT_TRUE(QTest::qWaitFor([this] { return SettingsDownloads() == 1 && Idle(); }, Wait));
    // The settings download is the only operation: every sample of the dialog belongs to it.
    double furthest = 0;
    int shown = 0;
    for (const TSample& sample : m_Samples) {
        if (!sample.Visible) {
            continue;
        }
        ++shown;
        // A bar without a maximum is a busy indicator: it no longer shows how far the download is.
        const double fraction = sample.Maximum > 0 ? double(sample.Value) / sample.Maximum : 0;
        ASSERT_GE(fraction, furthest) << "back from " << furthest << " to " << sample.Value << "/"
                                      << sample.Maximum << " (" << sample.Text.toStdString() << ")";
        furthest = fraction;
    }
    EXPECT_GT(shown, 0);
    EXPECT_EQ(furthest, 1.0);
}

// A failure's text on the status line stays only until the next operation ends: a download, a stop
// and a password change each put their own outcome there.
TEST_F(OperationOutcomeTest, TheStatusLineTellsTheLastOperationsOutcome) {
    TModuleSimOptions module = DemoLike();
    module.RefusedPasswords = {"9999"};
    TLinkSimOptions link;
    link.Latency = std::chrono::milliseconds(20);
    Start(module, link);
    ASSERT_TRUE(QTest::qWaitFor([this] { return SettingsDownloads() == 1 && Idle(); }, Wait));
    const auto changePassword = [this](const QString& _Password) {
        Main().sbtChangePW->click();
        auto* cells = m_Windows->FormPW().findChild<TPasswordCells*>("acgPassword");
        QTest::keyClicks(cells, _Password);
        QTest::keyClick(cells, Qt::Key_Return);
    };

    changePassword("9999");
    ASSERT_TRUE(QTest::qWaitFor([this] { return Business().LastOutcome().Status == osFailed; }, Wait));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_Bar->palette().color(QPalette::Highlight) == Red; }, Wait));
    const QString failure = StatusLine();
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(m_Text->text(), failure) << "the dialog and the status line tell the same failure";
    m_Windows->FormProgress().hide(); // the user closes the failed dialog
    ASSERT_TRUE(QTest::qWaitFor([this] { return Idle(); }, Wait));

    Main().sbtMsDownLoad->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return SettingsDownloads() == 2 && Idle(); }, Wait));
    EXPECT_EQ(StatusLine().toStdString(), "Modulbeállítások letöltése: kész.") << failure.toStdString();

    changePassword("9999");
    ASSERT_TRUE(QTest::qWaitFor([&] { return StatusLine() == failure; }, Wait));
    m_Windows->FormProgress().hide();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Idle(); }, Wait));
    Main().sbtMsDownLoad->click();
    emit m_Windows->FormProgress().StopClicked();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Idle(); }, Wait));
    EXPECT_EQ(StatusLine().toStdString(), "Modulbeállítások letöltése: leállítva.");

    changePassword("9999");
    ASSERT_TRUE(QTest::qWaitFor([&] { return StatusLine() == failure; }, Wait));
    m_Windows->FormProgress().hide();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Idle(); }, Wait));
    SetNextMessageAnswer(mrOk);
    changePassword("5678");
    ASSERT_TRUE(QTest::qWaitFor([this] { return Idle() && !NextMessageAnswerPending(); }, Wait));
    EXPECT_EQ(StatusLine().toStdString(), "Jelszó megváltoztatva.");
}

TEST_F(OperationOutcomeTest, APasswordChangeRunsInALabelledDialogAndSaysItIsDone) {
    TLinkSimOptions link;
    link.Latency = std::chrono::milliseconds(20);
    Start(DemoLike(), link);
    ASSERT_TRUE(QTest::qWaitFor([this] { return SettingsDownloads() == 1 && Idle(); }, Wait));
    TFormPW& dialog = m_Windows->FormPW();
    auto* cells = dialog.findChild<TPasswordCells*>("acgPassword");
    Main().sbtChangePW->click();
    ASSERT_TRUE(dialog.isVisible());
    QTest::keyClicks(cells, "56");
    QTest::keyClick(cells, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.findChild<QLabel*>("lblPasswordRule")->isVisible());
    EXPECT_TRUE(dialog.findChild<QLabel*>("Label1")->isVisible()) << "the prompt went with the hint";
    EXPECT_EQ(dialog.findChild<QLabel*>("Label1")->text().toStdString(), "Kérem adja meg az új jelszót!");

    SetNextMessageAnswer(mrOk);
    ShowMyMessageDlg("-", QMessageBox::Information, QMessageBox::Ok, {}, {}); // no result told yet
    m_Samples.clear();
    SetNextMessageAnswer(mrOk);
    QTest::keyClicks(cells, "78");
    QTest::keyClick(cells, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Idle() && !NextMessageAnswerPending(); }, Wait));
    EXPECT_EQ(LastMessageText().toStdString(), "Jelszó megváltoztatva.");
    EXPECT_EQ(StatusLine().toStdString(), "Jelszó megváltoztatva.");
    EXPECT_EQ(Business().LastOutcome().Status, osSuccess);
    bool labelled = false;
    for (const TSample& sample : m_Samples) {
        if (sample.Visible) {
            EXPECT_TRUE(sample.Text.startsWith("Jelszó változtatás")) << sample.Text.toStdString();
            labelled = true;
        }
    }
    EXPECT_TRUE(labelled) << "no progress dialog was seen";
    // The result comes once the progress dialog has gone, so that nothing covers it.
    const auto told = std::find_if(m_Samples.begin(), m_Samples.end(), [](const TSample& _Sample) {
        return _Sample.Message == "Jelszó megváltoztatva.";
    });
    ASSERT_NE(told, m_Samples.end());
    EXPECT_FALSE(told->Visible);

    // In English too, the status line as well.
    SelectLanguage(1033);
    EXPECT_EQ(StatusLine().toStdString(), "Password changed.");
    SetNextMessageAnswer(mrOk);
    Main().sbtChangePW->click();
    QTest::keyClicks(cells, "1234");
    QTest::keyClick(cells, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Idle() && !NextMessageAnswerPending(); }, Wait));
    EXPECT_EQ(LastMessageText().toStdString(), "Password changed.");
    SelectLanguage(1038);
}

// An operation the module refuses ends in a red dialog that goes by itself after a while, whatever the
// operation was: the window takes input again and the next operation runs.
TEST_F(OperationOutcomeTest, AFailedOperationOfEachKindLeavesTheWindowUsable) {
    struct TFailureCase {
        const char* Name;
        TOperationType Operation;
        std::function<void(TBusinessManager&)> Start;
    };
    const auto today =
        std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    const std::vector<TFailureCase> cases{
        {"settings download", otReadProperties, [](TBusinessManager& _B) { _B.Read(dtProperties); }},
        {"settings upload", otWriteProperties,
         [](TBusinessManager& _B) {
             ASSERT_TRUE(_B.SetProperty("GATE:CMOD.Y", "77"));
             _B.Write(dtProperties);
         }},
        {"user list download", otReadUsers, [](TBusinessManager& _B) { _B.Read(dtUsers); }},
        {"user list upload", otWriteUsers,
         [](TBusinessManager& _B) {
             ASSERT_TRUE(_B.AddOrModifyUser("", "Kiss Anna", "+36301234567", false, true, "1", ""));
             _B.Write(dtUsers);
         }},
        {"event download", otReadEvents,
         [today](TBusinessManager& _B) {
             _B.Read(dtEvents, std::chrono::sys_days(today) - std::chrono::days(3), today);
         }},
        {"password change", otChangePassword,
         [](TBusinessManager& _B) { _B.ChangeCurrentPassword("REMOTER", "1234", "5678"); }},
    };
    Start();
    ASSERT_TRUE(QTest::qWaitFor([this] { return SettingsDownloads() == 1 && Idle(); }, Wait));
    std::set<std::uint64_t> refused;
    for (std::uint64_t request = 1; request <= 200; ++request) {
        refused.insert(request);
    }
    for (const TFailureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        m_Module->SetFaultsFromNow({}, refused, {});
        m_Samples.clear();
        Main().BeginOperation(c.Operation, [&] { c.Start(Business()); });
        ASSERT_TRUE(QTest::qWaitFor([this] { return Business().OperationStatus() != osInProgress; }, Wait));
        m_Module->SetFaultsFromNow({}, {}, {});
        ASSERT_EQ(Business().OperationStatus(), osFailed);
        ASSERT_TRUE(QTest::qWaitFor([this] { return Idle(); }, Wait))
            << "dialog shown: " << m_Windows->FormProgress().isVisible();
        EXPECT_TRUE(Connection().Connected());
        EXPECT_TRUE(std::any_of(m_Samples.begin(), m_Samples.end(),
                                [](const TSample& _Sample) { return _Sample.Visible && _Sample.Red; }))
            << "the failure was never shown; visible samples "
            << std::count_if(m_Samples.begin(), m_Samples.end(), [](const TSample& _S) { return _S.Visible; })
            << " of " << m_Samples.size() << ", failure " << Business().LastOutcome().FailureKey;
        EXPECT_FALSE(StatusLine().isEmpty());
    }
    Main().sbtMsDownLoad->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return SettingsDownloads() == 2 && Idle(); }, Wait));
    EXPECT_EQ(StatusLine().toStdString(), "Modulbeállítások letöltése: kész.");
}

// A link that drops in the middle of an upload is told as a lost link, not as a user the module refused.
TEST_F(OperationOutcomeTest, AnUploadCutByADroppedLinkSaysTheLinkWasLost) {
    TLinkSimOptions link;
    link.Latency = std::chrono::milliseconds(10);
    Start(DemoLike(), link);
    ASSERT_TRUE(QTest::qWaitFor([this] { return SettingsDownloads() == 1 && Idle(); }, Wait));
    for (const char* name : {"Kiss Anna", "Nagy Béla", "Szabó Csilla", "Tóth Dénes"}) {
        ASSERT_TRUE(Business().AddOrModifyUser("", name, "+36301234567", false, true, "1", ""));
    }
    m_Module->SetFaultsFromNow({}, {}, {2});
    Main().BeginOperation(otWriteUsers, [this] { Business().Write(dtUsers); });
    ASSERT_TRUE(QTest::qWaitFor([this] { return Business().OperationStatus() != osInProgress; }, Wait));
    EXPECT_EQ(Business().LastOutcome().Status, osFailed);
    EXPECT_EQ(Business().LastOutcome().FailureKey, "LinkLost");
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return StatusLine().toStdString() == "A kapcsolat a modullal megszakadt."; }, Wait))
        << StatusLine().toStdString();
}

// The stop button on a failure's dialog closes it at once, clicked or pressed through accessibility.
TEST_F(OperationOutcomeTest, TheStopButtonClosesAFailedOperationsDialog) {
    m_Speed = 1; // the failure's dialog stays its full time unless closed
    Start();
    ASSERT_TRUE(QTest::qWaitFor([this] { return SettingsDownloads() == 1 && Idle(); }, Wait));
    auto* stop = m_Windows->FormProgress().findChild<QToolButton*>("SpeedButton1");
    ASSERT_NE(stop, nullptr);
    const std::vector<std::pair<const char*, std::function<void()>>> presses{
        {"mouse", [stop] { QTest::mouseClick(stop, Qt::LeftButton); }},
        {"accessibility",
         [stop] {
             QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(stop);
             ASSERT_NE(accessible, nullptr);
             accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
         }},
    };
    for (const auto& [name, press] : presses) {
        SCOPED_TRACE(name);
        m_Module->SetFaultsFromNow({}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {});
        Main().sbtMsDownLoad->click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_Windows->FormProgress().FailureShown(); }, Wait));
        m_Module->SetFaultsFromNow({}, {}, {});
        press();
        EXPECT_FALSE(m_Windows->FormProgress().isVisible());
        ASSERT_TRUE(StatusTaken());
        EXPECT_TRUE(Idle());
        EXPECT_FALSE(Main().StopPending());
    }
}

// Without a file manager the button still tells where the log folder is, in a text that can be copied.
TEST_F(OperationOutcomeTest, TheLogFolderIsNamedWhenNoFileManagerOpensIt) {
    WriteConfiguration("[USB]\nAuto=False\n");
    StartModule();
    StartProgram();
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent"); // no program to open a folder with
    TStateForm& state = m_Windows->StateForm();
    state.show();
    state.findChild<QPushButton*>("btnOpenLogDirectory")->click();
    qputenv("PATH", path);
    QMessageBox* box = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* shown = qobject_cast<QMessageBox*>(window); shown && shown->isVisible()) {
            box = shown;
        }
    }
    ASSERT_NE(box, nullptr) << "no message came";
    EXPECT_TRUE(box->text().contains(QString::fromStdString(TStartupSequence::LogFolder()).chopped(1)))
        << box->text().toStdString();
    EXPECT_TRUE(box->text().startsWith("Nincs fájlkezelő")) << box->text().toStdString();
    EXPECT_TRUE(box->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    box->close();
}

} // namespace
