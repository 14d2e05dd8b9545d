#pragma once

#include <QWidget>
#include <initializer_list>

// Puts the widgets into the tab chain in this order.
inline void SetTabOrder(std::initializer_list<QWidget*> _Widgets) {
    QWidget* previous = nullptr;
    for (QWidget* widget : _Widgets) {
        if (previous) {
            QWidget::setTabOrder(previous, widget);
        }
        previous = widget;
    }
}
