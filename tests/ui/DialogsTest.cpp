/*
 * Drives two dialogs, a four-cell password entry and a progress display, with simulated keys and
 * clicks, and checks what their child widgets then show. The fixtures build a fresh dialog for
 * each test and find its children by object name, so renaming a widget in a dialog breaks the
 * lookup. Password tests type through Type() and read the cells back through Cells4(); progress
 * tests that set a position set the range before it. Tables hold the typing and rounding cases,
 * while single tests cover accepting, cancelling, failing and reopening.
 */
#include "support/CaseName.h"
#include "ui/FormPW.h"
#include "ui/FormProgress.h"
#include "ui/PasswordCells.h"

#include <QAccessible>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class PasswordDialogTest : public ::testing::Test {
protected:
    PasswordDialogTest() : Cells(Dialog.findChild<TPasswordCells*>("acgPassword")) {}

    // Types _Keys into the cells; '\b' is Backspace, '\n' Enter.
    void Type(const QString& _Keys) {
        for (QChar key : _Keys) {
            if (key == '\b') {
                QTest::keyClick(Cells, Qt::Key_Backspace);
            } else if (key == '\n') {
                QTest::keyClick(Cells, Qt::Key_Return);
            } else {
                QTest::keyClicks(Cells, QString(key));
            }
        }
    }

    // The four cells as one text, "." for an empty cell.
    QString Cells4() const {
        QString cells;
        for (int cell = 0; cell < TPasswordCells::CellCount; ++cell) {
            cells += Cells->CellText(cell).isEmpty() ? QString(".") : Cells->CellText(cell);
        }
        return cells;
    }

    // The rule shows with the prompt still there, neither covering the other nor the cells, inside the
    // dialog.
    bool RuleShown() const {
        // isVisible() is also false while the dialog itself is hidden, so this can hold only after
        // open(). The rectangles are comparable because geometry() is relative to the parent,
        // which requires the labels and the cells to share one.
        const QLabel* rule = Dialog.findChild<QLabel*>("lblPasswordRule");
        const QLabel* prompt = Dialog.findChild<QLabel*>("Label1");
        return rule->isVisible() && prompt->isVisible() && !rule->geometry().intersects(prompt->geometry()) &&
               !rule->geometry().intersects(Cells->geometry()) && Dialog.rect().contains(rule->geometry());
    }

    // Must stay declared before Cells: members are initialised in declaration order, and the
    // constructor searches this dialog to set Cells. The dialog owns the widget found.
    TFormPW Dialog;
    TPasswordCells* Cells;
};

// Keys is written in the notation of Type() and Cells in that of Cells4(), so "12.." means two
// filled cells followed by two empty ones.
struct TTypingCase {
    std::string Name;
    QString Keys;
    QString Cells;
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second
// ::testing::Test base beside the one from the fixture.
class PasswordTypingTest : public PasswordDialogTest, public ::testing::WithParamInterface<TTypingCase> {};

TEST_P(PasswordTypingTest, OnlyDigitsAndPlusFillTheCellsAndBackspaceEmptiesToTheRight) {
    Type(GetParam().Keys);
    EXPECT_EQ(Cells4(), GetParam().Cells);
}

// Backspace steps one cell left, then empties that cell and those to its right. For "123\b\b5" the
// cursor stands on the fourth cell after the digits; the first Backspace leaves "12..", the second
// "1...", and 5 then goes into the second cell, giving "15..". In the first cell there is nowhere
// to step, so 7 still lands there.
INSTANTIATE_TEST_SUITE_P(
    Keys, PasswordTypingTest,
    ::testing::Values(
        // The fifth key replaces the fourth.
        TTypingCase{"FiveDigits", "12345", "1235"}, TTypingCase{"PlusSigns", "+0+9", "+0+9"},
        TTypingCase{"LettersAndOtherKeys", "1a- 2Z%", "12.."},
        // From the full last cell Backspace moves left and empties that cell and the last.
        TTypingCase{"BackspaceAfterFour", "1234\b", "12.."}, TTypingCase{"BackspaceAfterTwo", "12\b", "1..."},
        TTypingCase{"BackspaceTwice", "123\b\b5", "15.."}, TTypingCase{"BackspaceOnEmpty", "\b\b7", "7..."}),
    TCaseName());

TEST_F(PasswordDialogTest, BackspaceInTheFirstCellEmptiesAllFour) {
    Type("1234");
    // The click moves the cursor without changing the text, so Backspace starts from the first
    // cell with all four still filled.
    QTest::mouseClick(Cells, Qt::LeftButton, {}, QPoint(15, 20));
    ASSERT_EQ(Cells->CurrentCell(), 0);
    Type("\b");
    EXPECT_EQ(Cells4(), "....");
    Type("5");
    EXPECT_EQ(Cells4(), "5...");
}

TEST_F(PasswordDialogTest, EnterWithFourCharactersAcceptsThemAndKeepsTheCellsForTheNextTime) {
    Dialog.open();
    Type("12345\n");
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_EQ(Dialog.Password(), "1235");

    Dialog.open();
    EXPECT_EQ(Cells4(), "1235");
    EXPECT_FALSE(RuleShown());
}

TEST_F(PasswordDialogTest, EnterWithFewerCharactersStaysOpenWithTheRuleUntilTheyAreFour) {
    Dialog.open();
    // The keys add up over the rounds: nothing, then "1", then "123". Each Enter is refused and
    // leaves the cells as they were, so the single "+" after the loop completes "123+".
    for (const QString& keys : {QString(), QString("1"), QString("23")}) {
        Type(keys + "\n");
        EXPECT_TRUE(Dialog.isVisible()) << keys.toStdString();
        EXPECT_TRUE(RuleShown()) << keys.toStdString();
        EXPECT_TRUE(Dialog.Password().isEmpty());
    }
    Type("+\n");
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Dialog.Password(), "123+");
}

TEST_F(PasswordDialogTest, AGapLeftByAClickIsNotAFullPassword) {
    Dialog.open();
    Type("1");
    // This point lies in the fourth cell, so the second and third stay empty. The last cell being
    // filled is therefore not enough for Enter to accept.
    QTest::mouseClick(Cells, Qt::LeftButton, {}, QPoint(105, 20));
    Type("4\n");
    ASSERT_EQ(Cells4(), "1..4");
    EXPECT_TRUE(Dialog.isVisible());
    EXPECT_TRUE(RuleShown());
}

TEST_F(PasswordDialogTest, EscapeCancelsAndShowingAgainHidesTheRule) {
    Dialog.open();
    Type("12\n");
    ASSERT_TRUE(RuleShown());
    // Four characters are now in place, so the empty Password() below comes from the cancelling
    // and not from a missing character.
    Type("34");
    QTest::keyClick(Cells, Qt::Key_Escape);
    EXPECT_EQ(Dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_TRUE(Dialog.Password().isEmpty());

    Dialog.open();
    EXPECT_FALSE(RuleShown());
}

TEST_F(PasswordDialogTest, AccessibilityToolsGetThePromptAndTheCountButNeverTheCharacters) {
    Dialog.SetPrompt("Kérem adja meg az új jelszót!");
    // The digits 7 and 9 do not occur in the expected "2/4"; typing a 2 or a 4 would make the
    // search below fail on the count itself.
    Type("79");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Cells);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Kérem adja meg az új jelszót!");
    EXPECT_EQ(accessible->text(QAccessible::Description), "2/4");
    for (QAccessible::Text text : {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
        EXPECT_FALSE(accessible->text(text).contains('7') || accessible->text(text).contains('9'));
    }
}

class ProgressDialogTest : public ::testing::Test {
protected:
    ProgressDialogTest()
        : Bar(Dialog.findChild<QProgressBar*>("Progress")), Text(Dialog.findChild<QLabel*>("panText")) {
        Dialog.SetProgressText("Napló letöltése");
    }

    // The colour in the middle of the bar's filled half.
    QColor Chunk() const { return Bar->grab().toImage().pixelColor(Bar->width() / 4, Bar->height() / 2); }

    TFormProgress Dialog;
    QProgressBar* Bar;
    QLabel* Text;
};

struct TPercentageCase {
    std::string Name;
    int Maximum;
    int Position;
    // The expected bar value is in units of the range, after limiting to it, and is not a
    // percentage.
    int Bar;
    QString Text;
};

class ProgressPercentageTest : public ProgressDialogTest,
                               public ::testing::WithParamInterface<TPercentageCase> {};

TEST_P(ProgressPercentageTest, ShowsTheTextWithThePercentageRoundedHalfToEven) {
    Dialog.SetRange(0, GetParam().Maximum);
    Dialog.SetProgressPosition(GetParam().Position);
    EXPECT_EQ(Bar->value(), GetParam().Bar);
    EXPECT_EQ(Text->text(), GetParam().Text);
}

// Exact halves go to the even neighbour: 1 of 8 is 12.5 and shows 12, 3 of 8 is 37.5 and shows 38,
// 5 of 8 is 62.5 and shows 62. Position 12 of 8 is held at 8 and -3 at 0. In the large case,
// position times 100 does not fit a 32-bit int, and 99.99999995 rounds to 100 although the bar is
// one short of its end.
INSTANTIATE_TEST_SUITE_P(Positions, ProgressPercentageTest,
                         ::testing::Values(TPercentageCase{"OneEighth", 8, 1, 1, "Napló letöltése 12%"},
                                           TPercentageCase{"ThreeEighths", 8, 3, 3, "Napló letöltése 38%"},
                                           TPercentageCase{"FiveEighths", 8, 5, 5, "Napló letöltése 62%"},
                                           TPercentageCase{"OneThird", 3, 1, 1, "Napló letöltése 33%"},
                                           TPercentageCase{"TwoThirds", 3, 2, 2, "Napló letöltése 67%"},
                                           TPercentageCase{"PastTheEnd", 8, 12, 8, "Napló letöltése 100%"},
                                           TPercentageCase{"BeforeTheStart", 8, -3, 0, "Napló letöltése 0%"},
                                           TPercentageCase{"LargeTotal", 2000000000, 1999999999, 1999999999,
                                                           "Napló letöltése 100%"}),
                         TCaseName());

TEST_F(ProgressDialogTest, ATextWithPlaceholdersIsShownAsItIs) {
    // Passing this text through QString::arg() would replace its markers; the percentage has to be
    // appended to it instead.
    Dialog.SetProgressText("%1 %0");
    Dialog.SetRange(0, 8);
    Dialog.SetProgressPosition(1);
    EXPECT_EQ(Text->text(), "%1 %0 12%");
}

TEST_F(ProgressDialogTest, FinishShowsOneHundredPercent) {
    Dialog.SetRange(0, 8);
    Dialog.SetProgressPosition(3);
    Dialog.Finish();
    // Finish() replaces the range of 8 as well as the position, so the bar is full whatever range
    // was set before.
    EXPECT_EQ(Bar->maximum(), 100);
    EXPECT_EQ(Bar->value(), 100);
    EXPECT_EQ(Text->text(), "Napló letöltése 100%");
}

TEST_F(ProgressDialogTest, APositionWhileTheMaximumIsZeroChangesNothing) {
    // With a maximum of zero there is nothing to divide by, so no percentage is added to the text.
    // Qt shows such a bar as a busy indicator.
    Dialog.SetRange(0, 0);
    const int before = Bar->value();
    Dialog.SetProgressPosition(5);
    EXPECT_EQ(Bar->value(), before);
    EXPECT_EQ(Text->text(), "Napló letöltése");
}

TEST_F(ProgressDialogTest, TheStopButtonEmitsStopClicked) {
    QSignalSpy stop(&Dialog, &TFormProgress::StopClicked);
    Dialog.show();
    auto* button = Dialog.findChild<QToolButton*>("SpeedButton1");
    EXPECT_EQ(button->toolTip(), "STOP");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(stop.count(), 1);
}

TEST_F(ProgressDialogTest, EscapeStopsLikeTheStopButtonAndClosesOnlyAFailuresDialog) {
    QSignalSpy stop(&Dialog, &TFormProgress::StopClicked);
    Dialog.show();
    QTest::keyClick(&Dialog, Qt::Key_Escape);
    EXPECT_EQ(stop.count(), 1);
    EXPECT_TRUE(Dialog.isVisible()) << "the main window hides it when the operation has stopped";
    Dialog.SetFailureText("Hiba");
    QTest::keyClick(&Dialog, Qt::Key_Escape);
    // The count stays at 1: once a failure is shown, Escape closes the dialog without asking for
    // another stop.
    EXPECT_EQ(stop.count(), 1);
    EXPECT_FALSE(Dialog.isVisible()) << "a failure's dialog goes";
}

TEST_F(ProgressDialogTest, TheBarTakesTheColourSet) {
    Dialog.SetRange(0, 8);
    // Half of the range fills the bar to its middle, which puts the pixel read by Chunk(), a
    // quarter of the way along, inside the filled part.
    Dialog.SetProgressPosition(4);
    Dialog.SetProgressColor(Qt::red);
    const QColor red = Chunk();
    // Only the dominance of one channel is tested, so shading added by the widget style does not
    // fail the test.
    EXPECT_GT(red.red(), 2 * red.green()) << red.name().toStdString();
    Dialog.SetProgressColor(Qt::green);
    const QColor green = Chunk();
    EXPECT_GT(green.green(), 2 * green.red()) << green.name().toStdString();
}

TEST_F(ProgressDialogTest, TheFailureTextShowsUnderTheBarUntilTheDialogIsShownAgain) {
    Dialog.show();
    const QColor normal = Text->palette().color(QPalette::WindowText);
    Dialog.SetFailureText("A modul nem válaszol.");
    EXPECT_EQ(Text->text(), "A modul nem válaszol.");
    EXPECT_NE(Text->palette().color(QPalette::WindowText), normal);
    Dialog.hide();
    Dialog.show();
    // The progress text set in the fixture's constructor outlives the failure text and returns on
    // show(), together with the normal colour. It has no percentage because no position was set.
    EXPECT_EQ(Text->text(), "Napló letöltése");
    EXPECT_EQ(Text->palette().color(QPalette::WindowText), normal);
}

} // namespace
