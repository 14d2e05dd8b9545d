/*
 * Tests the module state window from the outside, finding its labels, buttons and timer by object
 * name and reading the text and colour they show. The first fixture puts "KEY=value" records
 * straight into the business manager's queues. The other two run a whole link to a simulated
 * module, one through the shared link fixture and one through a relay server. In each of them the
 * data goes from the queues to the window when TimerState ticks, so a test must run Qt events
 * until the expected text appears. Each fixture needs the business manager and the link made
 * before the window that refers to them.
 */
#include "ui/StateForm.h"

#include "app/ConnectorFactory.h"
#include "app/StartupSequence.h"
#include "business/BusinessManager.h"
#include "common/LanguageManager.h"
#include "sim/RelayServerSimulator.h"
#include "support/LinkFixture.h"
#include "support/PollMainThread.h"
#include "support/TempFolder.h"
#include "ui/LanguageController.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A missing label gives "<no lbIN1>" and the like, so a comparison fails with the label's name in
// its message instead of stopping the whole run.
QString Text(const QWidget& _Form, const char* _Name) {
    const auto* label = _Form.findChild<QLabel*>(_Name);
    return label ? label->text() : QString("<no %1>").arg(_Name);
}

QColor Colour(const QWidget& _Form, const char* _Name) {
    return _Form.findChild<QLabel*>(_Name)->palette().color(QPalette::WindowText);
}

// Splitting an empty string gives a list with one empty line, so an empty view is turned into an
// empty list first. The size checks rely on this.
QStringList LogLines(const QWidget& _Form) {
    const QString text = _Form.findChild<QPlainTextEdit*>("MemoState")->toPlainText();
    return text.isEmpty() ? QStringList() : text.split('\n');
}

// The tests below expect red on active inputs, green on active relays and black on everything
// inactive.
const QColor Black(0, 0, 0);
const QColor Red(255, 0, 0);
const QColor Green(0, 128, 0);

// The window on a business manager without a module: the test puts records in its queues as the
// information slots would. The link is a connection manager that is never started.
class StateFormTest : public ::testing::Test {
protected:
    // Queues the records and waits until the window has taken all of them: the last one must be a clock
    // record, which shows as it is.
    void Deliver(const std::vector<std::string>& _Records) {
        PollFast();
        for (const std::string& record : _Records) {
            m_Business.RefreshModuleStatus(record);
        }
        // Cuts off the four characters of "DTS=", so "DTS=now" is awaited as "now". The clock text
        // must differ from the one already shown, or the wait would end before the new records are
        // taken.
        const QString clock = QString::fromStdString(_Records.back().substr(4));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Text(m_Form, "panClock") == clock; }));
    }
    // The window takes one item per tick; the tests need many ticks.
    void PollFast() { m_Form.findChild<QTimer*>("TimerState")->setInterval(1); }

    // The order of these members matters: the business manager takes the folder and the link, and
    // the window takes both managers. They are destroyed in reverse, so the window goes first.
    TTempFolder m_LogFolder;
    // The connector factory gives a null pointer for whatever mode is asked, so there is no
    // connector behind this link.
    TConnectionManager m_Link{[](TConnectionMode) { return std::shared_ptr<TConnector>(); }};
    TBusinessManager m_Business{m_LogFolder.Folder(), &m_Link};
    TStateForm m_Form{m_Business, m_Link};
};

// Nothing is delivered here, so these are the values the constructor alone leaves in the window.
TEST_F(StateFormTest, BeforeAnyStatusEveryStateIsInactiveInBlack) {
    EXPECT_EQ(m_Form.objectName(), "TStateForm");
    EXPECT_EQ(m_Form.windowTitle(), "A modul állapota");
    EXPECT_EQ(m_Form.size(), QSize(705, 341));
    for (const char* label : {"lbIN1", "lbIN2", "lbIN3", "lbIN4", "lbREL1", "lbREL2"}) {
        EXPECT_EQ(Text(m_Form, label), "Alaphelyzet") << label;
        EXPECT_EQ(Colour(m_Form, label), Black) << label;
    }
    for (const char* panel : {"panModuleVersion", "pnlSimIdentifier", "panClock"}) {
        EXPECT_EQ(Text(m_Form, panel), "") << panel;
    }
    EXPECT_EQ(Text(m_Form, "pnlGSMpower"), "-");
    EXPECT_EQ(Text(m_Form, "lbStateMessages"), "A modul állapot üzenetei:");
    EXPECT_TRUE(LogLines(m_Form).isEmpty());
    EXPECT_TRUE(m_Form.findChild<QPushButton*>("btClose")->isDefault());
    const auto* timer = m_Form.findChild<QTimer*>("TimerState");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive()) << "the queues are polled from creation on, shown or not";
    EXPECT_EQ(timer->interval(), 100);
}

TEST_F(StateFormTest, AStatusSeriesSetsTheLabelsAndTheirColours) {
    // The four inputs go through each pairing of contact type and level. NC is active at 1 and NO
    // is active at 0, so IN1 (NC, 1) and IN3 (NO, 0) show "Aktív", while IN2 (NC, 0) and IN4 (NO,
    // 1) show "Alaphelyzet". A relay has no contact type: 1 is active.
    Deliver({"IN1S=NC", "IN1V=1", "IN2S=NC", "IN2V=0", "IN3S=NO", "IN3V=0", "IN4S=NO", "IN4V=1", "RE1=1",
             "RE2=0", "FWv=2.14.7", "RFP=3", "DID=89360012345678901234", "DTS=2024.05.17. 13:45:09"});
    struct TCase {
        const char* Label;
        const char* Text;
        QColor Colour;
    };
    for (const TCase& expected : {TCase{"lbIN1", "Aktív", Red}, TCase{"lbIN2", "Alaphelyzet", Black},
                                  TCase{"lbIN3", "Aktív", Red}, TCase{"lbIN4", "Alaphelyzet", Black},
                                  TCase{"lbREL1", "Aktív", Green}, TCase{"lbREL2", "Alaphelyzet", Black}}) {
        EXPECT_EQ(Text(m_Form, expected.Label), expected.Text) << expected.Label;
        EXPECT_EQ(Colour(m_Form, expected.Label), expected.Colour) << expected.Label;
    }
    EXPECT_EQ(Text(m_Form, "panModuleVersion"), "2.14.7");
    EXPECT_EQ(Text(m_Form, "pnlGSMpower"), "Very Good");
    EXPECT_EQ(Text(m_Form, "pnlSimIdentifier"), "89360012345678901234");

    // The states change with later records; the relay goes off.
    Deliver({"IN1V=0", "RE1=0", "DTS=2024.05.17. 13:46:00"});
    // The second series has no IN1S, so the window must still know the NC from the first one. With
    // NC the level 0 is inactive; had the type been forgotten, 0 would count as active, as the
    // next test shows.
    EXPECT_EQ(Text(m_Form, "lbIN1"), "Alaphelyzet");
    EXPECT_EQ(Colour(m_Form, "lbIN1"), Black);
    EXPECT_EQ(Text(m_Form, "lbREL1"), "Alaphelyzet");
    EXPECT_EQ(Colour(m_Form, "lbREL1"), Black);
}

// Without an INxS record the level is read as for NO: 0 gives "Aktív" and 1 gives "Alaphelyzet".
// The colour does not follow the text here, so an active input of unknown type stays black.
TEST_F(StateFormTest, ALevelWithoutAContactTypeCountsAsNormallyOpenButStaysBlack) {
    Deliver({"IN2V=0", "IN3V=1", "DTS=x"});
    EXPECT_EQ(Text(m_Form, "lbIN2"), "Aktív");
    EXPECT_EQ(Colour(m_Form, "lbIN2"), Black);
    EXPECT_EQ(Text(m_Form, "lbIN3"), "Alaphelyzet");
}

TEST_F(StateFormTest, SignalQualityWordsWithTheFallbackForUnknownValues) {
    // 0 to 4 have their own words. Numbers outside that range, here 7 and -1, fall back to the
    // word for 0, while an empty value shows the "-" of a window that has had no status.
    const std::vector<std::pair<std::string, QString>> cases = {
        {"0", "Unusable"}, {"1", "Not Good"}, {"2", "Okay"}, {"3", "Very Good"},
        {"4", "Amazing"},  {"7", "Unusable"}, {"", "-"},     {"-1", "Unusable"}};
    for (const auto& [value, text] : cases) {
        // The clock text is built from the value, so it is different for each case ("0.", "1.",
        // and "." for the empty value). Deliver therefore cannot take the clock of the previous
        // case for the new one.
        Deliver({"RFP=" + value, "DTS=" + value + "."});
        EXPECT_EQ(Text(m_Form, "pnlGSMpower"), text) << "RFP=" << value;
    }
}

TEST_F(StateFormTest, RecordsWithoutEqualsOrWithUnknownKeysChangeNothing) {
    // Gives the labels known values that differ from the initial ones, so that a change made by
    // the second series would be seen.
    Deliver({"IN1S=NC", "IN1V=1", "FWv=1.0", "DTS=first"});
    // "IN1V" and "FWv" are known keys without an equals sign, and must not be taken as keys with
    // an empty value. "IN1=0" is only the beginning of a known key, so keys must match in full.
    Deliver({"IN1V", "garbage", "XYZ=1", "IN1=0", "FWv", "DTS=second"});
    EXPECT_EQ(Text(m_Form, "lbIN1"), "Aktív");
    EXPECT_EQ(Colour(m_Form, "lbIN1"), Red);
    EXPECT_EQ(Text(m_Form, "panModuleVersion"), "1.0");
}

// The record is cut at its first equals sign only: "FWv=a=b" is the key "FWv" with the value
// "a=b".
TEST_F(StateFormTest, AValueKeepsEverythingAfterTheFirstEquals) {
    Deliver({"FWv=a=b", "DTS=2024.01.01. 00:00:00"});
    EXPECT_EQ(Text(m_Form, "panModuleVersion"), "a=b");
}

TEST_F(StateFormTest, TheLogViewKeepsTheLastHundredLinesAndClears) {
    PollFast();
    // Queues the lines _From to _To and waits for the last of them. Log lines need no clock record
    // behind them, because the view itself shows when the last one has come. While the view is
    // empty the index is -1, for which value() gives an empty string rather than failing.
    const auto deliver = [this](int _From, int _To) {
        for (int line = _From; line <= _To; ++line) {
            m_Business.RefreshModuleLog("line " + std::to_string(line));
        }
        const QString last = QString("line %1").arg(_To);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return LogLines(m_Form).value(LogLines(m_Form).size() - 1) == last; }));
    };
    deliver(1, 50);
    deliver(51, 100);
    ASSERT_EQ(LogLines(m_Form).size(), 100);
    EXPECT_EQ(LogLines(m_Form).first(), "line 1");
    deliver(101, 101);
    const QStringList lines = LogLines(m_Form);
    ASSERT_EQ(lines.size(), 100);
    EXPECT_EQ(lines.first(), "line 2") << "the 101st line pushes out the first";
    EXPECT_EQ(lines.last(), "line 101");

    QTest::mouseClick(m_Form.findChild<QPushButton*>("btClearMsg"), Qt::LeftButton);
    EXPECT_TRUE(LogLines(m_Form).isEmpty());
    deliver(102, 102);
    // The new line stands alone: clearing drops the old lines for good, and they do not come back
    // with the next one.
    EXPECT_EQ(LogLines(m_Form), QStringList{"line 102"});
}

TEST_F(StateFormTest, ADoubleClickOnTheSimIdentifierCopiesIt) {
    // Puts a known other text on the clipboard, so that an identifier left there by an earlier
    // copy cannot make the check pass.
    QGuiApplication::clipboard()->setText("before");
    Deliver({"DID=89360012345678901234", "DTS=now"});
    QTest::mouseDClick(m_Form.findChild<QLabel*>("pnlSimIdentifier"), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "89360012345678901234");
}

// The ways other than the mouse's: Tab to the named copy button and Space, or a screen reader's press.
TEST_F(StateFormTest, TheKeyboardAndAScreenReaderCopyTheSimIdentifierByANamedButton) {
    Deliver({"DID=89360012345678901234", "DTS=now"});
    m_Form.show();
    // Key presses and focus changes need an active window: without one, focusWidget() is null and
    // the Tab loop below would end before it reached the button.
    QApplication::setActiveWindow(&m_Form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_Form));
    TLanguageController::Of(&m_Form)->Apply(); // as the program's start does: the names
    auto* copy = m_Form.findChild<QAbstractButton*>("btCopySim");
    ASSERT_TRUE(copy);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(copy);
    EXPECT_EQ(accessible->text(QAccessible::Name), "SIM azonosító másolása");
    EXPECT_EQ(accessible->role(), QAccessible::Button);

    QGuiApplication::clipboard()->setText("before");
    m_Form.findChild<QWidget*>("btClearMsg")->setFocus();
    // Tabs on from btClearMsg until the copy button has the focus, without fixing how many stops
    // lie between them. If the focus comes back to btClearMsg, the whole tab order has been walked
    // without finding the button; the assertion then ends a loop that would otherwise run forever.
    for (QWidget* focused = QApplication::focusWidget(); focused && focused != copy;
         focused = QApplication::focusWidget()) {
        QTest::keyClick(focused, Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), m_Form.findChild<QWidget*>("btClearMsg")) << "Tab never came";
    }
    QTest::keyClick(copy, Qt::Key_Space);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "89360012345678901234");

    QGuiApplication::clipboard()->setText("before");
    // The press of the accessible interface may take effect only after further events have run, so
    // the clipboard is polled here, while after Space it is read at once.
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(
        QTest::qWaitFor([] { return QGuiApplication::clipboard()->text() == "89360012345678901234"; }));
}

TEST_F(StateFormTest, TheComputedTextsFollowTheLanguage) {
    // A local manager stands in for the global one. The global pointer is cleared at the end of
    // the test, since the window lives on into the fixture's destruction while this object does
    // not.
    TLanguageManager languages;
    ASSERT_GT(languages.ScanForLangFiles(TStartupSequence::LanguageFolder()), 0);
    g_LanguageManager = &languages;
    Deliver({"IN1S=NC", "IN1V=1", "RFP=", "DTS=now"});
    languages.SetLanguageId(1033);
    // No record comes between the switch and the checks, so the window must work out the words
    // again from the states it keeps: IN1 from NC and 1, the others from having had no record. The
    // colour stays as it was.
    m_Form.LanguageChanged();
    EXPECT_EQ(Text(m_Form, "lbIN1"), "Active");
    EXPECT_EQ(Text(m_Form, "lbIN2"), "Inactive");
    EXPECT_EQ(Text(m_Form, "lbREL1"), "Inactive");
    EXPECT_EQ(Colour(m_Form, "lbIN1"), Red);
    languages.SetLanguageId(TLanguageManager::BuiltinLanguageId);
    m_Form.LanguageChanged();
    EXPECT_EQ(Text(m_Form, "lbIN1"), "Aktív");
    g_LanguageManager = nullptr;
}

// Takes the URLs the window asks the desktop to open.
class TUrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> Urls;

public slots:
    // Qt finds this method by the name given to setUrlHandler, so it has to stay a slot with one
    // QUrl parameter, and a new name must be changed in both places.
    void Open(const QUrl& _Url) { Urls.append(_Url); }
};

TEST_F(StateFormTest, TheLogFolderButtonOpensTheProgramsLogFolder) {
    TUrlCatcher catcher;
    // While the handler is set, "file" URLs go to the catcher and no file manager is opened. It is
    // removed before the catcher goes out of scope, as Qt would otherwise keep a handler whose
    // object is gone.
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    QTest::mouseClick(m_Form.findChild<QPushButton*>("btnOpenLogDirectory"), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.Urls.size(), 1);
    EXPECT_EQ(catcher.Urls.first(),
              QUrl::fromLocalFile(QString::fromStdString(TStartupSequence::LogFolder())));
}

// The window on the whole stack, the facade fed by the link to the in-process simulated module.
class StateFormLinkTest : public TLinkFixture {
protected:
    void SetUp() override {
        CaptureLog();
        m_Facade = std::make_unique<TBusinessManager>(m_LogFolder.Folder(), Link());
        // The fixture is given the facade before StartLink, while m_Facade remains the owner.
        m_BusinessLink = m_Facade.get();
        TModuleSimOptions module;
        module.SimIdentifier = "89360099887766554433";
        module.LogLineInterval = std::chrono::milliseconds(20);
        StartLink(module);
        // Inputs 1 and 3 get opposite flags, yet both are expected to show as active: these are
        // the two active pairings of contact type and level. Input 2 and relay 1 are left alone
        // and must show as inactive.
        m_Module->SetInput(1, true, true);
        m_Module->SetInput(3, false, false);
        m_Module->SetRelay(2, true);
        m_Module->SetSignal(4);
        m_Facade->Start();
        m_Form = std::make_unique<TStateForm>(*m_Facade, *m_Manager);
        // The window takes one item per tick: the module's records and log lines are taken as they come.
        m_Form->findChild<QTimer*>("TimerState")->setInterval(1);
    }
    // The window refers to the facade and the link manager, so it goes first, and the facade stops
    // before the link it uses. Some tests have already stopped the facade themselves, so Stop can
    // run a second time here.
    void TearDown() override {
        m_Form.reset();
        m_Facade->Stop();
        StopLink();
    }
    // Serves the link and the window's timer until _Done.
    bool Serve(const std::function<bool()>& _Done) {
        // Qt events are run before each check, because TimerState fires only then; without them
        // the records would stay in the queues and the window would never change.
        return WaitFor([&] {
            QCoreApplication::processEvents();
            return _Done();
        });
    }

    // The module was told the pattern of its clock and the time.
    bool ClockCommandSent() const {
        for (const std::string& command : Commands()) {
            // The pattern is compared up to the "|" only, since the time that follows it is
            // different on each run.
            if (command.find("DateTime:NowStr=YYYY.MM.DD. hh:mm:ss|") != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<TBusinessManager> m_Facade;
    std::unique_ptr<TStateForm> m_Form;
};

TEST_F(StateFormLinkTest, ShowsTheModulesStatusAndSetsItsClock) {
    ASSERT_TRUE(ConnectModule());
    // The status request after connecting brings the records, the clock last.
    ASSERT_TRUE(Serve([&] { return !Text(*m_Form, "panClock").isEmpty(); }));
    EXPECT_EQ(Text(*m_Form, "lbIN1"), "Aktív");
    EXPECT_EQ(Colour(*m_Form, "lbIN1"), Red);
    EXPECT_EQ(Text(*m_Form, "lbIN2"), "Alaphelyzet");
    EXPECT_EQ(Text(*m_Form, "lbIN3"), "Aktív");
    EXPECT_EQ(Text(*m_Form, "lbREL1"), "Alaphelyzet");
    EXPECT_EQ(Text(*m_Form, "lbREL2"), "Aktív");
    EXPECT_EQ(Colour(*m_Form, "lbREL2"), Green);
    EXPECT_EQ(Text(*m_Form, "pnlGSMpower"), "Amazing");
    EXPECT_EQ(Text(*m_Form, "pnlSimIdentifier"), "89360099887766554433");
    EXPECT_EQ(Text(*m_Form, "panModuleVersion"), "5.0.7");
    // The simulated module writes a line every 20 ms, so three lines need little more than 60 ms.
    EXPECT_TRUE(Serve([&] { return LogLines(*m_Form).size() >= 3; })) << "the module's log lines";

    m_Form->show();
    EXPECT_FALSE(m_Form->findChild<QPushButton*>("btnGetStatus")->isEnabled())
        << "over USB the module sends its status by itself";

    QTest::mouseDClick(m_Form->findChild<QWidget*>("Image1"), Qt::LeftButton);
    // The operation is already running when the double click returns, so the wait below cannot end
    // before it has begun.
    EXPECT_EQ(m_Facade->OperationStatus(), osInProgress);
    ASSERT_TRUE(Serve([&] { return m_Facade->OperationStatus() != osInProgress; }));
    const TOperationOutcome outcome = m_Facade->LastOutcome();
    EXPECT_EQ(outcome.Kind, okSetClock);
    EXPECT_EQ(outcome.Status, osSuccess);
    EXPECT_TRUE(ClockCommandSent());
    m_Facade->Stop(); // before the link goes, as the start-up sequence does
    // The log is read only after the facade has stopped.
    EXPECT_NE(LogText().find("SIMIID: 89360099887766554433"), std::string::npos);
}

// The clock picture is a named button: Space or a screen reader's press sets the clock as a double click
// does; a single click does not.
TEST_F(StateFormLinkTest, SpaceOrAScreenReadersPressOnTheClockPictureSetsTheClockASingleClickDoesNot) {
    ASSERT_TRUE(ConnectModule());
    ASSERT_TRUE(Serve([&] { return !Text(*m_Form, "panClock").isEmpty(); }));
    m_Form->show();
    TLanguageController::Of(m_Form.get())->Apply();
    auto* clock = m_Form->findChild<QAbstractButton*>("Image1");
    ASSERT_TRUE(clock);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(clock);
    EXPECT_EQ(accessible->text(QAccessible::Name), "A modul órájának beállítása");
    EXPECT_EQ(accessible->role(), QAccessible::Button);

    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Space", [&] { QTest::keyClick(clock, Qt::Key_Space); }},
        {"press",
         [&] { accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); }},
    };
    // Each round first runs a read, so that the last outcome is okRead. Without it the second
    // round would still see the okSetClock left by Space, and the wait after the press would end
    // at once without proving anything.
    for (const auto& [way, use] : ways) {
        m_Facade->Read(dtUsers); // another outcome before each way
        ASSERT_TRUE(Serve([&] { return m_Facade->OperationStatus() != osInProgress; }));
        QTest::mouseClick(clock, Qt::LeftButton);
        // A clock setting the click started would run to its end here.
        ASSERT_TRUE(Serve([&] { return m_Facade->OperationStatus() != osInProgress; }));
        EXPECT_EQ(m_Facade->LastOutcome().Kind, okRead) << "a single click set the clock";
        use();
        // Waits for the kind of the outcome and not for the end of the running operation: the
        // press may start the setting only after some events, and until then no operation is in
        // progress.
        ASSERT_TRUE(Serve([&] { return m_Facade->LastOutcome().Kind == okSetClock; })) << way;
        EXPECT_EQ(m_Facade->LastOutcome().Status, osSuccess) << way;
    }
    m_Facade->Stop();
}

// Covers both refusals. Without a module the double click leaves no outcome at all. During a read
// it must neither replace the read nor wait behind it: the outcome stays okRead and no clock
// command reaches the module.
TEST_F(StateFormLinkTest, TheClockIsNotSetWithoutAModuleNorOverARunningOperation) {
    QTest::mouseDClick(m_Form->findChild<QWidget*>("Image1"), Qt::LeftButton);
    EXPECT_EQ(m_Facade->LastOutcome().Kind, okNone);
    EXPECT_NE(m_Facade->OperationStatus(), osInProgress);

    ASSERT_TRUE(ConnectModule());
    m_Facade->Read(dtUsers);
    // Makes sure the read is still running at the double click; otherwise the click would meet an
    // idle facade and the test would check something else.
    ASSERT_EQ(m_Facade->OperationStatus(), osInProgress);
    QTest::mouseDClick(m_Form->findChild<QWidget*>("Image1"), Qt::LeftButton);
    ASSERT_TRUE(Serve([&] { return m_Facade->OperationStatus() != osInProgress; }));
    EXPECT_EQ(m_Facade->LastOutcome().Kind, okRead);
    EXPECT_EQ(m_Facade->LastOutcome().Status, osSuccess);
    EXPECT_FALSE(ClockCommandSent());
}

// The window on the whole stack over the relay server, where the module sends its status only when
// asked.
class StateFormRelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 leaves the choice of a free port to the system; the port really taken is read
        // back with Port() for the configuration below.
        m_Relay = std::make_unique<TRelayServerSimulator>(0);
        m_Relay->AddModule(TModuleSimOptions(), m_Module);
        // Set before the manager starts, so that work meant for the main thread goes into this
        // queue, which Serve empties.
        g_MainThread = &m_MainThread;
        m_Manager->SetBusinessLink(&m_Facade);
        m_Manager->Start();
        ASSERT_TRUE(Serve([this] { return m_Manager->DataSlot() != nullptr; }));
        m_Manager->SetConnectionMode(cmTCP);
        // The change of mode is finished only when the manager is no longer refactoring and the
        // new connector is in place. Connecting earlier could still meet the connector of the
        // former mode.
        ASSERT_TRUE(Serve([this] {
            return !m_Manager->Refactoring() && m_Manager->Connector() &&
                   m_Manager->Connector()->ClassName() == "TTCPConnector";
        }));
        m_Facade.Start();
        TConnectorConfig config;
        config.ServerAddress = "127.0.0.1";
        config.ServerPort = m_Relay->Port();
        config.UserName = "REMOTER";
        config.Password = "1234";
        config.SimIdentifier = "89360000000000000001";
        m_Manager->Connect(config);
        ASSERT_TRUE(Serve([this] { return m_Facade.ModuleReady(); }));
    }
    // Goes from the user to the used: window, facade, manager, relay. The manager needs
    // DoBeforeDestroy before it is deleted, and the main thread queue is withdrawn last, when
    // nothing here can post to it.
    void TearDown() override {
        m_Form.reset();
        m_Facade.Stop();
        if (m_Manager) {
            m_Manager->DoBeforeDestroy();
            m_Manager.reset();
        }
        m_Relay.reset();
        g_MainThread = nullptr;
    }
    // Serves both the dispatcher's queue and the Qt events, since the link reports through the
    // first and the window's timer runs on the second. Gives up after 20 seconds.
    bool Serve(const std::function<bool()>& _Done) {
        return PollMainThread(
            m_MainThread,
            [&] {
                QCoreApplication::processEvents();
                return _Done();
            },
            std::chrono::seconds(20));
    }
    std::size_t StatusRequests() const {
        const auto journal = m_Module.Journal();
        return std::count_if(journal.begin(), journal.end(), [](const TSimJournalEntry& _Entry) {
            return _Entry.Channel == TModuleSimulator::STATUS_CHANNEL && _Entry.Bytes == "get status";
        });
    }

    TTempFolder m_LogFolder;
    TQueueDispatcher m_MainThread;
    TModuleSimulator m_Module;
    std::unique_ptr<TRelayServerSimulator> m_Relay;
    // Must stay above m_Facade and m_Form: their initialisers use m_Manager, and members are
    // initialised in the order of declaration.
    std::unique_ptr<TConnectionManager> m_Manager = std::make_unique<TConnectionManager>(CreateConnector);
    TBusinessManager m_Facade{m_LogFolder.Folder(), m_Manager.get()};
    std::unique_ptr<TStateForm> m_Form = std::make_unique<TStateForm>(m_Facade, *m_Manager);
};

TEST_F(StateFormRelayTest, GetStatusIsOfferedWhenShownOverTheRelayAndAsksTheModule) {
    auto* button = m_Form->findChild<QPushButton*>("btnGetStatus");
    m_Form->show();
    ASSERT_TRUE(button->isEnabled());
    // The new signal value marks the answer: "Not Good" can appear only when a status sent after
    // this line has arrived.
    m_Module.SetSignal(1);
    // Connecting may already have asked for the status, so the test compares with the count before
    // the click and expects exactly one more.
    const std::size_t before = StatusRequests();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(Serve([&] { return Text(*m_Form, "pnlGSMpower") == "Not Good"; }));
    EXPECT_EQ(StatusRequests(), before + 1);

    m_Manager->Disconnect();
    ASSERT_TRUE(Serve([&] { return !m_Manager->Connected() && !m_Manager->Disconnecting(); }));
    EXPECT_TRUE(button->isEnabled()) << "set when the window is shown, not when the link changes";
    // Hiding and showing again makes the window look at the link anew, and without a connection
    // the button is disabled.
    m_Form->hide();
    m_Form->show();
    EXPECT_FALSE(button->isEnabled());
}

} // namespace

#include "StateFormTest.moc"
