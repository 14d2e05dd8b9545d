/*
 * Compares the four mode pictures of TModeDiagrams with a second drawing made here from lists of
 * rectangles and lines, then checks the moving dots, the yellow call display, selection by mouse
 * and keyboard, the help icon, the timer and the accessible texts. Reference lists the shapes of a
 * mode, DrawReference paints them, and Render makes the widget paint the same mode and state. The
 * two are compared at chosen points because the reference has no texts. Coordinates are diagram
 * units, which the image's device pixel ratio turns into pixels.
 */
#include "ui/ModeDiagrams.h"

#include "app/StartupSequence.h"
#include "common/LanguageManager.h"
#include "ui/LanguageController.h"
#include "ui/MessageDialog.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int Width = 359;
constexpr int Height = 85;
// Rows 33 to 46, both included, are skipped when a marker is compared.
constexpr int BandTextTop = 33;
constexpr int BandTextBottom = 46;

// The values index Palettes and the names in DiagramName, so the order has to be the same in all
// three places.
enum TState { Selected, Grey, Highlighted };

// The colours of the diagrams by state: background, parameter box, lines, green band, red band, markers.
struct TPalette {
    QColor Background, Box, Line, Green, Red, Marker;
};
// One row for each TState, in its order. Grey and Highlighted differ only in the background.
const TPalette Palettes[] = {
    {{173, 209, 235}, {255, 255, 220}, {0, 0, 0}, {160, 240, 130}, {240, 160, 130}, {128, 0, 0}},
    {{195, 195, 195}, {230, 230, 220}, {120, 120, 120}, {150, 155, 150}, {155, 150, 150}, {100, 80, 80}},
    {{226, 223, 206}, {230, 230, 220}, {120, 120, 120}, {150, 155, 150}, {155, 150, 150}, {100, 80, 80}},
};

// A diagram as its drawing lists it, texts left out; rectangles as left, top, right (exclusive), bottom
// (exclusive).
struct TReference {
    std::vector<QRect> RedBands, BandStrips, Boxes, BoxStrips; // strips in the background colour
    std::vector<std::vector<QPoint>> Waveforms;
    std::vector<QLine> Markers;
    std::vector<QPoint> BoxSamples, Clear; // inside a box, and on the diagram where nothing is drawn
};

// QRect takes a width and a height, so Ltrb(50, 35, 70, 45) is 20 wide and 10 high and covers
// columns 50 to 69 and rows 35 to 44.
QRect Ltrb(int _L, int _T, int _R, int _B) {
    return {_L, _T, _R - _L, _B - _T};
}

// Corner points shared between modes. The upper waveform lies at y 33 when low and y 13 when high,
// the lower one at 67 and 47. Pulse1 rises at x 70, and Fall1 comes back down at x 100.
const std::vector<QPoint> Pulse1{{50, 33}, {70, 33}, {70, 13}, {99, 13}};
const std::vector<QPoint> Fall1{{100, 13}, {100, 33}, {275, 33}};
const std::vector<QPoint> LatePulse2{{50, 67}, {197, 67}, {197, 47}, {227, 47}};
const std::vector<QPoint> LateFall2{{228, 47}, {228, 67}, {275, 67}};

TReference Reference(int _Mode) {
    // The two sets differ in where the second band starts. The green band covers columns 70 to 196
    // and red is painted over it, so in modes 1 and 2 column 196 turns red, while in modes 3 and 4
    // it stays green.
    const std::vector<QRect> bandsOneTwo{Ltrb(50, 35, 70, 45), Ltrb(196, 35, 275, 45)};
    const std::vector<QRect> bandsThreeFour{Ltrb(50, 35, 70, 45), Ltrb(197, 35, 275, 45)};
    const std::vector<QRect> stripsOne{Ltrb(50, 34, 275, 35), Ltrb(50, 45, 275, 47)};
    // Here the lower strip reaches one row further down than in mode 1, to row 47 instead of 46.
    const std::vector<QRect> stripsTwoToFour{Ltrb(50, 34, 275, 35), Ltrb(50, 45, 275, 48)};
    switch (_Mode) {
    case 1:
        // The values follow the field order of TReference. The empty braces are the markers: mode
        // 1 has none, so the marker check has nothing to do for it.
        return {bandsOneTwo,
                stripsOne,
                {Ltrb(71, 13, 100, 35), Ltrb(71, 46, 100, 68)},
                {Ltrb(70, 34, 113, 35), Ltrb(70, 68, 115, 69)},
                {Pulse1, Fall1, {{50, 67}, {70, 67}, {70, 47}, {99, 47}}, {{100, 47}, {100, 67}, {275, 67}}},
                {},
                {{74, 31}, {74, 64}},
                {{20, 5}, {300, 75}, {150, 75}, {260, 34}, {260, 46}, {272, 40}}};
    case 2:
        return {bandsOneTwo,
                stripsTwoToFour,
                {Ltrb(70, 13, 100, 35), Ltrb(199, 13, 229, 35), Ltrb(123, 46, 176, 67)},
                {Ltrb(70, 34, 101, 35), Ltrb(198, 34, 229, 35), Ltrb(123, 45, 175, 46)},
                {Pulse1,
                 {{100, 13}, {100, 33}, {198, 33}, {198, 13}, {227, 13}},
                 {{228, 13}, {228, 33}, {275, 33}},
                 {{50, 47}, {122, 47}},
                 {{123, 47}, {123, 67}, {175, 67}, {175, 47}, {275, 47}}},
                {QLine(99, 67, 99, 46), QLine(196, 67, 196, 46)},
                {{74, 31}, {203, 31}, {128, 62}},
                {{20, 5}, {300, 75}, {150, 75}, {260, 34}, {260, 46}, {272, 40}}};
    // Modes 3 and 4 share everything but the first marker, which stands at x 99 in mode 3 and at x
    // 69 in mode 4, where it also reaches higher, to y 33 instead of 43.
    default:
        return {bandsThreeFour,
                stripsTwoToFour,
                {Ltrb(70, 13, 100, 35), Ltrb(197, 47, 229, 69)},
                {Ltrb(70, 34, 100, 35), Ltrb(197, 68, 229, 69)},
                {Pulse1, Fall1, LatePulse2, LateFall2},
                {_Mode == 3 ? QLine(99, 67, 99, 43) : QLine(69, 67, 69, 33), QLine(196, 46, 196, 13)},
                {{74, 31}, {201, 64}},
                {{20, 5}, {300, 75}, {150, 75}, {260, 34}, {260, 46}}};
    }
}

QImage NewImage(qreal _Scale) {
    // At scale 2 the image has 718 by 170 pixels, but with the ratio set a painter still works in
    // the 359 by 85 units of the diagram. A new QImage has undefined contents, hence the fill.
    QImage image(qRound(Width * _Scale), qRound(Height * _Scale), QImage::Format_ARGB32);
    image.setDevicePixelRatio(_Scale);
    image.fill(Qt::white);
    return image;
}

QImage DrawReference(int _Mode, TState _State, qreal _Scale) {
    const TPalette& colours = Palettes[_State];
    const TReference reference = Reference(_Mode);
    QImage image = NewImage(_Scale);
    QPainter painter(&image);
    // The order of painting counts, as later shapes cover earlier ones: the strips trim the bands,
    // the boxes lie over both, and the lines and markers come last so that nothing hides them.
    painter.fillRect(0, 0, Width, Height, colours.Background);
    painter.fillRect(Ltrb(70, 35, 197, 45), colours.Green);
    for (const QRect& band : reference.RedBands) {
        painter.fillRect(band, colours.Red);
    }
    for (const QRect& strip : reference.BandStrips) {
        painter.fillRect(strip, colours.Background);
    }
    for (const QRect& box : reference.Boxes) {
        painter.fillRect(box, colours.Box);
    }
    for (const QRect& strip : reference.BoxStrips) {
        painter.fillRect(strip, colours.Background);
    }
    // The square caps carry each line one unit past its end points, which fills the corner where
    // two separate waveforms meet.
    painter.setPen(QPen(colours.Line, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    for (const std::vector<QPoint>& waveform : reference.Waveforms) {
        painter.drawPolyline(waveform.data(), int(waveform.size()));
    }
    // A dotted line leaves gaps, so a single row of a marker need not show the marker colour.
    painter.setPen(QPen(colours.Marker, 1, Qt::DotLine, Qt::FlatCap));
    for (const QLine& marker : reference.Markers) {
        painter.drawLine(marker);
    }
    return image;
}

QColor At(const QImage& _Image, int _X, int _Y) {
    const qreal scale = _Image.devicePixelRatio();
    // Takes one device pixel: the point (185, 40) at scale 2 is read at (370, 80).
    return _Image.pixelColor(qRound(_X * scale), qRound(_Y * scale));
}

// The device pixels around a point of the diagram, where the two pictures must agree.
struct TNeighbourhood {
    bool Agrees = true;
    // Taken from the reference picture. Together with Agrees it means that the drawn picture has
    // the colour there as well.
    bool HasColour = false;
};
TNeighbourhood Compare(const QImage& _Drawn, const QImage& _Reference, const QPoint& _Point,
                       const QColor& _Colour) {
    TNeighbourhood result;
    const qreal scale = _Reference.devicePixelRatio();
    const QPoint centre(qRound(_Point.x() * scale), qRound(_Point.y() * scale));
    // Looks at 3 by 3 device pixels at either scale; those beyond the edge of the image are passed
    // over.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint pixel = centre + QPoint(dx, dy);
            if (!_Reference.rect().contains(pixel)) {
                continue;
            }
            result.Agrees = result.Agrees && _Drawn.pixelColor(pixel) == _Reference.pixelColor(pixel);
            result.HasColour = result.HasColour || _Reference.pixelColor(pixel) == _Colour;
        }
    }
    return result;
}

QColor GreyOf(const QColor& _Colour) {
    // A colour equals its own grey only if its three channels are equal, which is how the icon
    // check tells grey from coloured.
    return QColor(qGray(_Colour.rgb()), qGray(_Colour.rgb()), qGray(_Colour.rgb()));
}

void SendMouse(QWidget* _Target, QEvent::Type _Type, const QPoint& _Position) {
    QMouseEvent event(_Type, _Position, _Target->mapToGlobal(_Position),
                      _Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      _Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::NoButton),
                      Qt::NoModifier);
    // sendEvent returns after the widget has handled the event, so a hover is in effect before the
    // picture is rendered.
    QApplication::sendEvent(_Target, &event);
}

// The built-in texts as the current language while the selector lives.
struct TCurrentLanguages {
    TCurrentLanguages() { g_LanguageManager = &Manager; }
    ~TCurrentLanguages() { g_LanguageManager = nullptr; }
    TLanguageManager Manager;
};

class ModeDiagramsTest : public testing::Test {
protected:
    // Some tests end with an answer still pending on purpose, and it must not reach the next
    // test's box.
    void TearDown() override { ClearNextMessageAnswer(); }

    // Mode _Mode's picture in state _State, without the animation's dot.
    QImage Render(int _Mode, TState _State, qreal _Scale) {
        // To show a mode as not selected another one has to be selected: Render(3, Grey, 1)
        // selects mode 1, and Render(1, Grey, 1) selects mode 2.
        const int other = _Mode == 1 ? 2 : 1;
        m_Diagrams.SelectMode(_State == Selected ? _Mode : other);
        // This count lies past the end of the waveforms, where no dot is drawn. It is set after
        // SelectMode because a selection may restart the count.
        m_Diagrams.SetAnimationCounter(499);
        if (_State == Highlighted) {
            SendMouse(m_Diagrams.Picture(_Mode), QEvent::MouseMove, QPoint(150, 75));
        } else {
            // Ends a hover that an earlier call may have left on this picture.
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(m_Diagrams.Picture(_Mode), &leave);
        }
        QImage image = NewImage(_Scale);
        m_Diagrams.Picture(_Mode)->render(&image);
        return image;
    }

    // Finds the timer by its object name, so the name in TModeDiagrams has to stay the same;
    // otherwise this gives null.
    QTimer* Timer() { return m_Diagrams.findChild<QTimer*>("TimerDiagram"); }

    // Declared before m_Diagrams, so the language manager is in place when the pictures are built
    // and is still there when they are destroyed.
    TCurrentLanguages m_Current;
    TLanguageManager& m_Languages = m_Current.Manager;
    TModeDiagrams m_Diagrams;
};

struct TDiagramCase {
    int Mode;
    TState State;
    qreal Scale;
};

class DiagramPicture : public ModeDiagramsTest, public testing::WithParamInterface<TDiagramCase> {};

TEST_P(DiagramPicture, MatchesTheDrawingListsAtBandsBoxesCornersAndMarkers) {
    const auto [mode, state, scale] = GetParam();
    const TPalette& colours = Palettes[state];
    const QImage drawn = Render(mode, state, scale);
    const QImage reference = DrawReference(mode, state, scale);
    const TReference lists = Reference(mode);

    EXPECT_EQ(drawn.size(), reference.size());
    // This point and the next are held against the palette and not the reference picture. Column
    // 185 lies in the green band and column 55 in the first red one.
    EXPECT_EQ(At(drawn, 185, 40), colours.Green);
    EXPECT_EQ(At(drawn, 55, 40), colours.Red);
    for (const QPoint& point : lists.Clear) {
        EXPECT_EQ(At(drawn, point.x(), point.y()), At(reference, point.x(), point.y()))
            << point.x() << "," << point.y();
    }
    for (const QPoint& point : lists.BoxSamples) {
        EXPECT_EQ(At(drawn, point.x(), point.y()), colours.Box) << point.x() << "," << point.y();
    }
    for (const std::vector<QPoint>& waveform : lists.Waveforms) {
        for (const QPoint& corner : waveform) {
            // A corner sits on the edge of a line two units wide, so the pixels around it are
            // compared and the line colour has to be among them.
            const TNeighbourhood around = Compare(drawn, reference, corner, colours.Line);
            EXPECT_TRUE(around.Agrees && around.HasColour) << corner.x() << "," << corner.y();
        }
    }
    for (const QLine& marker : lists.Markers) {
        bool marked = false;
        // Markers are vertical but may be listed from the bottom up, such as (99, 67) to (99, 46),
        // so the ends are put in order first. In that case rows 47 to 67 are compared, since 46 is
        // a skipped row.
        for (int y = std::min(marker.y1(), marker.y2()); y <= std::max(marker.y1(), marker.y2()); ++y) {
            if (y >= BandTextTop && y <= BandTextBottom) {
                continue; // where the band texts may cross the marker
            }
            const TNeighbourhood around = Compare(drawn, reference, QPoint(marker.x1(), y), colours.Marker);
            EXPECT_TRUE(around.Agrees) << marker.x1() << "," << y;
            // One row with the marker colour is enough, because the rows between the dots show
            // what lies behind.
            marked = marked || around.HasColour;
        }
        EXPECT_TRUE(marked) << "marker at x " << marker.x1();
    }
    // The help icon: coloured when selected, grey otherwise.
    const QColor icon = At(drawn, state == Selected ? 344 : 342, state == Selected ? 35 : 34);
    EXPECT_NE(icon, colours.Background);
    // For a highlighted picture the icon only has to stand out from the background.
    if (state != Highlighted) {
        EXPECT_EQ(icon == GreyOf(icon), state == Grey);
    }
}

// Two scales, four modes and three states give 24 cases.
std::vector<TDiagramCase> AllDiagrams() {
    std::vector<TDiagramCase> cases;
    for (const qreal scale : {1.0, 2.0}) {
        for (int mode = 1; mode <= 4; ++mode) {
            for (const TState state : {Selected, Grey, Highlighted}) {
                cases.push_back({mode, state, scale});
            }
        }
    }
    return cases;
}

std::string DiagramName(const testing::TestParamInfo<TDiagramCase>& _Info) {
    // GoogleTest wants unique names made of letters, digits and underscores, so the scale is
    // written as a whole number, as in "Mode3Greyx2".
    static const char* States[] = {"Selected", "Grey", "Highlighted"};
    return "Mode" + std::to_string(_Info.param.Mode) + States[_Info.param.State] + "x" +
           std::to_string(int(_Info.param.Scale));
}

INSTANTIATE_TEST_SUITE_P(EveryModeStateAndScale, DiagramPicture, testing::ValuesIn(AllDiagrams()),
                         DiagramName);

// The centre of the red dot on R1 (_Upper) or R2, or (-1, -1). Rows that mode 4's red call texts may
// share with a dot are left out: R1's dot is found from its top, R2's from its bottom.
QPointF DotCentre(const QImage& _Image, bool _Upper) {
    double sumX = 0;
    int count = 0, top = Height, bottom = -1;
    // R1 is looked for in rows 0 to 34 and R2 in rows 47 to 84. A dot centred at y 33 or y 47 is
    // cut off by these limits, which is why the height is worked out from the outer edge alone.
    for (int y = _Upper ? 0 : 47; y < (_Upper ? 35 : Height); ++y) {
        for (int x = 0; x < Width; ++x) {
            // Only pure red counts, which leaves out blended edge pixels and the dark red of the
            // markers.
            if (_Image.pixelColor(x, y) == QColor(Qt::red)) {
                sumX += x + 0.5;
                ++count;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // The dot is taken to be 9 rows high. A top row of 29 gives a centre of 33.5, and a bottom row
    // of 70 gives 66.5. The average of x needs no such care, as cutting off rows leaves the dot
    // symmetrical from left to right.
    return count == 0 ? QPointF(-1, -1) : QPointF(sumX / count, _Upper ? top + 4.5 : bottom - 3.5);
}

// The cases probe both ends of each stop: the dot stays at x 69 up to count 169 and at x 196 from
// count 296 to 395. Between the stops x lags the count by 100, so 296 is where it arrives at 196.
TEST_F(ModeDiagramsTest, ModeFourDotRestsAtEachCallsMarker) {
    const struct {
        int Counter, X;
    } cases[] = {{69, 69}, {70, 69}, {168, 69}, {169, 69}, {296, 196}, {297, 196}, {394, 196}, {395, 196}};
    m_Diagrams.SelectMode(4);
    for (const auto& c : cases) {
        m_Diagrams.SetAnimationCounter(c.Counter);
        QImage image = NewImage(1);
        m_Diagrams.Picture(4)->render(&image);
        const QPointF r1 = DotCentre(image, true);
        const QPointF r2 = DotCentre(image, false);
        EXPECT_NEAR(r1.x(), c.X, 1.0) << "counter " << c.Counter;
        EXPECT_NEAR(r1.y(), 33, 1.5) << "counter " << c.Counter;
        EXPECT_NEAR(r2.x(), c.X, 1.0) << "counter " << c.Counter;
        EXPECT_NEAR(r2.y(), 67, 1.5) << "counter " << c.Counter;
    }
}

// In modes 1 to 3 x equals the count, and y is the level of each waveform there: at 210 in mode 3
// the upper one is low at 33 and the lower one high at 47. In mode 4 the two stops leave x 199
// behind, so 450 gives 251, while 480 gives 281, past the end at 275. The pair (-1, -1) is
// DotCentre's result for no dot.
TEST_F(ModeDiagramsTest, DotsFollowTheWaveformsAndHideOutsideThem) {
    const struct {
        int Mode, Counter;
        QPointF R1, R2;
    } cases[] = {
        {1, 85, {85, 13}, {85, 47}},    {2, 150, {150, 33}, {150, 67}}, {2, 210, {210, 13}, {210, 47}},
        {3, 210, {210, 33}, {210, 47}}, {3, 275, {-1, -1}, {-1, -1}},   {4, 450, {251, 33}, {251, 67}},
        {4, 480, {-1, -1}, {-1, -1}},
    };
    for (const auto& c : cases) {
        m_Diagrams.SelectMode(c.Mode);
        m_Diagrams.SetAnimationCounter(c.Counter);
        QImage image = NewImage(1);
        m_Diagrams.Picture(c.Mode)->render(&image);
        const QPointF r1 = DotCentre(image, true);
        const QPointF r2 = DotCentre(image, false);
        EXPECT_NEAR(r1.x(), c.R1.x(), 1.0) << c.Mode << "/" << c.Counter;
        EXPECT_NEAR(r1.y(), c.R1.y(), 1.5) << c.Mode << "/" << c.Counter;
        EXPECT_NEAR(r2.x(), c.R2.x(), 1.0) << c.Mode << "/" << c.Counter;
        EXPECT_NEAR(r2.y(), c.R2.y(), 1.5) << c.Mode << "/" << c.Counter;
    }
}

int YellowPixels(const QImage& _Image, int _Left, int _Right) {
    int count = 0;
    // Rows 35 to 44 are those of the coloured bands. _Right itself is not included.
    for (int y = 35; y < 45; ++y) {
        for (int x = _Left; x < _Right; ++x) {
            count += _Image.pixelColor(x, y) == QColor(Qt::yellow);
        }
    }
    return count;
}

TEST_F(ModeDiagramsTest, ModeFourShowsTheCurrentCallOnYellow) {
    // The counts stand on either side of each change: the first call is yellow from 141 to 199,
    // the second from 366 to 424, 59 counts each. The limit of 50 pixels out of more than 400
    // leaves room for the text drawn on the yellow.
    const struct {
        int Counter;
        bool First, Second;
    } cases[] = {{140, false, false}, {141, true, false}, {199, true, false}, {200, false, false},
                 {365, false, false}, {366, false, true}, {424, false, true}, {425, false, false}};
    m_Diagrams.SelectMode(4);
    for (const auto& c : cases) {
        m_Diagrams.SetAnimationCounter(c.Counter);
        QImage image = NewImage(1);
        m_Diagrams.Picture(4)->render(&image);
        EXPECT_EQ(YellowPixels(image, 76, 120) > 50, c.First) << c.Counter;
        EXPECT_EQ(YellowPixels(image, 202, 245) > 50, c.Second) << c.Counter;
    }
}

TEST_F(ModeDiagramsTest, AClickSelectsTheModeAndRestartsTheDot) {
    QSignalSpy selected(&m_Diagrams, &TModeDiagrams::ModeSelected);
    EXPECT_EQ(m_Diagrams.SelectedMode(), 0);
    m_Diagrams.SelectMode(2);
    // Selecting from code emits nothing; the signal is kept for the user's own choice.
    EXPECT_EQ(selected.count(), 0);
    m_Diagrams.SetAnimationCounter(300);
    QTest::mouseClick(m_Diagrams.Picture(3), Qt::LeftButton, {}, QPoint(150, 60));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 3);
    EXPECT_EQ(m_Diagrams.SelectedMode(), 3);
    // Count 50 puts the dot at x 50, the left end of the waveforms.
    EXPECT_EQ(m_Diagrams.AnimationCounter(), 50);
}

TEST_F(ModeDiagramsTest, TheKeyboardWalksTheModes) {
    QSignalSpy selected(&m_Diagrams, &TModeDiagrams::ModeSelected);
    // The keys are pressed in turn, each starting from the mode the last one left. Space picks
    // mode 1 when none is selected, Right and Down go forward, Left and Up go back, and the walk
    // stops at 4 and 1 instead of going round.
    const struct {
        Qt::Key Key;
        int Mode;
    } keys[] = {{Qt::Key_Space, 1}, {Qt::Key_Right, 2}, {Qt::Key_Down, 3}, {Qt::Key_Right, 4},
                {Qt::Key_Right, 4}, {Qt::Key_Left, 3},  {Qt::Key_Home, 1}, {Qt::Key_Up, 1}};
    for (const auto& k : keys) {
        QTest::keyClick(&m_Diagrams, k.Key);
        EXPECT_EQ(m_Diagrams.SelectedMode(), k.Mode) << k.Key;
        // A signal is expected for each key, also for those that leave the mode as it is. takeLast
        // removes it, so that the next key has to bring its own.
        ASSERT_FALSE(selected.isEmpty());
        EXPECT_EQ(selected.takeLast().at(0).toInt(), k.Mode);
    }
    EXPECT_EQ(m_Diagrams.focusPolicy(), Qt::StrongFocus);
}

TEST_F(ModeDiagramsTest, TheHelpIconOfTheSelectedModeDescribesIt) {
    QSignalSpy selected(&m_Diagrams, &TModeDiagrams::ModeSelected);
    m_Diagrams.SelectMode(2);
    SetNextMessageAnswer(mrOk);
    QTest::mouseClick(m_Diagrams.Picture(2), Qt::LeftButton, {}, QPoint(348, 42));
    EXPECT_FALSE(NextMessageAnswerPending());
    // The two lines are looked up in the language manager, so a change of their wording does not
    // break the test.
    EXPECT_EQ(LastMessageText(), "2. Vezérlési mód:\n\n" +
                                     QString::fromStdString(m_Languages.Text("TXT_CMODE2_LINE1")) + "\n" +
                                     QString::fromStdString(m_Languages.Text("TXT_CMODE2_LINE2")));
    // The press on the icon counts as a request for help, not as a new selection.
    EXPECT_EQ(selected.count(), 0);

    // On a picture that is not selected the icon is only part of the picture: the press selects.
    SetNextMessageAnswer(mrOk);
    QTest::mouseClick(m_Diagrams.Picture(4), Qt::LeftButton, {}, QPoint(348, 42));
    EXPECT_TRUE(NextMessageAnswerPending());
    EXPECT_EQ(m_Diagrams.SelectedMode(), 4);
    // Beside the icon of the selected picture nothing is shown.
    QTest::mouseClick(m_Diagrams.Picture(4), Qt::LeftButton, {}, QPoint(348, 30));
    // This is still the answer set before the press on mode 4, so neither of the two clicks has
    // raised a box.
    EXPECT_TRUE(NextMessageAnswerPending());
}

TEST_F(ModeDiagramsTest, TheAnimationRunsOnlyWhileShownWithAModeSelected) {
    ASSERT_NE(Timer(), nullptr);
    m_Diagrams.SelectMode(1);
    // A selected mode alone does not start the timer; the widget has to be shown as well.
    EXPECT_FALSE(Timer()->isActive());
    m_Diagrams.show();
    EXPECT_TRUE(Timer()->isActive());
    EXPECT_EQ(Timer()->interval(), 16);
    const int counter = m_Diagrams.AnimationCounter();
    // Any change of the count will do, so it does not matter where the count starts or whether it
    // wraps round.
    QTRY_VERIFY_WITH_TIMEOUT(m_Diagrams.AnimationCounter() != counter, 2000);
    m_Diagrams.hide();
    EXPECT_FALSE(Timer()->isActive());
    // Mode 0 means that none is selected, so showing the widget again must leave the timer
    // stopped.
    m_Diagrams.SelectMode(0);
    m_Diagrams.show();
    EXPECT_FALSE(Timer()->isActive());
}

TEST_F(ModeDiagramsTest, PicturesAreNamedForTheirModeInTheCurrentLanguage) {
    // The English texts come from the language files, so without any the second half of the test
    // could not hold. Until SetLanguageId the built-in texts apply.
    ASSERT_GT(m_Languages.ScanForLangFiles(TStartupSequence::LanguageFolder()), 0);
    // The first argument picks the mode that takes the values, so the picture of mode 1 still
    // shows zeros.
    m_Diagrams.SetValues(2, 5, 40, 3);
    m_Diagrams.SelectMode(2);
    m_Diagrams.show();
    EXPECT_EQ(m_Diagrams.Picture(2)->objectName(), "imMod2");
    EXPECT_EQ(m_Diagrams.Picture(2)->accessibleName(), "Vezérlési mód 2");
    EXPECT_EQ(m_Diagrams.Picture(2)->accessibleDescription(), "X: 5, Y: 40, Z: 3");
    EXPECT_EQ(m_Diagrams.Picture(1)->accessibleDescription(), "A: 0, B: 0");
    m_Languages.SetLanguageId(1033);
    // The test applies the new language itself, and the names are read only after that.
    TLanguageController::Of(&m_Diagrams)->Apply();
    EXPECT_EQ(m_Diagrams.Picture(4)->accessibleName(), "Control mode 4");
    // The widget as a whole is named for the selected mode, 2, while each picture keeps the number
    // of its own.
    EXPECT_EQ(m_Diagrams.accessibleName(), "Control mode 2");
}

} // namespace
