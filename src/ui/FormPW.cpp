#include "ui/FormPW.h"

TFormPW::TFormPW(QWidget* _Parent) : QDialog(_Parent) {
    setObjectName("TFormPW");
}

void TFormPW::SetPrompt(const QString&) {}

QString TFormPW::Password() const {
    return {};
}
