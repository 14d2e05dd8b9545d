// The phone-number and hour grids keep their number without gaps: whatever is typed after the end of
// the number closes up to it, so nothing typed is lost.
#include "ui/NumberGrid.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One step of a user's input: a click on a cell, keys typed, or a key pressed.
struct TStep {
    // Tells which other member counts: Cell for Click, Keys for Type, Key for Press. The rest keep
    // neutral values.
    enum { Click, Type, Press } Kind;
    int Cell = 0;
    QString Keys;
    Qt::Key Key = Qt::Key_unknown;
};

TStep ClickOn(int _Cell) {
    return {TStep::Click, _Cell, {}, Qt::Key_unknown};
}
TStep Type(const QString& _Keys) {
    return {TStep::Type, 0, _Keys, Qt::Key_unknown};
}
TStep Press(Qt::Key _Key) {
    return {TStep::Press, 0, {}, _Key};
}

// One row of the table: the steps run on a fresh grid of Cells cells, then the number read back
// and the index of the cursor's cell that must result.
struct TGridCase {
    std::string Name;
    int Cells;
    std::vector<TStep> Steps;
    QString Read;
    int Cursor;
};

// The grid's cells as text, "_" for an empty one, so that a gap shows.
QString Shown(const TNumberGrid& _Grid) {
    QString text;
    for (int i = 0; i < _Grid.CellCount(); ++i) {
        // A null QChar marks an empty cell; "12" in four cells is shown as "12__".
        text += _Grid.Cell(i).isNull() ? QChar(u'_') : _Grid.Cell(i);
    }
    return text;
}

TEST(NumberGrid, WhatIsTypedPastTheEndOfTheNumberClosesUpToIt) {
    // In the first row "1" fills cell 0, and the "2" typed after a click on cell 3 moves up to
    // cell 1, leaving the cursor on 2. In the full-number row 17 digits meet 16 cells: the cursor
    // stays on cell 15, so the final 7 replaces the 6 there.
    const std::vector<TGridCase> cases = {
        {"DigitsInTheFirstAndTheFourthCell", 16, {ClickOn(0), Type("1"), ClickOn(3), Type("2")}, "12", 2},
        {"AClickFarPastTheEnd", 16, {ClickOn(0), Type("36"), ClickOn(15), Type("7")}, "367", 3},
        {"AClickIntoAnEmptyGridStartsAtTheFirstCell", 16, {ClickOn(5), Type("+36")}, "+36", 3},
        {"ArrowsPastTheEnd",
         16,
         {ClickOn(0), Type("12"), Press(Qt::Key_Right), Press(Qt::Key_Right), Press(Qt::Key_Right),
          Type("3")},
         "123",
         3},
        {"AnEditInsideTheNumberStaysWhereItIs",
         16,
         {ClickOn(0), Type("1234"), ClickOn(1), Type("9")},
         "1934",
         2},
        {"BackspaceAfterAClickPastTheEnd",
         16,
         {ClickOn(0), Type("123"), ClickOn(9), Press(Qt::Key_Backspace)},
         "12",
         2},
        {"AFullNumberKeepsItsLastCell", 16, {ClickOn(0), Type("12345678901234567")}, "1234567890123457", 15},
        {"AnHourIntoItsSecondCell", 2, {ClickOn(1), Type("5")}, "5", 1},
    };
    for (const TGridCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The third argument is true for the 16-cell rows and false for the two-cell hour.
        TNumberGrid grid("acgTel", c.Cells, c.Cells > 2);
        // The size must be settled before the cell width is worked out from it.
        grid.resize(grid.sizeHint());
        grid.show();
        const int cellWidth = grid.width() / grid.CellCount();
        for (const TStep& step : c.Steps) {
            switch (step.Kind) {
            case TStep::Click:
                // Aims at the middle of the cell: with cells 10 wide, cell 3 is clicked at x = 35.
                QTest::mouseClick(&grid, Qt::LeftButton, {},
                                  QPoint(step.Cell * cellWidth + cellWidth / 2, 5));
                break;
            case TStep::Type:
                QTest::keyClicks(&grid, step.Keys);
                break;
            case TStep::Press:
                QTest::keyClick(&grid, step.Key);
                break;
            }
        }
        EXPECT_EQ(grid.Read(), c.Read) << Shown(grid).toStdString();
        EXPECT_EQ(Shown(grid).count(u'_'), c.Cells - c.Read.size()) << "a gap: " << Shown(grid).toStdString();
        EXPECT_EQ(grid.Cursor(), c.Cursor);
    }
}

// With "12" in cells 0 and 1, a cursor set to 9 comes back to 2.
TEST(NumberGrid, ACursorPutPastTheEndByTheProgramLandsOnTheFirstEmptyCell) {
    TNumberGrid grid("acgTel");
    grid.Write("12");
    grid.SetCursor(9);
    EXPECT_EQ(grid.Cursor(), 2);
    grid.Write("1");
    // The number is now shorter than when the cursor was set. The typed digit must still join it
    // directly, giving "15" with no gap.
    QTest::keyClicks(&grid, "5");
    EXPECT_EQ(grid.Read(), "15");
}

} // namespace
