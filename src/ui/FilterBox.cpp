#include "ui/FilterBox.h"

#include "ui/MainTexts.h"

#include <QLineEdit>
#include <QToolButton>

QLineEdit* FilterBox::Create(const char* _Name) {
    auto* box = new QLineEdit;
    box->setObjectName(_Name);
    box->setClearButtonEnabled(true);
    return box;
}

void FilterBox::Retext(QLineEdit* _Box, const QString& _Hint, const QString& _AccessibleName) {
    _Box->setPlaceholderText(_Hint);
    _Box->setAccessibleName(_AccessibleName);
    // The line edit's own clear button has no text of its own for a screen reader.
    const QString clear = MainTexts::Container("TXT_ACC_CLEAR_FILTER");
    for (QToolButton* button : _Box->findChildren<QToolButton*>()) {
        button->setAccessibleName(clear);
        button->setToolTip(clear);
    }
}
