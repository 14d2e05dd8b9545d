#include "ui/DiagramPainter.h"

#include "ui/Pictures.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <array>
#include <span>

namespace DiagramPainter {

using namespace DiagramTables;

namespace {

// Rectangles as left, top, right, bottom with right and bottom exclusive.
struct TBox {
    int l, t, r, b;
    // QRect takes a width and a height: {70, 35, 197, 45} becomes 127 x 10 at (70, 35).
    QRect Rect() const { return {l, t, r - l, b - t}; }
};

// Box is the area filled behind the letter; Position is the top left of the text's cell, not its
// baseline.
struct TLetter {
    TBox Box;
    const char* Text;
    QPoint Position;
};

// What differs between the modes. The spans own nothing and point at the constant arrays below.
// The counts tell how many entries of the fixed arrays are in use.
struct TModeDrawing {
    std::span<const TLetter> Letters;
    std::span<const TBox> Strips;                     // in hatter, after the letters
    std::array<std::span<const QPoint>, 5> Waveforms; // R1's segments, then R2's
    int WaveformCount;
    std::array<QLine, 2> Markers;
    int MarkerCount;
};

// The red bands and the waveforms end at this x too.
constexpr int BandsEnd = 275;
constexpr TBox GreenBand{70, 35, 197, 45};
// The right band starts at 196, one column inside the green band, and wins there because Bands
// paints green first. In modes 3 and 4 it starts at 197, where green ends.
constexpr std::array<TBox, 2> RedBandsOneTwo{{{50, 35, 70, 45}, {196, 35, 275, 45}}};
constexpr std::array<TBox, 2> RedBandsThreeFour{{{50, 35, 70, 45}, {197, 35, 275, 45}}};

constexpr std::array<TLetter, 2> LettersOne{
    {{{71, 13, 100, 35}, "A", {78, 13}}, {{71, 46, 100, 68}, "B", {78, 47}}}};
constexpr std::array<TLetter, 3> LettersTwo{{{{70, 13, 100, 35}, "X", {78, 13}},
                                             {{199, 13, 229, 35}, "Z", {207, 13}},
                                             {{123, 46, 176, 67}, "Y", {143, 45}}}};
constexpr std::array<TLetter, 2> LettersThree{
    {{{70, 13, 100, 35}, "X", {78, 13}}, {{197, 47, 229, 69}, "Z", {207, 47}}}};

// One pixel high lines that trim the letters' backgrounds. In mode 1 the box of "A" fills rows 13
// to 34, and the first strip gives row 34 back to the picture's background.
constexpr std::array<TBox, 3> StripsOne{{{70, 34, 113, 35}, {70, 68, 115, 69}, {120, 45, 179, 46}}};
constexpr std::array<TBox, 3> StripsTwo{{{70, 34, 101, 35}, {198, 34, 229, 35}, {123, 45, 175, 46}}};
constexpr std::array<TBox, 2> StripsThree{{{70, 34, 100, 35}, {197, 68, 229, 69}}};

// R1 is high at y 13 and low at y 33; R2 is high at y 47 and low at y 67. A waveform is cut into
// segments at some of its edges, so one ends at x 99 and the next starts at x 100.
constexpr std::array<QPoint, 4> PulseR1{{{50, 33}, {70, 33}, {70, 13}, {99, 13}}};
constexpr std::array<QPoint, 4> PulseR2{{{50, 67}, {70, 67}, {70, 47}, {99, 47}}};
constexpr std::array<QPoint, 3> FallR1{{{100, 13}, {100, 33}, {275, 33}}};
constexpr std::array<QPoint, 3> FallR2{{{100, 47}, {100, 67}, {275, 67}}};
constexpr std::array<QPoint, 5> TwoPulsesR1{{{100, 13}, {100, 33}, {198, 33}, {198, 13}, {227, 13}}};
constexpr std::array<QPoint, 3> TwoPulsesR1End{{{228, 13}, {228, 33}, {275, 33}}};
constexpr std::array<QPoint, 2> HoldR2{{{50, 47}, {122, 47}}};
constexpr std::array<QPoint, 5> DropR2{{{123, 47}, {123, 67}, {175, 67}, {175, 47}, {275, 47}}};
constexpr std::array<QPoint, 4> LatePulseR2{{{50, 67}, {197, 67}, {197, 47}, {227, 47}}};
constexpr std::array<QPoint, 3> LateFallR2{{{228, 47}, {228, 67}, {275, 67}}};

// Each drawing is built once and returned by reference. Any mode other than 1 to 3 gets the
// drawing of mode 4, which differs from mode 3 only in its second marker.
const TModeDrawing& Drawing(int _Mode) {
    static const TModeDrawing One{LettersOne, StripsOne, {PulseR1, FallR1, PulseR2, FallR2}, 4, {}, 0};
    static const TModeDrawing Two{LettersTwo,
                                  StripsTwo,
                                  {PulseR1, TwoPulsesR1, TwoPulsesR1End, HoldR2, DropR2},
                                  5,
                                  {QLine(99, 67, 99, 46), QLine(196, 67, 196, 46)},
                                  2};
    static const TModeDrawing Three{LettersThree,
                                    StripsThree,
                                    {PulseR1, FallR1, LatePulseR2, LateFallR2},
                                    4,
                                    {QLine(196, 46, 196, 13), QLine(99, 67, 99, 43)},
                                    2};
    static const TModeDrawing Four{LettersThree,
                                   StripsThree,
                                   {PulseR1, FallR1, LatePulseR2, LateFallR2},
                                   4,
                                   {QLine(196, 46, 196, 13), QLine(69, 67, 69, 33)},
                                   2};
    switch (_Mode) {
    case 1:
        return One;
    case 2:
        return Two;
    case 3:
        return Three;
    default:
        return Four;
    }
}

// Sized in pixels, not points, so the text keeps its proportion to the fixed coordinates whatever
// the screen's dots per inch. The families are tried in order.
QFont DiagramFont(int _PixelSize, bool _Bold) {
    QFont font;
    font.setFamilies({"Arial", "Liberation Sans", "Helvetica", "DejaVu Sans Condensed"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(_PixelSize);
    font.setBold(_Bold);
    return font;
}

// Arial 8, 14 and 16 point at 96 dots an inch.
const QFont& BandFont() {
    // 8 point is 8 * 96 / 72 = 10.67, rounded to 11 pixels.
    static const QFont font = DiagramFont(11, true);
    return font;
}
const QFont& SmallFont() {
    static const QFont font = DiagramFont(11, false);
    return font;
}
const QFont& LetterFont(bool _Bold) {
    static const QFont bold = DiagramFont(19, true);
    static const QFont regular = DiagramFont(19, false);
    return _Bold ? bold : regular;
}
const QFont& OutputFont() {
    static const QFont font = DiagramFont(21, true);
    return font;
}

// A text whose cell's top left is _Position, on its own background; returns the text's width.
int Text(QPainter& _Painter, const QFont& _Font, const QPoint& _Position, const QString& _Text,
         const QColor& _Colour, const QColor& _Background) {
    const QFontMetrics metrics(_Font);
    const int width = metrics.horizontalAdvance(_Text);
    // An invalid colour, QColor(), leaves what is already painted behind the text.
    if (_Background.isValid()) {
        _Painter.fillRect(QRect(_Position, QSize(width, metrics.height())), _Background);
    }
    _Painter.setFont(_Font);
    _Painter.setPen(_Colour);
    // drawText places the baseline, so the ascent is added to reach it from the cell's top.
    _Painter.drawText(_Position + QPoint(0, metrics.ascent()), _Text);
    return width;
}

void Draw(QPainter& _Painter, const TBandText& _Text, const QColor& _Colour, const QColor& _Background) {
    const QFontMetricsF metrics(_Text.Font, _Painter.device());
    _Painter.fillRect(QRectF(_Text.Rect.topLeft(), QSizeF(_Text.Rect.width(), metrics.height())),
                      _Background);
    _Painter.setFont(_Text.Font);
    _Painter.setPen(_Colour);
    _Painter.drawText(_Text.Rect.topLeft() + QPointF(0, metrics.ascent()), _Text.Text);
}

// Green goes first, because in modes 1 and 2 the right red band overlaps its last column.
void Bands(QPainter& _Painter, int _Mode, const TDiagramColours& _Colours) {
    _Painter.fillRect(GreenBand.Rect(), _Colours.zudcsik);
    for (const TBox& band : _Mode <= 2 ? RedBandsOneTwo : RedBandsThreeFour) {
        _Painter.fillRect(band.Rect(), _Colours.piroscsik);
    }
}

constexpr int BandTextTop = 33;
constexpr int SmallestBandFont = 7; // pixels

// One band's texts from _Left, _Gap apart, in the band font or the largest smaller size at which they
// fit before _Right.
struct TBandPart {
    QString Text;
    QColor Colour;
    bool Call;
};
void LayOutBand(std::vector<TBandText>& _Layout, const QPaintDevice* _Device, int _Left, int _Right, int _Gap,
                const std::vector<TBandPart>& _Parts, const QColor& _Background) {
    QFont font = BandFont();
    const auto width = [&](const QFont& _Font) {
        const QFontMetricsF metrics(_Font, _Device);
        qreal total = 0;
        for (const TBandPart& part : _Parts) {
            total += metrics.horizontalAdvance(part.Text) + (part.Text.isEmpty() ? 0 : _Gap);
        }
        return total - _Gap;
    };
    while (width(font) > _Right - _Left && font.pixelSize() > SmallestBandFont) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    const QFontMetricsF metrics(font, _Device);
    const QRectF room(_Left, BandTextTop, _Right - _Left, metrics.height());
    qreal x = _Left;
    for (const TBandPart& part : _Parts) {
        const qreal advance = metrics.horizontalAdvance(part.Text);
        _Layout.push_back({part.Text, font, QRectF(x, BandTextTop, advance, metrics.height()), room,
                           part.Colour, _Background, part.Call});
        x += advance + _Gap;
    }
}

} // namespace

std::vector<TBandText> BandTextLayout(const QPainter& _Painter, int _Mode, TDiagramType _Type,
                                      const TDiagramTexts& _Texts) {
    const TDiagramColours& colours = Colours(_Type);
    const QPaintDevice* device = _Painter.device();
    std::vector<TBandText> layout;
    if (_Mode == 4) {
        LayOutBand(layout, device, 71, GreenBand.r - 1, 5,
                   {{_Texts.Call1, Qt::black, true}, {_Texts.Open, colours.zoldbetu, false}},
                   colours.zudcsik);
        LayOutBand(layout, device, 199, BandsEnd, 4,
                   {{_Texts.Call2, Qt::black, true}, {_Texts.Close, colours.pirosbetu, false}},
                   colours.piroscsik);
    } else {
        LayOutBand(layout, device, 72, GreenBand.r - 1, 0, {{_Texts.Open, colours.zoldbetu, false}},
                   colours.zudcsik);
        LayOutBand(layout, device, _Mode == 3 ? 199 : 198, BandsEnd, 0,
                   {{_Texts.Close, colours.pirosbetu, false}}, colours.piroscsik);
    }
    return layout;
}

namespace {

void BandTexts(QPainter& _Painter, int _Mode, TDiagramType _Type, const TDiagramTexts& _Texts) {
    _Painter.setClipRect(QRect(0, 0, BandsEnd, PictureHeight));
    for (const TBandText& text : BandTextLayout(_Painter, _Mode, _Type, _Texts)) {
        Draw(_Painter, text, text.Colour, text.Background);
    }
    _Painter.setClipping(false);
}

// The text cells start at y 33 and can be taller than the band, which covers rows 35 to 44, so
// their backgrounds spill over. This clears rows next to the band. It must run before Marks, or it
// would cut into the letter boxes that start at row 46 or 47.
void TidyBandEdges(QPainter& _Painter, int _Mode, const QColor& _Hatter) {
    if (_Mode == 1) {
        // Row 47 is left out here, unlike in the other modes, where rows 45 to 47 are cleared.
        for (const int y : {34, 45, 46}) {
            _Painter.fillRect(QRect(50, y, 225, 1), _Hatter);
        }
        return;
    }
    _Painter.fillRect(TBox{50, 34, 275, 35}.Rect(), _Hatter);
    _Painter.fillRect(TBox{50, 45, 275, 48}.Rect(), _Hatter);
}

void Marks(QPainter& _Painter, int _Mode, const TModeDrawing& _Drawing, const TDiagramColours& _Colours) {
    for (const TLetter& letter : _Drawing.Letters) {
        _Painter.fillRect(letter.Box.Rect(), _Colours.betuhat);
        Text(_Painter, LetterFont(true), letter.Position, letter.Text, _Colours.vonal, _Colours.betuhat);
    }
    // The strips come after all the letters, as they cut into the letters' backgrounds.
    for (const TBox& strip : _Drawing.Strips) {
        _Painter.fillRect(strip.Rect(), _Colours.hatter);
    }
    if (_Mode == 2) {
        Text(_Painter, SmallFont(), {104, 51}, "1s", _Colours.vonal, _Colours.hatter);
        Text(_Painter, SmallFont(), {180, 51}, "1s", _Colours.vonal, _Colours.hatter);
    } else if (_Mode == 3) {
        // This "Y" has no box and no background of its own, unlike mode 2's, which is one of the
        // letters.
        Text(_Painter, LetterFont(false), {143, 46}, "Y", _Colours.vonal, QColor());
    }
    Text(_Painter, OutputFont(), {5, 14}, "R1:", _Colours.vonal, QColor());
    Text(_Painter, OutputFont(), {5, 48}, "R2:", _Colours.vonal, QColor());
}

void Waveforms(QPainter& _Painter, const TModeDrawing& _Drawing, const TDiagramColours& _Colours) {
    // A square cap lengthens each end by half the pen's width, here one pixel, which closes the
    // gap between a segment ending at x 99 and one starting at x 100.
    _Painter.setPen(QPen(_Colours.vonal, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    for (int i = 0; i < _Drawing.WaveformCount; ++i) {
        _Painter.drawPolyline(_Drawing.Waveforms[i].data(), int(_Drawing.Waveforms[i].size()));
    }
    _Painter.setPen(QPen(_Colours.pirosvonal, 1, Qt::DotLine, Qt::FlatCap));
    // Mode 1 has a count of 0, so no marker is drawn.
    _Painter.drawLines(_Drawing.Markers.data(), _Drawing.MarkerCount);
}

// Moves each colour channel towards the pixel's grey: 0 keeps the colour, 1 gives pure grey. A
// channel of 200 with grey 100 and _Greyness 0.6 becomes 200 - 60 = 140. Alpha is kept.
QPixmap Recoloured(const QPixmap& _Icon, qreal _Greyness) {
    // This format is not premultiplied, so the channels can be mixed without regard to alpha.
    QImage image = _Icon.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const int grey = qGray(pixel);
            const auto mix = [&](int _Channel) { return qRound(_Channel + (grey - _Channel) * _Greyness); };
            line[x] = qRgba(mix(qRed(pixel)), mix(qGreen(pixel)), mix(qBlue(pixel)), qAlpha(pixel));
        }
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // Keeps the copy's logical size the same as the original's on a scaled screen.
    pixmap.setDevicePixelRatio(_Icon.devicePixelRatio());
    return pixmap;
}

// imHelpIcon, imHelpIconFF and imHelpIconEm.
const QPixmap& HelpIcon(TDiagramType _Type) {
    // Built on the first call and then kept; pixmaps need the application object to exist by then.
    static const QPixmap aktivIcon = Pictures::Help();
    static const QPixmap szurkeIcon = Recoloured(aktivIcon, 1.0);
    static const QPixmap kiemeltIcon = Recoloured(aktivIcon, 0.6);
    return _Type == aktiv ? aktivIcon : _Type == szurke ? szurkeIcon : kiemeltIcon;
}

QSize HelpIconSize() {
    // One size serves all three icons, because Recoloured keeps it.
    return HelpIcon(aktiv).deviceIndependentSize().toSize();
}

} // namespace

// On the 359 x 85 picture a 20 x 20 icon would lie at (340, 32) for aktiv and at (338, 31) for the
// other types.
QRect HelpIconRect(TDiagramType _Type) {
    const QSize icon = HelpIconSize();
    const int x = PictureWidth - icon.width() + (_Type == aktiv ? 1 : -1);
    const int y = (PictureHeight - icon.height()) / 2 - (_Type == aktiv ? 0 : 1);
    return {QPoint(x, y), icon};
}

// Measured against the aktiv position. With a 20 x 20 icon a hit needs x above 340 and y from 33
// to 51. There is no right limit, as the icon reaches the picture's right edge.
bool HitsHelpIcon(const QPoint& _Position) {
    const QSize icon = HelpIconSize();
    return _Position.x() > PictureWidth - icon.width() + 1 &&
           _Position.y() > (PictureHeight - icon.height()) / 2 &&
           _Position.y() < (PictureHeight + icon.height()) / 2;
}

void Diagram(QPainter& _Painter, int _Mode, TDiagramType _Type, const TDiagramTexts& _Texts) {
    const TDiagramColours& colours = Colours(_Type);
    const TModeDrawing& drawing = Drawing(_Mode);
    _Painter.save();
    _Painter.setRenderHint(QPainter::Antialiasing, false);
    _Painter.fillRect(QRect(0, 0, PictureWidth, PictureHeight), colours.hatter);
    Bands(_Painter, _Mode, colours);
    BandTexts(_Painter, _Mode, _Type, _Texts);
    TidyBandEdges(_Painter, _Mode, colours.hatter);
    Marks(_Painter, _Mode, drawing, colours);
    Waveforms(_Painter, drawing, colours);
    _Painter.drawPixmap(HelpIconRect(_Type).topLeft(), HelpIcon(_Type));
    _Painter.restore();
}

void Animation(QPainter& _Painter, int _Mode, int _Counter, const TDiagramTexts& _Texts) {
    _Painter.save();
    if (_Mode == 4) {
        int call = 0;
        for (const TBandText& text : BandTextLayout(_Painter, _Mode, aktiv, _Texts)) {
            if (text.Call && (call++ == 0 ? ShowsFirstCall(_Counter) : ShowsSecondCall(_Counter))) {
                Draw(_Painter, text, Qt::red, Qt::yellow);
            }
        }
    }
    const int x = DotX(_Mode, _Counter);
    const int y1 = DiagramFV(_Mode, 1, x);
    if (y1 >= 0) {
        _Painter.setRenderHint(QPainter::Antialiasing);
        _Painter.setPen(QPen(QColor(128, 0, 0), 1));
        _Painter.setBrush(Qt::red);
        for (const int y : {y1, DiagramFV(_Mode, 2, x)}) {
            _Painter.drawEllipse(QRect(x - 5, y - 5, 10, 10));
        }
    }
    _Painter.restore();
}

} // namespace DiagramPainter
