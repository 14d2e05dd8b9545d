#include "ui/NumberGrid.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

const QColor IdleCells(238, 238, 232);
const QColor FocusCells(Qt::white);
constexpr QChar Empty(u'\0');

} // namespace

TNumberGrid::TNumberGrid(const char* _Name, int _Cells, bool _PlusAllowed, QWidget* _Parent)
    : QWidget(_Parent), m_Cells(_Cells, Empty), m_PlusAllowed(_PlusAllowed) {
    setObjectName(_Name);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TNumberGrid::SetCell(int _Index, QChar _Char) {
    if (_Index >= 0 && _Index < CellCount() && m_Cells[_Index] != _Char) {
        m_Cells[_Index] = _Char;
        update();
    }
}

int TNumberGrid::LastReachable() const {
    const qsizetype empty = m_Cells.indexOf(Empty);
    return empty < 0 ? CellCount() - 1 : static_cast<int>(empty);
}

void TNumberGrid::SetCursor(int _Index) {
    m_Cursor = std::clamp(_Index, 0, LastReachable());
    update();
}

// Stops at the first gap: cells "1", "2", empty, "4" read as "12". A full grid has no empty cell
// and is returned whole.
QString TNumberGrid::Read() const {
    const qsizetype end = m_Cells.indexOf(Empty);
    return end < 0 ? m_Cells : m_Cells.left(end);
}

void TNumberGrid::Write(const QString& _Text) {
    for (int i = 0; i < CellCount(); ++i) {
        m_Cells[i] = i < _Text.size() ? _Text[i] : Empty;
    }
    update();
}

int TNumberGrid::CellWidth() const {
    return fontMetrics().horizontalAdvance(QChar(u'8')) + 8;
}

// The extra pixel holds the right border of the last cell, since neighbouring cells share their
// border line.
QSize TNumberGrid::sizeHint() const {
    return {CellCount() * CellWidth() + 1, fontMetrics().height() + 8};
}

QRect TNumberGrid::CellRect(int _Index) const {
    return {_Index * CellWidth(), 0, CellWidth(), height() - 1};
}

bool TNumberGrid::Accepts(int _Index, QChar _Char) const {
    // The explicit range keeps out the digits of other scripts, which QChar::isDigit would accept.
    return (_Char >= u'0' && _Char <= u'9') || (m_PlusAllowed && _Index == 0 && _Char == u'+');
}

void TNumberGrid::Backspace() {
    if (m_Cursor > 0) {
        --m_Cursor;
    }
    for (int i = m_Cursor; i < CellCount(); ++i) {
        m_Cells[i] = Empty;
    }
}

void TNumberGrid::keyPressEvent(QKeyEvent* _Event) {
    const int key = _Event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        QWidget::keyPressEvent(_Event);
        return;
    }
    _Event->accept();
    // The cells may have changed under the cursor (Write): it never stays past the number's end.
    m_Cursor = std::min(m_Cursor, LastReachable());
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        SetCursor(m_Cursor + (key == Qt::Key_Left ? -1 : 1));
        return;
    }
    if (key == Qt::Key_Backspace) {
        Backspace();
        update();
        emit Edited();
        return;
    }
    const QString text = _Event->text();
    if (text.size() != 1 || !Accepts(m_Cursor, text[0])) {
        return;
    }
    const int cell = m_Cursor;
    m_Cells[cell] = text[0];
    if (m_Cursor < CellCount() - 1) {
        ++m_Cursor;
    }
    update();
    if (text[0] != u'+') {
        emit DigitTyped(cell);
    }
    emit Edited();
}

void TNumberGrid::mousePressEvent(QMouseEvent* _Event) {
    setFocus(Qt::MouseFocusReason);
    // With cells 18 pixels wide, x = 40 gives cell 2; a click beyond the row ends on the last cell
    // through the clamp.
    SetCursor(static_cast<int>(_Event->position().x()) / CellWidth());
}

void TNumberGrid::focusInEvent(QFocusEvent* _Event) {
    QWidget::focusInEvent(_Event);
    update();
}

void TNumberGrid::focusOutEvent(QFocusEvent* _Event) {
    QWidget::focusOutEvent(_Event);
    update();
}

void TNumberGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool focused = hasFocus();
    for (int i = 0; i < CellCount(); ++i) {
        const QRect rect = CellRect(i);
        painter.fillRect(rect, focused ? FocusCells : IdleCells);
        if (focused && i == m_Cursor) {
            painter.fillRect(rect.adjusted(1, 1, 0, 0), palette().highlight());
        }
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(rect);
        painter.setPen(focused && i == m_Cursor ? palette().color(QPalette::HighlightedText)
                                                : palette().color(QPalette::Text));
        if (m_Cells[i] != Empty) {
            painter.drawText(rect.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             QString(m_Cells[i]));
        }
    }
}
