/*
 * Checks that ShowMyMessageDlg delivers its answer through the callback, once from a click on a
 * real QMessageBox and once from a scripted answer that puts no box on screen. The answer variable
 * starts as mrNone, which tells a callback that has not run from one that has.
 */
#include "ui/MessageDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QMessageBox* ShownBox() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

struct TCaptionCase {
    QStringList Captions;
    QString YesText;
    QString NoText;
};

TEST(ShowMyMessageDlg, GivesTheCaptionsToTheButtonsInOrderAndAnswersWithTheModalResult) {
    // Qt's own text for No is asked for at run time, since it depends on the style and language.
    // The second case gives one caption for two buttons, so No has to keep this text.
    const QString standardNo = QMessageBox().addButton(QMessageBox::No)->text();
    for (const TCaptionCase& c :
         {TCaptionCase{{"Igen", "Nem"}, "Igen", "Nem"}, TCaptionCase{{"Igen"}, "Igen", standardNo}}) {
        int answer = mrNone;
        ShowMyMessageDlg("Megszakítja?", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                         c.Captions, "Kérdés", [&](int _Answer) { answer = _Answer; });
        QMessageBox* box = ShownBox();
        ASSERT_NE(box, nullptr) << "shown without waiting for the answer";
        EXPECT_EQ(box->windowTitle(), "Kérdés");
        EXPECT_EQ(box->button(QMessageBox::Yes)->text(), c.YesText);
        EXPECT_EQ(box->button(QMessageBox::No)->text(), c.NoText);
        box->button(QMessageBox::No)->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer != mrNone; }, 5000));
        EXPECT_EQ(answer, mrNo);
        QTest::qWait(10); // the box deletes itself
    }
}

TEST(ShowMyMessageDlg, TheNextAnswerIsGivenWithoutABox) {
    SetNextMessageAnswer(mrYes);
    int answer = mrNone;
    ShowMyMessageDlg("Biztos?", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, {}, {},
                     [&](int _Answer) { answer = _Answer; });
    // No event loop runs in between, so the callback must have been called inside
    // ShowMyMessageDlg.
    EXPECT_EQ(answer, mrYes);
    EXPECT_EQ(ShownBox(), nullptr);
    EXPECT_FALSE(NextMessageAnswerPending());
    EXPECT_EQ(LastMessageText(), "Biztos?");
}

} // namespace
