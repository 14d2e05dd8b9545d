#include "ui/FormCon.h"

TFormCon::TFormCon(QWidget* _Parent) : QDialog(_Parent) {
    setObjectName("TFormCon");
}

void TFormCon::ShowDialing() {
    show();
}

void TFormCon::StartDashTimer() {}

void TFormCon::Text(const QString&) {}

void TFormCon::Text2(const QString&) {}

void TFormCon::ShowUSB() {
    hide();
}

void TFormCon::ShowModem() {
    hide();
}

void TFormCon::ShowDisconnected(const QString&) {
    hide();
}

void TFormCon::ShowUSBDisconnected(const QString&) {
    hide();
}

void TFormCon::ShowModemDisconnected(const QString&) {
    hide();
}

bool TFormCon::IsPlaying() const {
    return false;
}
