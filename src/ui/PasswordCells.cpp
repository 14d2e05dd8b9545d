/*
 * Collects the typed characters into a fixed array of cells, where a null character means an empty
 * cell, and paints a disc for each filled one. Key presses go through Put or Backspace, which
 * change the array and the current cell together and then call Changed for the accessible count
 * and the repaint. The current cell stays within the array through the limits in both methods, and
 * a mouse click can set it too.
 */
#include "ui/PasswordCells.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int CellWidth = 30;
constexpr int CellHeight = 40;
constexpr int FontPixels = 32;

bool IsPasswordCharacter(const QString& _Text) {
    return _Text.size() == 1 && ((_Text[0] >= '0' && _Text[0] <= '9') || _Text[0] == '+');
}

} // namespace

TPasswordCells::TPasswordCells(QWidget* _Parent) : QWidget(_Parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // One pixel more than the cells each way, for the closing right and bottom grid lines.
    setFixedSize(CellCount * CellWidth + 1, CellHeight + 1);
    QFont bold = font();
    bold.setPixelSize(FontPixels);
    bold.setBold(true);
    setFont(bold);
    Changed();
}

// Gaps close up: "1", empty, "3", empty gives "13", so the result does not tell which cells were
// filled.
QString TPasswordCells::Text() const {
    QString text;
    for (QChar cell : m_Cells) {
        if (!cell.isNull()) {
            text += cell;
        }
    }
    return text;
}

QString TPasswordCells::CellText(int _Cell) const {
    return m_Cells.at(_Cell).isNull() ? QString() : QString(m_Cells.at(_Cell));
}

int TPasswordCells::CurrentCell() const {
    return m_Current;
}

// Every key but the ones that leave the dialog is swallowed, so that nothing else edits the cells.
void TPasswordCells::keyPressEvent(QKeyEvent* _Event) {
    switch (_Event->key()) {
    case Qt::Key_Escape:
        // Left to the base class and not accepted here, so a surrounding dialog can react to it.
        QWidget::keyPressEvent(_Event);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit EnterPressed();
        break;
    case Qt::Key_Backspace:
        Backspace();
        break;
    default:
        if (IsPasswordCharacter(_Event->text())) {
            Put(_Event->text()[0]);
        }
        break;
    }
    _Event->accept();
}

void TPasswordCells::mousePressEvent(QMouseEvent* _Event) {
    for (int cell = 0; cell < CellCount; ++cell) {
        // The rectangles leave out the grid lines, so a click exactly on a line keeps the current
        // cell.
        if (CellRect(cell).contains(_Event->position().toPoint())) {
            m_Current = cell;
            update();
        }
    }
    QWidget::mousePressEvent(_Event);
}

void TPasswordCells::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int cell = 0; cell < CellCount; ++cell) {
        const QRect area = CellRect(cell);
        const bool current = cell == m_Current && hasFocus();
        painter.fillRect(area,
                         current ? palette().color(QPalette::Highlight) : palette().color(QPalette::Base));
        if (!m_Cells.at(cell).isNull()) {
            // A disc of the font's dot size rather than a glyph, so that no font is needed for the mask.
            const qreal radius = FontPixels / 6.0;
            painter.setPen(Qt::NoPen);
            painter.setBrush(current ? palette().color(QPalette::HighlightedText)
                                     : palette().color(QPalette::Text));
            painter.drawEllipse(QRectF(area).center(), radius, radius);
        }
    }
    // The lines are drawn last and without smoothing, so they stay one pixel sharp; each cell's
    // right line is also its neighbour's left one.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(Qt::NoBrush);
    for (int cell = 0; cell < CellCount; ++cell) {
        painter.drawRect(CellRect(cell).adjusted(-1, -1, 0, 0));
    }
}

QRect TPasswordCells::CellRect(int _Cell) const {
    return {1 + _Cell * CellWidth, 1, CellWidth - 1, CellHeight - 1};
}

void TPasswordCells::Put(QChar _Character) {
    m_Cells.at(m_Current) = _Character;
    // On the last cell the position stays, so another character overwrites that cell.
    m_Current = std::min(m_Current + 1, CellCount - 1);
    Changed();
}

void TPasswordCells::Backspace() {
    m_Current = std::max(m_Current - 1, 0);
    // Everything to the right goes too: after "12" the current cell is 2, and Backspace moves to 1
    // and leaves "1".
    std::fill(m_Cells.begin() + m_Current, m_Cells.end(), QChar());
    Changed();
}

// The description carries only the count, such as "2/4" for two filled cells.
void TPasswordCells::Changed() {
    int filled = 0;
    for (QChar cell : m_Cells) {
        filled += cell.isNull() ? 0 : 1;
    }
    setAccessibleDescription(QString("%1/%2").arg(filled).arg(CellCount));
    update();
}
