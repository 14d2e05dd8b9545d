#pragma once

#include <QDialog>
#include <QString>

// The connection dialog: entertains the user while the program connects and shows how the connection
// ended. Every scene plays on timers; no call waits or runs a nested event loop. The main window's
// status timer decides which scene plays.
class TFormCon : public QDialog {
    Q_OBJECT

public:
    explicit TFormCon(QWidget* _Parent = nullptr);

    // The dialling scene: the modem picture, the stop picture and the seven dashes; the dash timer stays
    // off until StartDashTimer.
    void ShowDialing();
    void StartDashTimer();
    // The text line at the bottom, revealed from left to right.
    void Text(const QString& _Text);
    // The same at mid-height, without clearing the line.
    void Text2(const QString& _Text);
    // The success scene with the USB or modem picture; the dialog hides itself at its end.
    void ShowUSB();
    void ShowModem();
    // The failure scene with the message, without a picture or with the USB or modem picture; the
    // dialog hides itself a second after its end.
    void ShowDisconnected(const QString& _Message);
    void ShowUSBDisconnected(const QString& _Message);
    void ShowModemDisconnected(const QString& _Message);
    // Whether a scene is being played.
    bool IsPlaying() const;

signals:
    // The stop picture of the dialling scene was clicked: the main window disconnects.
    void StopRequested();
    // A scene or a text line began: _Scene is "Dialing", "USB", "Modem", "Disconnected",
    // "USBDisconnected", "ModemDisconnected" (with the message in _Text) or "Text" (with the text).
    void SceneStarted(const QString& _Scene, const QString& _Text);
};
