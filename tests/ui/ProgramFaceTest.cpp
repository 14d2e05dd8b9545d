/*
 * Starts the program against a simulated module and checks what its main window and message boxes
 * show, then often stops it and starts it again to see what was kept in the configuration file.
 * The fixture's Start writes the configuration, starts the module and the program, and waits until
 * the window is settled, so the tests can read geometry and texts right away. One test needs no
 * program: it gives saved rectangles and a list of screens straight to
 * WindowGeometry::WithinScreens.
 */
#include "common/CommonMethods.h"
#include "support/TempFolder.h"
#include "ui/Branding.h"
#include "ui/ConnectionPage.h"
#include "ui/FormMain.h"
#include "ui/Localization.h"
#include "ui/MainWindowFixture.h"
#include "ui/MessageDialog.h"
#include "ui/WindowGeometry.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <filesystem>

// How the program shows itself: its icon and desktop name, its window's place between runs, the demo
// mode's marks, the titles of its error boxes and the language of a first run.
namespace {

constexpr int English = 1033;
constexpr int Hungarian = 1038;

// Finds a message box among the application's top-level windows, since the tests hold no pointer
// to it. Returns nullptr when none is visible, so it can be polled both for a box to appear and
// for it to go.
QMessageBox* ShownBox() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

class ProgramFaceTest : public TMainWindowFixture {
protected:
    // The configuration is written first because the program reads it as it starts. The default
    // turns Auto off under [USB]; a test that passes its own text replaces the whole file, so it
    // has to repeat that setting.
    void Start(const std::string& _Configuration = "[USB]\nAuto=False\n") {
        WriteConfiguration(_Configuration);
        StartModule();
        StartProgram();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
        QTest::qWait(50); // the fitting queued by the language
    }
};

TEST_F(ProgramFaceTest, TheWindowsCarryTheIconOfTheMenuEntryAndItsDesktopFileName) {
    Start();
    EXPECT_FALSE(Main().windowIcon().isNull());
    // An icon that is not null can still fail to give an image, so one is asked for at a real
    // size.
    EXPECT_FALSE(Main().windowIcon().pixmap(48, 48).isNull());
    // Equal cache keys mean both icons share the same data, not merely that they look alike.
    EXPECT_EQ(Main().windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    EXPECT_EQ(QGuiApplication::desktopFileName(), TBranding::DesktopFileName);
    // The name set in the program has to match a file in packaging/desktop; renaming only one of
    // them fails here.
    EXPECT_TRUE(QFileInfo(QString(REMOTER_SOURCE_DIR) + "/packaging/desktop/" + TBranding::DesktopFileName +
                          ".desktop")
                    .isFile());
}

TEST_F(ProgramFaceTest, TheWindowReopensWhereItWasClosedWithinTheScreen) {
    Start();
    const QRect area = Main().screen()->availableGeometry();
    // Leaves a margin on each side: on a 1280x900 area at 0,0 this is 20,30 with size 1220x830, so
    // 40 pixels stay free at the right and at the bottom.
    const QRect placed(area.left() + 20, area.top() + 30, area.width() - 60, area.height() - 70);
    Main().setGeometry(placed);
    QTest::qWait(20);
    // Read back rather than taken from placed, because the window system or the window's own size
    // limits may adjust what was asked for.
    const QRect closedAt = Main().geometry();
    StopProgram();
    StartProgram();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
    QTest::qWait(50);
    EXPECT_EQ(Main().geometry(), closedAt);

    // A place saved on a screen that is no longer there comes back onto this one, whole.
    StopProgram();
    // Written only after the program has stopped, since closing saves the window's place and would
    // replace this one.
    WriteConfiguration("[USB]\nAuto=False\n[UI]\nWindow=5000,-4000,700,500\n");
    StartProgram();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
    QTest::qWait(50);
    EXPECT_TRUE(area.contains(Main().geometry())) << Main().geometry().x() << "," << Main().geometry().y();
}

// The second screen spans x from 1280 up to 3200. A window 800 wide at 3000 would end at 3800, so
// it moves to 3200 - 800 = 2400. One at 1200 has 80 pixels on the first screen and 720 on the
// second, so it goes to 1280. One larger than its screen is cut to the screen's size. One that
// touches no screen lands in the lower right corner of the first: 1280 - 400 = 880 and 900 - 300 =
// 600.
TEST(WindowGeometryTest, ASavedPlaceIsBroughtWholeOntoTheScreenItOverlapsMost) {
    const QList<QRect> screens = {QRect(0, 0, 1280, 900), QRect(1280, 0, 1920, 1080)};
    struct TCase {
        const char* Name;
        QRect Saved;
        QRect Expected;
    };
    const TCase cases[] = {
        {"inside", {100, 100, 800, 600}, {100, 100, 800, 600}},
        {"off the right of the second", {3000, 100, 800, 600}, {2400, 100, 800, 600}},
        {"above and left", {-300, -50, 800, 600}, {0, 0, 800, 600}},
        {"mostly on the second", {1200, 100, 800, 600}, {1280, 100, 800, 600}},
        {"larger than its screen", {0, 0, 1500, 1000}, {0, 0, 1280, 900}},
        {"on no screen", {9000, 9000, 400, 300}, {880, 600, 400, 300}},
    };
    for (const TCase& test : cases) {
        EXPECT_EQ(WindowGeometry::WithinScreens(test.Saved, screens), test.Expected) << test.Name;
    }
}

TEST_F(ProgramFaceTest, DemoModeIsSaidInTheCaptionAndABannerInEachLanguage) {
    Start();
    EXPECT_FALSE(Main().lbDemo->isVisible());
    // Taken before the demo mode is on, as the base to which the Hungarian mark is added.
    const QString plainCaption = Main().windowTitle();
    Main().ShowDemoMode();
    // Hungarian comes round twice: the exact comparison the second time shows that a language
    // change rebuilds the caption instead of adding another mark to it. ShowDemoMode is called
    // just once, so the marks have to survive each change.
    for (const int language : {Hungarian, English, Hungarian}) {
        SelectLanguage(language);
        const QString caption = Main().windowTitle();
        EXPECT_TRUE(Main().lbDemo->isVisible());
        if (language == Hungarian) {
            EXPECT_EQ(caption, plainCaption + " – bemutató, szimulált modul");
            EXPECT_TRUE(Main().lbDemo->text().startsWith("Bemutató mód"))
                << Main().lbDemo->text().toStdString();
        } else {
            EXPECT_TRUE(caption.endsWith(" – demo, simulated module")) << caption.toStdString();
            EXPECT_TRUE(Main().lbDemo->text().startsWith("Demo mode")) << Main().lbDemo->text().toStdString();
        }
    }
}

TEST_F(ProgramFaceTest, AnErrorBoxIsTitledAsAnErrorInTheWindowsLanguage) {
    Start();
    for (const auto& [language, title] : {std::pair{Hungarian, "Hiba"}, std::pair{English, "Error"}}) {
        SelectLanguage(language);
        Main().sbtModemSettings->click();
        TConnectionPage& page = *Main().PanModemSettings;
        page.rbTCP->setChecked(true);
        // Connecting over TCP with this field empty is what brings up the error box.
        page.edSIM->setEditText("");
        page.btTCPConnect->click();
        QMessageBox* box = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (box = ShownBox()) != nullptr; }, 2000));
        EXPECT_EQ(box->windowTitle().toStdString(), title);
        EXPECT_NE(box->windowTitle(), Main().windowTitle());
        box->button(QMessageBox::Ok)->click();
        // The box has to be gone before the next round, or ShownBox could find this one, titled in
        // the previous language.
        ASSERT_TRUE(QTest::qWaitFor([] { return ShownBox() == nullptr; }, 2000));
    }
}

// The desktop's language is Hungarian in this suite unless REMOTER_TEST_DESKTOP_LANGUAGE says otherwise
// (the suite runs this test once more with an English desktop).
TEST_F(ProgramFaceTest, AFirstRunSpeaksTheDesktopsLanguageAndAChoiceIsKept) {
    const bool englishDesktop = qEnvironmentVariable("REMOTER_TEST_DESKTOP_LANGUAGE").startsWith("en");
    // Names the two languages but chooses neither, which makes this a first run as far as the
    // language goes.
    Start("[USB]\nAuto=False\n[Languages]\n1038=Magyar\n1033=English\n");
    EXPECT_EQ(Main().sbtModemSettings->text(),
              englishDesktop ? "Connection settings" : "Kapcsolat beállítások");
    std::string saved = ConfigurationText();
    // Spaces are dropped so that the search matches whether or not the file has them around the
    // equals sign.
    std::erase(saved, ' ');
    EXPECT_NE(saved.find(englishDesktop ? "Language=1033" : "Language=1038"), std::string::npos) << saved;
    // The opposite of the desktop's language, so that after the restart only the saved choice can
    // explain the texts.
    const int other = englishDesktop ? Hungarian : English;
    SelectLanguage(other);
    StopProgram();
    StartProgram();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
    EXPECT_EQ(Main().sbtModemSettings->text(),
              englishDesktop ? "Kapcsolat beállítások" : "Connection settings");
}

} // namespace

namespace {

// A configuration file the program cannot read is kept aside under a name of its own and said once; the
// program starts with its defaults and writes nothing over it, nor over an earlier one kept aside.
TEST_F(ProgramFaceTest, ADamagedConfigurationFileIsKeptAsideAndSaidOnce) {
    // Both texts hold bytes that are not valid UTF-8. The .damaged name is already taken by the
    // earlier file, so the new one has to go to .damaged-2.
    const std::string name = GetAppdataPath() + "remoter.ini";
    const std::string earlier = "[UI]\nLanguage=\xff\n";
    const std::string damaged = "[UI]\nLanguage=1033\nWindow=\xfe\x80\n[USB]\nAuto=False\n";
    WriteWholeFile(name + ".damaged", earlier);
    // Set before the start because the message comes while the program is starting; the answer no
    // longer pending afterwards shows that it was asked for.
    SetNextMessageAnswer(mrOk);
    Start(damaged);
    EXPECT_FALSE(NextMessageAnswerPending());
    EXPECT_TRUE(LastMessageText().contains(QString::fromStdString(name + ".damaged-2")))
        << LastMessageText().toStdString();
    EXPECT_FALSE(std::filesystem::exists(name));
    StopProgram(); // closing keeps the window's place where a configuration file is
    EXPECT_EQ(ReadWholeFile(name + ".damaged"), earlier);
    EXPECT_EQ(ReadWholeFile(name + ".damaged-2"), damaged);
    EXPECT_FALSE(std::filesystem::exists(name));
    // Removed so that a later test does not find these names taken.
    std::filesystem::remove(name + ".damaged");
    std::filesystem::remove(name + ".damaged-2");
}

} // namespace
