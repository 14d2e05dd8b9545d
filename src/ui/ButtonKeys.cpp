#include "ui/ButtonKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

TButtonKeys::TButtonKeys(QObject* _Parent) : QObject(_Parent) {
    qApp->installEventFilter(this);
}

TButtonKeys::~TButtonKeys() {
    qApp->removeEventFilter(this);
}

bool TButtonKeys::eventFilter(QObject* _Watched, QEvent* _Event) {
    if (_Event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(_Event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return false;
    }
    auto* button = qobject_cast<QAbstractButton*>(_Watched);
    if (!button || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) ||
        !button->hasFocus() || !button->isEnabled()) {
        return false;
    }
    if (!key->isAutoRepeat()) {
        button->animateClick();
    }
    return true;
}
