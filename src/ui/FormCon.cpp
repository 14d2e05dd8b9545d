#include "ui/FormCon.h"

TFormCon::TFormCon(QWidget* _Parent) : QDialog(_Parent) {
    setObjectName("TFormCon");
}

void TFormCon::ShowDialing() {
    emit SceneStarted("Dialing", {});
    show();
}

void TFormCon::StartDashTimer() {}

void TFormCon::Text(const QString& _Text) {
    emit SceneStarted("Text", _Text);
}

void TFormCon::Text2(const QString&) {}

void TFormCon::ShowUSB() {
    emit SceneStarted("USB", {});
    hide();
}

void TFormCon::ShowModem() {
    emit SceneStarted("Modem", {});
    hide();
}

void TFormCon::ShowDisconnected(const QString& _Message) {
    emit SceneStarted("Disconnected", _Message);
    hide();
}

void TFormCon::ShowUSBDisconnected(const QString& _Message) {
    emit SceneStarted("USBDisconnected", _Message);
    hide();
}

void TFormCon::ShowModemDisconnected(const QString& _Message) {
    emit SceneStarted("ModemDisconnected", _Message);
    hide();
}

bool TFormCon::IsPlaying() const {
    return false;
}
