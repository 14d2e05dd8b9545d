#pragma once

#include <utility>

// A new widget with its object name: the name its window's language controller re-texts it by.
template <class TWidget, class... TArguments>
TWidget* Named(const char* _Name, TArguments&&... _Arguments) {
    auto* widget = new TWidget(std::forward<TArguments>(_Arguments)...);
    widget->setObjectName(_Name);
    return widget;
}
