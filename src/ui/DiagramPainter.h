#pragma once

#include "ui/DiagramTables.h"

#include <QPoint>
#include <QRect>
#include <QString>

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
