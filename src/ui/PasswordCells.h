#pragma once

#include <QString>
#include <QWidget>
#include <array>

// The four-cell password entry: one row of cells, each showing its character masked. Only digits and
// "+" are typed in; the widget never shows the characters to anyone, also not to accessibility tools,
// which learn only how many cells are filled.
class TPasswordCells : public QWidget {
    Q_OBJECT

public:
    static constexpr int CellCount = 4;

    explicit TPasswordCells(QWidget* _Parent = nullptr);

    // The cells' characters joined from left to right; empty cells add nothing.
    QString Text() const;
    QString CellText(int _Cell) const;
    int CurrentCell() const;

signals:
    // Enter or Return was pressed.
    void EnterPressed();

protected:
    void keyPressEvent(QKeyEvent* _Event) override;
    void mousePressEvent(QMouseEvent* _Event) override;
    void paintEvent(QPaintEvent* _Event) override;

private:
    QRect CellRect(int _Cell) const;
    void Put(QChar _Character);
    void Backspace();
    void Changed();

    std::array<QChar, CellCount> m_Cells{};
    int m_Current = 0;
};
