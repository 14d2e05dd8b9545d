#pragma once

#include <QToolButton>

// A flat picture button draws the focus only faintly; this frames it in the highlight colour instead.
inline void ShowFocusFrame(QToolButton* _Button) {
    _Button->setStyleSheet("QToolButton:focus { border: 2px solid palette(highlight); border-radius: 3px; }");
}
