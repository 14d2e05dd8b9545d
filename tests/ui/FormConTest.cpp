/*
 * Plays the scenes of the connection dialog and judges them by their pixels, signals and
 * visibility. The drawing is one surface widget, so the helpers grab it as an image and count
 * colours or probe fixed points. Scenes advance on the event loop, which is why the tests wait
 * with qWaitFor and raise the speed where a scene has to run to its end. A scene passes two stages
 * that are checked apart: first it stops playing, then the dialog hides.
 */
#include "ui/FormCon.h"

#include <QAccessible>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int SceneTimeoutMs = 15000;
// The scenes run this many times as fast as the user sees them: what is drawn and when the dialog
// hides do not depend on it.
constexpr int Speed = 10;
// The colours are compared exactly, so they must equal the ones the dialog paints with.
const QColor DashBase(0, 150, 150);
const QColor DashRunning(255, 255, 0);
const QColor SuccessArrow(168, 0, 0);
const QColor FailureArrow(80, 0, 0);
const QColor CrossFill(250, 50, 50);

// Finds the surface by its object name; the result is null if no child has that name.
QWidget* Surface(TFormCon& _Form) {
    return _Form.findChild<QWidget*>("Image2");
}

// The drawing surface in logical pixels, whatever the screen's scale.
QImage Picture(TFormCon& _Form) {
    // On a scaled screen grab returns more pixels than the widget's logical size, and fixed
    // coordinates would miss. The fast transformation picks existing pixels, while a smooth one
    // would mix neighbours into colours that match nothing.
    return Surface(_Form)->grab().toImage().scaled(Surface(_Form)->size(), Qt::IgnoreAspectRatio,
                                                   Qt::FastTransformation);
}

int CountColour(const QImage& _Image, const QColor& _Colour) {
    int count = 0;
    for (int y = 0; y < _Image.height(); ++y) {
        for (int x = 0; x < _Image.width(); ++x) {
            count += _Image.pixelColor(x, y).rgb() == _Colour.rgb() ? 1 : 0;
        }
    }
    return count;
}

// The dash positions lit in the running colour, in order.
std::vector<int> RunningDashes(TFormCon& _Form) {
    // Probes one point inside each of the seven positions, which lie 40 pixels apart: position 0
    // at x = 162, position 3 at 282, position 6 at 402. One picture serves all of them, so a tick
    // cannot fall between two probes.
    const QImage image = Picture(_Form);
    std::vector<int> lit;
    for (int dash = 0; dash < 7; ++dash) {
        if (image.pixelColor(162 + 40 * dash, 104).rgb() == DashRunning.rgb()) {
            lit.push_back(dash);
        }
    }
    return lit;
}

// Tries both ways a user has to close a dialog, the window's close request and the Escape key.
void ExpectCloseRefused(TFormCon& _Form) {
    EXPECT_FALSE(_Form.close());
    QTest::keyClick(&_Form, Qt::Key_Escape);
    EXPECT_TRUE(_Form.isVisible());
}

void ClickStopArea(TFormCon& _Form) {
    // A point within the stop picture, which reacts only in the dialling scene.
    QTest::mouseClick(Surface(_Form), Qt::LeftButton, Qt::NoModifier, QPoint(500, 200));
}

struct TSceneCase {
    const char* Name;
    std::function<void(TFormCon&)> Play;
    bool Success;
    const char* Said; // what a screen reader reads from the dialog at the end
};

// The name of the dialog's picture as assistive technology gets it.
QString AccessibleText(TFormCon& _Form) {
    QAccessibleInterface* surface = QAccessible::queryAccessibleInterface(Surface(_Form));
    return surface ? surface->text(QAccessible::Name) : QString("(no interface)");
}

class FormConScene : public testing::TestWithParam<TSceneCase> {};

} // namespace

TEST(FormCon, IsTheFixedSizeConnectionDialog) {
    TFormCon form;
    EXPECT_EQ(form.objectName(), "TFormCon");
    EXPECT_EQ(form.windowTitle(), "Kapcsolat állapota");
    EXPECT_EQ(form.size(), QSize(530, 229));
    ASSERT_NE(Surface(form), nullptr);
    EXPECT_EQ(Surface(form)->size(), QSize(530, 229));
}

// Runs for each scene of the list below: it starts at once, refuses to close while playing, shows
// its final picture and message, and hides by itself.
TEST_P(FormConScene, PlaysToItsEndOnTheEventLoopAndHides) {
    TFormCon form;
    form.SetSpeed(Speed);
    // The spies are attached before Play, since a signal sent during that call would otherwise be
    // lost.
    QSignalSpy started(&form, &TFormCon::SceneStarted);
    QSignalSpy ended(&form, &TFormCon::SceneEnded);
    GetParam().Play(form);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.IsPlaying());
    ExpectCloseRefused(form);

    // The dialog stays up for a moment after the scene has stopped, and the final picture is taken
    // in that gap.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.IsPlaying(); }, SceneTimeoutMs));
    const QImage end = Picture(form);
    // The cross belongs to failure only, so a successful scene must not have a single pixel of its
    // colour. The other limits are lower bounds, which leave room for small differences in
    // drawing.
    if (GetParam().Success) {
        EXPECT_GT(CountColour(end, SuccessArrow), 500);
        EXPECT_EQ(CountColour(end, CrossFill), 0);
    } else {
        EXPECT_GT(CountColour(end, FailureArrow), 500);
        EXPECT_GT(CountColour(end, CrossFill), 300);
    }
    EXPECT_EQ(AccessibleText(form).toStdString(), GetParam().Said);
    EXPECT_EQ(ended.count(), 0) << "ended while the dialog was up";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, SceneTimeoutMs));
    ASSERT_EQ(ended.count(), 1);
    // Both signals carry the scene as their first argument, and the one that ended must be the one
    // that started.
    EXPECT_EQ(ended[0][0].toString(), started[0][0].toString());
}

// The last function turns the Name of each case into the suffix of the test's name, where
// GoogleTest allows no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Scenes, FormConScene,
    testing::Values(
        TSceneCase{"USB", [](TFormCon& _Form) { _Form.ShowUSB(); }, true, "Kapcsolat létrejött!"},
        TSceneCase{"Modem", [](TFormCon& _Form) { _Form.ShowModem(); }, true, "Kapcsolat létrejött!"},
        TSceneCase{"Disconnected", [](TFormCon& _Form) { _Form.ShowDisconnected("Kapcsolat lezárva."); },
                   false, "Kapcsolat lezárva."},
        TSceneCase{"USBDisconnected", [](TFormCon& _Form) { _Form.ShowUSBDisconnected("Hibás jelszó."); },
                   false, "Hibás jelszó."},
        TSceneCase{"ModemDisconnected",
                   [](TFormCon& _Form) { _Form.ShowModemDisconnected("Kapcsolódás sikertelen."); }, false,
                   "Kapcsolódás sikertelen."}),
    [](const testing::TestParamInfo<TSceneCase>& _Info) { return std::string(_Info.param.Name); });

TEST(FormCon, FailureSceneStaysUpForAMomentAfterItEnds) {
    TFormCon form;
    form.SetSpeed(Speed);
    form.ShowDisconnected("Kapcsolat lezárva.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.IsPlaying(); }, SceneTimeoutMs));
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.close()); // no longer playing: the user may close it
}

TEST(FormCon, DialingRefusesToCloseUntilTheStopPictureIsClicked) {
    TFormCon form;
    QSignalSpy stops(&form, &TFormCon::StopRequested);
    form.ShowDialing();
    EXPECT_TRUE(form.IsPlaying());
    EXPECT_GT(CountColour(Picture(form), DashBase), 7 * 15 * 5 / 2);
    ExpectCloseRefused(form);

    // Two near misses: the right button in the wrong place, then the wrong button in the right
    // place. Neither may stop the dialling.
    QTest::mouseClick(Surface(form), Qt::LeftButton, Qt::NoModifier, QPoint(400, 200)); // beside it
    QTest::mouseClick(Surface(form), Qt::RightButton, Qt::NoModifier, QPoint(500, 200));
    EXPECT_EQ(stops.count(), 0);
    EXPECT_TRUE(form.isVisible());

    ClickStopArea(form);
    EXPECT_EQ(stops.count(), 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.IsPlaying());
}

TEST(FormCon, SpaceWorksTheStopPictureWhileDialing) {
    TFormCon form;
    QSignalSpy stops(&form, &TFormCon::StopRequested);
    // Space is tried in a connecting scene first, where there is nothing to stop, so the single
    // request counted at the end comes from dialling.
    form.ShowUSB();
    QTest::keyClick(&form, Qt::Key_Space);
    EXPECT_EQ(stops.count(), 0);
    form.ShowDialing();
    QTest::keyClick(&form, Qt::Key_Space);
    EXPECT_EQ(stops.count(), 1);
    EXPECT_FALSE(form.isVisible());
}

TEST(FormCon, StopAreaDoesNothingOutsideTheDialingScene) {
    TFormCon form;
    QSignalSpy stops(&form, &TFormCon::StopRequested);
    form.ShowUSB();
    ClickStopArea(form);
    EXPECT_EQ(stops.count(), 0);
    EXPECT_TRUE(form.isVisible());
}

TEST(FormCon, CtrlSAsksForTheStateWindow) {
    TFormCon form;
    QSignalSpy requests(&form, &TFormCon::StateFormRequested);
    form.ShowDialing();
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(requests.count(), 1);
}

// The dash moves one position a tick of its 800 ms timer; the test gives the ticks itself, one by one.
TEST(FormCon, RunningDashGoesToTheLastPositionAndBack) {
    TFormCon form;
    auto* timer = form.findChild<QTimer*>("Timer1");
    ASSERT_NE(timer, nullptr);
    form.ShowDialing();
    EXPECT_TRUE(RunningDashes(form).empty());
    EXPECT_FALSE(timer->isActive()) << "the timer is the caller's to start";
    form.StartDashTimer();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 800);
    // Stopped so that no tick of its own can slip in between the ones given below.
    timer->stop();
    // Position 6 comes once: the dash turns at the end without waiting there for a second tick.
    for (const int dash : {0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1, 0}) {
        // Sends the timer's signal through the meta-object system. Timer and dialog share the
        // thread, so the dash has moved by the time the call returns.
        ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
        EXPECT_EQ(RunningDashes(form), std::vector<int>{dash});
    }
}

TEST(FormCon, ASpeededUpDialogTicksItsDashFasterAndOnItsOwn) {
    TFormCon form;
    form.SetSpeed(Speed);
    form.ShowDialing();
    form.StartDashTimer();
    // The interval shrinks with the speed: 800 / 10 gives 80 ms.
    EXPECT_EQ(form.findChild<QTimer*>("Timer1")->interval(), 800 / Speed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return RunningDashes(form) == std::vector<int>{0}; }, SceneTimeoutMs));
}

TEST(FormCon, TextIsRevealedOnTheBottomLineWhileDialing) {
    TFormCon form;
    form.SetSpeed(Speed);
    form.ShowDialing();
    form.Text("Kapcsolódás..");
    // The strip at the bottom of the picture where the text is written, 22 pixels high from y =
    // 200.
    const QRect line(0, 200, 530, 22);
    auto blackInLine = [&] { return CountColour(Picture(form).copy(line), Qt::black); };
    // Nothing is drawn in the call to Text itself; the letters appear bit by bit on the event
    // loop.
    EXPECT_EQ(blackInLine(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return blackInLine() > 50; }, SceneTimeoutMs));
    EXPECT_TRUE(form.IsPlaying()); // the dialling scene goes on
    EXPECT_TRUE(form.isVisible());
}

TEST(FormCon, NewSceneReplacesThePlayingOne) {
    // Both dialogs start a failure scene; one of them turns to dialling at once and must not be hidden
    // by the failure scene it dropped.
    TFormCon replaced;
    // Serves as the clock: it plays the same scene at the same speed undisturbed, so its hiding
    // marks the moment when the dropped scene would have hidden the other dialog.
    TFormCon reference;
    replaced.SetSpeed(Speed);
    reference.SetSpeed(Speed);
    replaced.ShowDisconnected("Kapcsolat lezárva.");
    reference.ShowDisconnected("Kapcsolat lezárva.");
    replaced.ShowDialing();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reference.isVisible(); }, SceneTimeoutMs));
    QTest::qWait(50); // the dropped scene would have hidden it with the reference: a margin past that
    EXPECT_TRUE(replaced.isVisible());
    EXPECT_TRUE(replaced.IsPlaying());
    // Nothing of the failure picture may remain under the new scene.
    EXPECT_EQ(CountColour(Picture(replaced), CrossFill), 0);

    // Dialling goes straight on to success, which hides the dialog at its end.
    replaced.ShowUSB();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !replaced.isVisible(); }, SceneTimeoutMs));
    EXPECT_FALSE(replaced.IsPlaying());
}
