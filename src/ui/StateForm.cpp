#include "ui/StateForm.h"

TStateForm::TStateForm(QWidget* _Parent) : QDialog(_Parent) {
    setObjectName("TStateForm");
}

void TStateForm::SetStatusTexts() {}
