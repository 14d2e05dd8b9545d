#pragma once

#include <QString>
#include <QWidget>

// A row of one-character cells that together hold a phone number (16 cells) or an hour (2 cells). Keys
// go to the cursor's cell: a digit, or "+" in the first cell where a plus is allowed, is written and the
// cursor moves right (it stays on the last cell); Backspace moves the cursor one cell left and empties
// the cells from it to the end; every other key is consumed and does nothing. The number has no gaps:
// the cursor never goes past the first empty cell (a click or an arrow beyond it lands on it), so what
// is typed after the end of the number closes up to it. The cells are grey and turn white while the
// grid has the focus.
class TNumberGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int PhoneCells = 16;

    explicit TNumberGrid(const char* _Name, int _Cells = PhoneCells, bool _PlusAllowed = true,
                         QWidget* _Parent = nullptr);

    int CellCount() const { return static_cast<int>(m_Cells.size()); }
    QChar Cell(int _Index) const { return m_Cells[_Index]; }
    void SetCell(int _Index, QChar _Char);
    int Cursor() const { return m_Cursor; }
    // Puts the cursor on the cell, or on the first empty cell when that comes before it.
    void SetCursor(int _Index);
    // The cells from the first up to, not including, the first empty one.
    QString Read() const;
    // Character i of the text into cell i (as far as there are cells), the remaining cells emptied.
    void Write(const QString& _Text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // A digit was written into the cell (before the cursor moved on).
    void DigitTyped(int _Cell);
    void Edited();

protected:
    void paintEvent(QPaintEvent* _Event) override;
    void keyPressEvent(QKeyEvent* _Event) override;
    void mousePressEvent(QMouseEvent* _Event) override;
    void focusInEvent(QFocusEvent* _Event) override;
    void focusOutEvent(QFocusEvent* _Event) override;

private:
    int CellWidth() const;
    QRect CellRect(int _Index) const;
    bool Accepts(int _Index, QChar _Char) const;
    // The last cell the cursor may be on: the first empty one, the last cell when none is empty.
    int LastReachable() const;
    void Backspace();

    QString m_Cells;
    int m_Cursor = 0;
    bool m_PlusAllowed;
};
