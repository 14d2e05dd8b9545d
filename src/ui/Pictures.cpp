/*
 * Draws the program's pictures with QPainter, so they stay sharp at the screen's scale and need no
 * image files. Each public function creates a pixmap in logical coordinates, opens a painter on it
 * and composes glyphs from the helpers above. Most glyph helpers draw in a box of 100 by 100 units
 * that TBoxPainter maps to the wanted place, which lets one glyph serve several sizes. Shapes
 * drawn later cover earlier ones, so the order of the calls is part of each picture. A
 * QApplication must exist first, as the pixmap's scale is read from it.
 */
#include "ui/Pictures.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <array>
#include <cmath>

namespace {

// The palette: flat colours around the program's teal.
const QColor Navy(31, 58, 77);
const QColor Teal(20, 145, 155);
const QColor LightTeal(191, 232, 236);
const QColor PaleTeal(233, 247, 248);
const QColor Steel(138, 153, 166);
const QColor LightSteel(221, 227, 232);
const QColor Orange(242, 158, 76);
const QColor Green(76, 175, 80);
const QColor Red(214, 69, 69);
const QColor DotColour(100, 0, 0);

// Three dots on each side; the space from 62 to 110 is left for the symbol or the cross between
// them.
constexpr std::array<int, 6> DotsX{44, 53, 62, 110, 120, 128};
constexpr int DotsY = 34;

// Allocates device pixels but lets callers draw in logical ones: 20 x 20 at ratio 2 has 40 x 40
// pixels and is still drawn on as 20 x 20. At ratio 1.25 a width of 71 gives 88.75, rounded to 89.
QPixmap NewPixmap(int _Width, int _Height) {
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap pixmap(qRound(_Width * ratio), qRound(_Height * ratio));
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A painter on _Pixmap whose coordinates run 0 to 100 across _Box.
class TBoxPainter {
public:
    // Saves the painter's state before changing it. With the box (2, 16, 36, 38) the point (100,
    // 100) lands on (38, 54). The two scales are independent, so in a box that is not square
    // circles become ellipses, and pen widths are stretched as well.
    TBoxPainter(QPainter& _Painter, const QRectF& _Box) : m_Painter(_Painter) {
        m_Painter.save();
        m_Painter.translate(_Box.topLeft());
        m_Painter.scale(_Box.width() / 100.0, _Box.height() / 100.0);
        m_Painter.setPen(Qt::NoPen);
    }
    // Brings back the transformation, pen and brush of the caller, so glyphs can follow one
    // another on one painter. The painter must still be active at this point.
    ~TBoxPainter() { m_Painter.restore(); }
    // A copy would restore the painter a second time and upset the balance with save.
    TBoxPainter(const TBoxPainter&) = delete;
    TBoxPainter& operator=(const TBoxPainter&) = delete;

private:
    QPainter& m_Painter;
};

// Fill and Stroke each set both pen and brush, so nothing is left over from the shape before:
// filled shapes get no outline and stroked ones no filling.
void Fill(QPainter& _Painter, const QColor& _Colour) {
    _Painter.setPen(Qt::NoPen);
    _Painter.setBrush(_Colour);
}

void Stroke(QPainter& _Painter, const QColor& _Colour, qreal _Width) {
    _Painter.setPen(QPen(_Colour, _Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    _Painter.setBrush(Qt::NoBrush);
}

// The glyphs, each drawn into a box.

void DrawComputer(QPainter& _Painter, const QRectF& _Box) {
    // The object must have a name: it holds the mapping until the end of the function, whereas a
    // temporary would undo it before the first shape.
    const TBoxPainter box(_Painter, _Box);
    Fill(_Painter, Navy);
    _Painter.drawRoundedRect(QRectF(10, 6, 80, 64), 6, 6);
    Fill(_Painter, LightTeal);
    _Painter.drawRect(QRectF(17, 13, 66, 50));
    Fill(_Painter, PaleTeal);
    // A lighter triangle over the upper left of the screen, as a reflection.
    _Painter.drawPolygon(QPolygonF({QPointF(17, 13), QPointF(55, 13), QPointF(17, 45)}));
    Fill(_Painter, Steel);
    _Painter.drawPolygon(QPolygonF({QPointF(4, 74), QPointF(96, 74), QPointF(100, 86), QPointF(0, 86)}));
    Fill(_Painter, LightSteel);
    _Painter.drawRoundedRect(QRectF(40, 76, 20, 4), 2, 2);
}

void DrawModule(QPainter& _Painter, const QRectF& _Box) {
    const TBoxPainter box(_Painter, _Box);
    Stroke(_Painter, Navy, 6);
    // The antenna runs down to 34, below the top of the case at 30; the case is drawn afterwards
    // and hides the lower end.
    _Painter.drawLine(QPointF(72, 34), QPointF(72, 8));
    Fill(_Painter, Navy);
    _Painter.drawEllipse(QPointF(72, 7), 6, 6);
    Fill(_Painter, Teal);
    _Painter.drawRoundedRect(QRectF(8, 30, 84, 68), 8, 8);
    Fill(_Painter, PaleTeal);
    _Painter.drawRoundedRect(QRectF(18, 40, 64, 28), 4, 4);
    Fill(_Painter, Green);
    _Painter.drawEllipse(QPointF(30, 54), 5, 5);
    Fill(_Painter, Orange);
    _Painter.drawEllipse(QPointF(46, 54), 5, 5);
    Fill(_Painter, LightTeal);
    _Painter.drawRoundedRect(QRectF(58, 50, 16, 8), 2, 2);
    Fill(_Painter, Navy);
    // The terminals start at 20, 33, 46, 59 and 72, and the last ends at 80, within the case that
    // reaches to 92.
    for (int terminal = 0; terminal < 5; ++terminal) {
        _Painter.drawRect(QRectF(20 + terminal * 13, 78, 8, 10));
    }
}

// Draws three quarter-circle arcs at one, two and three thirds of the radius, so 36 gives 12, 24
// and 36. Angles are in degrees, counter-clockwise from the right: a start of 0 covers the upper
// right quarter, 90 the upper left, -45 the right side and 135 the left side.
void DrawSignal(QPainter& _Painter, const QPointF& _Centre, qreal _Radius, const QColor& _Colour,
                qreal _Width, int _StartAngle) {
    Stroke(_Painter, _Colour, _Width);
    for (int arc = 1; arc <= 3; ++arc) {
        const qreal radius = _Radius * arc / 3.0;
        // drawArc takes its angles in sixteenths of a degree.
        _Painter.drawArc(QRectF(_Centre.x() - radius, _Centre.y() - radius, 2 * radius, 2 * radius),
                         _StartAngle * 16, 90 * 16);
    }
}

void DrawUsbSymbol(QPainter& _Painter, const QRectF& _Box, const QColor& _Colour) {
    const TBoxPainter box(_Painter, _Box);
    Fill(_Painter, _Colour);
    _Painter.drawEllipse(QPointF(12, 50), 10, 10);
    _Painter.drawPolygon(QPolygonF({QPointF(100, 50), QPointF(80, 38), QPointF(80, 62)}));
    Stroke(_Painter, _Colour, 6);
    // The shaft ends at 84, beyond the arrowhead's base at 80, so no gap shows between them.
    _Painter.drawLine(QPointF(12, 50), QPointF(84, 50));
    _Painter.drawPolyline(QPolygonF({QPointF(30, 50), QPointF(44, 24), QPointF(60, 24)}));
    _Painter.drawPolyline(QPolygonF({QPointF(40, 50), QPointF(54, 76), QPointF(66, 76)}));
    // Stroke has removed the brush, so it is set again for the round and square ends of the
    // branches.
    Fill(_Painter, _Colour);
    _Painter.drawEllipse(QPointF(64, 24), 7, 7);
    _Painter.drawRect(QRectF(64, 69, 13, 13));
}

void DrawCloud(QPainter& _Painter, const QRectF& _Box) {
    const TBoxPainter box(_Painter, _Box);
    QPainterPath cloud;
    cloud.addEllipse(QPointF(30, 58), 22, 22);
    cloud.addEllipse(QPointF(54, 42), 28, 28);
    cloud.addEllipse(QPointF(76, 60), 20, 20);
    cloud.addRoundedRect(QRectF(8, 56, 86, 24), 12, 12);
    // With the default odd-even rule the overlaps of the circles would become holes. The rule must
    // be set before simplified(), which merges the shapes into one outline.
    cloud.setFillRule(Qt::WindingFill);
    Fill(_Painter, Teal);
    _Painter.drawPath(cloud.simplified());
    Fill(_Painter, PaleTeal);
    for (int rack = 0; rack < 2; ++rack) {
        _Painter.drawRoundedRect(QRectF(36, 42 + rack * 16, 36, 11), 2, 2);
    }
    Fill(_Painter, Green);
    for (int rack = 0; rack < 2; ++rack) {
        // Half of the rack's height of 11 is 5.5, so 42 + 5.5 = 47.5 centres the lamp in its rack.
        _Painter.drawEllipse(QPointF(42, 47.5 + rack * 16), 2.5, 2.5);
    }
}

void DrawTower(QPainter& _Painter, const QRectF& _Box) {
    const TBoxPainter box(_Painter, _Box);
    Stroke(_Painter, Navy, 5);
    _Painter.drawLine(QPointF(50, 22), QPointF(28, 96));
    _Painter.drawLine(QPointF(50, 22), QPointF(72, 96));
    _Painter.drawPolyline(QPolygonF({QPointF(44, 44), QPointF(59, 62), QPointF(38, 78), QPointF(66, 90)}));
    Fill(_Painter, Teal);
    _Painter.drawEllipse(QPointF(50, 18), 8, 8);
    // Two calls make waves on both sides of the mast. The outer arc rises 36 * sin 45°, about 25.5
    // units, above the centre at 18 and so leaves the box at the top; a caller needs some margin
    // there, as Modem has with 10 pixels.
    DrawSignal(_Painter, QPointF(50, 18), 36, Teal, 5, -45);
    DrawSignal(_Painter, QPointF(50, 18), 36, Teal, 5, 135);
}

void DrawGate(QPainter& _Painter, const QRectF& _Box, const QColor& _Bars, const QColor& _Pillars) {
    const TBoxPainter box(_Painter, _Box);
    Fill(_Painter, _Pillars);
    _Painter.drawRect(QRectF(0, 10, 12, 90));
    _Painter.drawRect(QRectF(88, 10, 12, 90));
    // The caps of the pillars stand out 2 units beyond the box on the left and right.
    _Painter.drawRect(QRectF(-2, 4, 16, 8));
    _Painter.drawRect(QRectF(86, 4, 16, 8));
    Fill(_Painter, _Bars);
    _Painter.drawRect(QRectF(12, 30, 76, 5));
    _Painter.drawRect(QRectF(12, 82, 76, 5));
    for (int bar = 0; bar < 7; ++bar) {
        // Bars start at 17, 28 and so on up to 83; the last ends at 87, just before the right
        // pillar at 88.
        const qreal x = 17 + bar * 11;
        _Painter.drawRect(QRectF(x, 22, 4, 74));
        // The tip is 7 units wide and centred on the 4-unit bar, whose middle is x + 2.
        _Painter.drawPolygon(QPolygonF({QPointF(x - 1.5, 22), QPointF(x + 5.5, 22), QPointF(x + 2, 15)}));
    }
}

void DrawPhone(QPainter& _Painter, const QRectF& _Box) {
    const TBoxPainter box(_Painter, _Box);
    Fill(_Painter, Navy);
    _Painter.drawRoundedRect(QRectF(20, 0, 60, 100), 10, 10);
    Fill(_Painter, PaleTeal);
    _Painter.drawRoundedRect(QRectF(26, 10, 48, 76), 3, 3);
    Fill(_Painter, LightSteel);
    _Painter.drawRoundedRect(QRectF(42, 90, 16, 4), 2, 2);
    Fill(_Painter, Green);
    _Painter.drawRoundedRect(QRectF(36, 58, 28, 10), 5, 5);
    Fill(_Painter, Teal);
    _Painter.drawRoundedRect(QRectF(32, 20, 36, 8), 3, 3);
    _Painter.drawRoundedRect(QRectF(36, 33, 28, 5), 2, 2);
}

// A white tile with a light rim, so a picture stands out on an arrow or a line drawn under it.
void DrawTile(QPainter& _Painter, const QRectF& _Area) {
    _Painter.setPen(QPen(LightSteel, 2));
    _Painter.setBrush(Qt::white);
    // The pen is 2 wide and centred on the outline, so moving it in by 1 keeps the whole rim
    // inside the area.
    _Painter.drawRoundedRect(_Area.adjusted(1, 1, -1, -1), 10, 10);
}

void DrawConnectionDots(QPainter& _Painter, const QColor& _Colour) {
    Fill(_Painter, _Colour);
    for (const int x : DotsX) {
        // The half pixel puts the centre of the dot in the middle of its pixel.
        _Painter.drawEllipse(QPointF(x + 0.5, DotsY + 0.5), 2.5, 2.5);
    }
}

void DrawNoLink(QPainter& _Painter) {
    DrawConnectionDots(_Painter, QColor(190, 186, 170));
    Stroke(_Painter, Red, 3.5);
    // The cross is centred on (86, 34), the middle of the gap between the dots and on their line.
    _Painter.drawLine(QPointF(78, 26), QPointF(94, 42));
    _Painter.drawLine(QPointF(94, 26), QPointF(78, 42));
}

} // namespace

namespace Pictures {

QPixmap Banner(int _Width, int _Height) {
    QPixmap pixmap = NewPixmap(_Width, _Height);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, _Width, 0);
    gradient.setColorAt(0, Navy);
    gradient.setColorAt(1, Teal);
    painter.fillRect(QRectF(0, 0, _Width, _Height), gradient);
    // The badge takes 72 % of the height and has the same margin at the left, top and bottom: a
    // height of 50 gives 36 with margins of 7.
    const qreal badge = _Height * 0.72;
    const QRectF badgeBox((_Height - badge) / 2, (_Height - badge) / 2, badge, badge);
    Fill(painter, Qt::white);
    painter.drawEllipse(badgeBox);
    DrawGate(painter, badgeBox.adjusted(badge * 0.2, badge * 0.22, -badge * 0.2, -badge * 0.2), Navy, Teal);
    QFont font("Arial");
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    // A pixel size keeps the text in proportion to the banner; below 8 pixels it is not reduced
    // further.
    font.setPixelSize(qMax(8, int(_Height * 0.42)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The box reaches past the right edge, which does no harm to left-aligned text; what does not
    // fit is cut off by the pixmap.
    const QRectF textBox(badgeBox.right() + _Height * 0.3, 0, _Width, _Height);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, "Brenlo Remoter");
    DrawSignal(painter, QPointF(_Width - _Height * 0.35, _Height * 0.75), _Height * 0.5, LightTeal,
               qMax(1.5, _Height * 0.06), 90);
    // The orange strip starts 5 % above the bottom, at least 2 pixels, and runs past the edge,
    // where the pixmap cuts it off.
    painter.fillRect(QRectF(0, _Height - qMax(2.0, _Height * 0.05), _Width, _Height), Orange);
    return pixmap;
}

QPixmap StartPicture(int _Width, int _Height) {
    QPixmap pixmap = NewPixmap(_Width, _Height);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, _Height);
    sky.setColorAt(0, QColor(214, 238, 242));
    sky.setColorAt(0.7, Qt::white);
    // Sky and ground are painted before the scene's transformation, so they cover the whole
    // picture whatever its proportions.
    painter.fillRect(QRectF(0, 0, _Width, _Height), sky);
    painter.fillRect(QRectF(0, _Height * 0.78, _Width, _Height), QColor(200, 222, 196));
    painter.fillRect(QRectF(0, _Height * 0.78, _Width, _Height * 0.015), QColor(160, 190, 156));
    // The scene is laid out on 600 x 400 and kept in proportion in the middle of the picture.
    const qreal scale = qMin(_Width / 600.0, _Height / 400.0);
    // The shift comes before the scaling because it is in picture pixels. At 800 x 400 the scale
    // is 1 and the scene moves 100 to the right.
    painter.translate((_Width - 600 * scale) / 2, (_Height - 400 * scale) / 2);
    painter.scale(scale, scale);
    DrawGate(painter, QRectF(40, 140, 300, 172), Navy, Steel);
    DrawModule(painter, QRectF(330, 180, 60, 66));
    // Centred close to the tip of the module's antenna, with the arcs opening to the upper right,
    // towards the phone; the phone's arcs open to the upper left.
    DrawSignal(painter, QPointF(372, 186), 66, Teal, 6, 0);
    DrawSignal(painter, QPointF(490, 170), 54, Teal, 6, 90);
    DrawPhone(painter, QRectF(455, 180, 90, 130));
    return pixmap;
}

QColor ConnectionBackground() {
    return QColor(236, 233, 216);
}

// Shows the link between computer and module: 1 is USB, 2 the cloud, and every other index gives
// the crossed-out link.
QPixmap ConnectionPicture(int _Index) {
    QPixmap pixmap = NewPixmap(172, 66);
    // Replaces the transparent ground with an opaque one. It has to happen before the painter is
    // opened, as a pixmap must not be filled while it is painted on.
    pixmap.fill(ConnectionBackground());
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawComputer(painter, QRectF(2, 16, 36, 38));
    DrawModule(painter, QRectF(135, 14, 34, 40));
    switch (_Index) {
    case 1:
        DrawConnectionDots(painter, DotColour);
        DrawUsbSymbol(painter, QRectF(70, 24, 32, 22), Navy);
        break;
    case 2:
        DrawConnectionDots(painter, DotColour);
        DrawCloud(painter, QRectF(68, 14, 36, 36));
        break;
    default:
        DrawNoLink(painter);
        break;
    }
    return pixmap;
}

QPixmap Magnifier() {
    QPixmap pixmap = NewPixmap(20, 20);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Stroke(painter, Navy, 3.5);
    painter.drawLine(QPointF(12.5, 12.5), QPointF(17.5, 17.5));
    // The lens is drawn after the handle, so its rim covers the handle's inner end.
    painter.setPen(QPen(Teal, 2.5));
    painter.setBrush(PaleTeal);
    painter.drawEllipse(QPointF(8.5, 8.5), 6, 6);
    return pixmap;
}

QPixmap Disconnect() {
    QPixmap pixmap = NewPixmap(20, 20);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Fill(painter, Red);
    painter.drawEllipse(QRectF(1, 1, 18, 18));
    Stroke(painter, Qt::white, 2.5);
    painter.drawLine(QPointF(6.5, 6.5), QPointF(13.5, 13.5));
    painter.drawLine(QPointF(13.5, 6.5), QPointF(6.5, 13.5));
    return pixmap;
}

QPixmap Clock() {
    QPixmap pixmap = NewPixmap(16, 16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Navy, 1.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(1, 1, 14, 14));
    Stroke(painter, Navy, 1.5);
    painter.drawLine(QPointF(8, 8), QPointF(8, 4));
    Stroke(painter, Teal, 1.5);
    painter.drawLine(QPointF(8, 8), QPointF(11, 9.5));
    return pixmap;
}

QPixmap Stop() {
    QPixmap pixmap = NewPixmap(64, 64);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPolygonF octagon;
    for (int corner = 0; corner < 8; ++corner) {
        // Starting at 22.5 degrees gives the octagon flat sides at the top, bottom, left and
        // right. The corners lie 29 from the centre, and half of the 3-pixel outline adds 1.5, so
        // it stays within 64 x 64.
        const qreal angle = (22.5 + 45 * corner) * M_PI / 180;
        octagon << QPointF(32 + 29 * std::cos(angle), 32 + 29 * std::sin(angle));
    }
    painter.setPen(QPen(Qt::white, 3));
    painter.setBrush(Red);
    painter.drawPolygon(octagon);
    Fill(painter, Qt::white);
    painter.drawRoundedRect(QRectF(21, 21, 22, 22), 3, 3);
    return pixmap;
}

QPixmap Help() {
    QPixmap pixmap = NewPixmap(24, 24);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Fill(painter, Teal);
    painter.drawEllipse(QRectF(1, 1, 22, 22));
    QFont font("Arial");
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, "?");
    return pixmap;
}

QPixmap USB() {
    QPixmap pixmap = NewPixmap(71, 64);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawTile(painter, QRectF(0, 0, 71, 64));
    // The margins are equal on opposite sides: 10 + 51 + 10 = 71 across and 14 + 36 + 14 = 64
    // down.
    DrawUsbSymbol(painter, QRectF(10, 14, 51, 36), Navy);
    return pixmap;
}

QPixmap Modem() {
    QPixmap pixmap = NewPixmap(81, 81);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawTile(painter, QRectF(0, 0, 81, 81));
    DrawTower(painter, QRectF(10, 10, 61, 61));
    return pixmap;
}

QPixmap ConnectionScene() {
    QPixmap pixmap = NewPixmap(530, 229);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Fill(painter, PaleTeal);
    // The pale discs lie behind the two devices, and the first shares its centre (80, 102) with
    // the computer's box. Between them, from 136 to 420, the white ground stays free.
    painter.drawEllipse(QPointF(80, 102), 56, 56);
    painter.drawEllipse(QPointF(472, 102), 52, 52);
    DrawComputer(painter, QRectF(36, 64, 88, 76));
    DrawModule(painter, QRectF(442, 56, 60, 78));
    return pixmap;
}

QPixmap Cancel() {
    QPixmap pixmap = NewPixmap(24, 24);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Stroke(painter, Red, 4);
    painter.drawLine(QPointF(5, 5), QPointF(19, 19));
    painter.drawLine(QPointF(19, 5), QPointF(5, 19));
    return pixmap;
}

QPixmap ReadFromModule() {
    QPixmap pixmap = NewPixmap(24, 24);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawModule(painter, QRectF(2, 1, 13, 17));
    Fill(painter, Green);
    // A downward arrow: the shaft runs from 16 to 21, the head widens to 13 and 24, and the tip is
    // at (18.5, 22).
    painter.drawPolygon(QPolygonF({QPointF(16, 8), QPointF(21, 8), QPointF(21, 15), QPointF(24, 15),
                                   QPointF(18.5, 22), QPointF(13, 15), QPointF(16, 15)}));
    return pixmap;
}

} // namespace Pictures
