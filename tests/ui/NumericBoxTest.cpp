/*
 * Drives a TNumericBox with simulated keys and typed text and compares the text it ends with. The
 * first test runs a table of cases, each with a starting text, an optional clipboard and a list of
 * steps played in order through QTest into a new box. The second checks that selecting and copying
 * change nothing in the box. Both put the box in a shown window and give it the focus before
 * sending keys.
 */
#include "ui/NumericBox.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One step a user takes in the box: a key with its modifiers, or text typed.
struct TStep {
    Qt::Key Key = Qt::Key_unknown;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
    // Decides the kind of step: when set, the text is typed and Key and Modifiers go unused; when
    // nullptr, Key is pressed.
    const char* Typed = nullptr;
};

TStep Press(Qt::Key _Key, Qt::KeyboardModifiers _Modifiers = Qt::NoModifier) {
    return {_Key, _Modifiers, nullptr};
}
TStep Type(const char* _Text) {
    return {Qt::Key_unknown, Qt::NoModifier, _Text};
}

TEST(NumericBoxTest, TakesTheUsualEditingKeysAndStillOnlyDigits) {
    struct TCase {
        const char* Name;
        const char* Before;
        const char* Clipboard; // nullptr: left as it is
        std::vector<TStep> Steps;
        const char* Expected;
    };
    // Where the cursor matters, a case places it itself with Home or End. For "a selection typed
    // over", Home and Shift+Right select the 1 of 128, and the typed 2 replaces it, giving 228.
    // For "above the range", 2 grows to 29, and the second 9 would make 299, so 255 is expected.
    const std::vector<TCase> cases = {
        {"Ctrl+A and type over", "30", nullptr, {Press(Qt::Key_A, Qt::ControlModifier), Type("5")}, "5"},
        {"Ctrl+A, Delete, a new number",
         "30",
         nullptr,
         {Press(Qt::Key_A, Qt::ControlModifier), Press(Qt::Key_Delete), Type("4"), Type("2")},
         "42"},
        {"the last digit erased and a new one typed",
         "7",
         nullptr,
         {Press(Qt::Key_End), Press(Qt::Key_Backspace), Type("9")},
         "9"},
        {"a selection typed over",
         "128",
         nullptr,
         {Press(Qt::Key_Home), Press(Qt::Key_Right, Qt::ShiftModifier), Type("2")},
         "228"},
        {"Delete in the middle", "128", nullptr, {Press(Qt::Key_Home), Press(Qt::Key_Delete)}, "28"},
        {"digits pasted over",
         "30",
         "64",
         {Press(Qt::Key_A, Qt::ControlModifier), Press(Qt::Key_V, Qt::ControlModifier)},
         "64"},
        {"a paste with a letter refused",
         "30",
         "6a",
         {Press(Qt::Key_A, Qt::ControlModifier), Press(Qt::Key_V, Qt::ControlModifier)},
         "30"},
        {"letters and signs refused",
         "30",
         nullptr,
         {Press(Qt::Key_End), Type("a"), Type("-"), Type(" ")},
         "30"},
        {"above the range", "2", nullptr, {Press(Qt::Key_End), Type("9"), Type("9")}, "255"},
    };
    for (const TCase& test : cases) {
        QWidget window;
        auto* box = new TNumericBox("edX1", test.Before, true);
        // The window becomes the owner and deletes the box at the end of the round; parented
        // before show(), the box appears with the window.
        box->setParent(&window);
        window.show();
        box->setFocus();
        // No selection may be left at the start, or the first typed digit would replace more than
        // the case's own steps selected.
        box->deselect();
        if (test.Clipboard) {
            QApplication::clipboard()->setText(test.Clipboard);
        }
        for (const TStep& step : test.Steps) {
            if (step.Typed) {
                QTest::keyClicks(box, step.Typed);
            } else {
                QTest::keyClick(box, step.Key, step.Modifiers);
            }
        }
        EXPECT_EQ(box->text().toStdString(), test.Expected) << test.Name;
    }
}

TEST(NumericBoxTest, CopyingLeavesTheBoxAsItIs) {
    QWidget window;
    auto* box = new TNumericBox("edX1", "123", true);
    box->setParent(&window);
    window.show();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    // Checked before Ctrl+C, since a copy needs a selection to put on the clipboard.
    EXPECT_EQ(box->selectedText().toStdString(), "123");
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "123");
    EXPECT_EQ(box->text().toStdString(), "123");
}

} // namespace
