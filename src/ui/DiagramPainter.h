#pragma once

#include "ui/DiagramTables.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

class QPainter;

// Draws the control-mode timing diagrams on a 359 x 85 picture in logical pixels, so that they are sharp
// at any screen scale.
namespace DiagramPainter {

// The translated texts of the diagrams.
struct TDiagramTexts {
    QString Open;  // TXT_CHART_OPEN
    QString Close; // TXT_CHART_CLOSE
    QString Call1; // TXT_CALL1
    QString Call2; // TXT_CALL2
};

// A text on a band of the diagram: where its cell starts, the whole width its font needs on the painter's
// device, and the part of the band it must stay within. A band's texts that are too wide for it at the
// band font's size get a smaller size, so that none is cut off.
struct TBandText {
    QString Text;
    QFont Font;
    QRectF Rect;
    QRectF Room;
    QColor Colour;
    QColor Background;
    bool Call = false; // mode 4's "1st call" and "2nd call", which the animation highlights
};
std::vector<TBandText> BandTextLayout(const QPainter& _Painter, int _Mode, DiagramTables::TDiagramType _Type,
                                      const TDiagramTexts& _Texts);

// The picture of mode _Mode (1 to 4) in drawing state _Type, help icon included.
void Diagram(QPainter& _Painter, int _Mode, DiagramTables::TDiagramType _Type, const TDiagramTexts& _Texts);

// What the animation adds to the selected picture at counter _Counter: mode 4's highlighted call text and
// the dots on both outputs.
void Animation(QPainter& _Painter, int _Mode, int _Counter, const TDiagramTexts& _Texts);

// Where the help icon of a picture in drawing state _Type lies, and whether a press at _Position on the
// selected picture hits it.
QRect HelpIconRect(DiagramTables::TDiagramType _Type);
bool HitsHelpIcon(const QPoint& _Position);

} // namespace DiagramPainter
