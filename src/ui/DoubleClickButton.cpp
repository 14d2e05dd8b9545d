/*
 * Accepts single presses and releases without passing them to QToolButton, so they never press the
 * button, and turns a left double click into click(), which emits clicked if the button is
 * enabled.
 */
#include "ui/DoubleClickButton.h"

#include <QMouseEvent>

TDoubleClickButton::TDoubleClickButton(QWidget* _Parent) : QToolButton(_Parent) {
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
}

void TDoubleClickButton::mousePressEvent(QMouseEvent* _Event) {
    if (_Event->button() == Qt::LeftButton && focusPolicy() & Qt::ClickFocus) {
        setFocus(Qt::MouseFocusReason);
    }
    _Event->accept();
}

void TDoubleClickButton::mouseReleaseEvent(QMouseEvent* _Event) {
    _Event->accept();
}

void TDoubleClickButton::mouseDoubleClickEvent(QMouseEvent* _Event) {
    if (_Event->button() == Qt::LeftButton) {
        click();
    }
    _Event->accept();
}
