#pragma once

#include "ui/ScenePlayer.h"

#include <QColor>
#include <QDialog>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <cstdint>

class QPainter;
class TDrawingSurface;

// The connection dialog: entertains the user while the program connects and shows how the connection
// ended. Every scene plays on timers; no call waits or runs a nested event loop. The main window's
// status timer decides which scene plays; a scene started while another plays replaces it.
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
    // Hides the dialog when it shows the dialling scene: the attempt it stood for is over.
    void EndDialing();
    // Whether a scene is being played.
    bool IsPlaying() const;
    // The scenes and the running dash go _Factor times as fast as the user sees them; 1 unless set.
    void SetSpeed(int _Factor);

signals:
    // The stop picture of the dialling scene was clicked: the main window disconnects.
    void StopRequested();
    // Ctrl+S: the main window shows the module state window.
    void StateFormRequested();
    // A scene or a text line began: _Scene is "Dialing", "USB", "Modem", "Disconnected",
    // "USBDisconnected", "ModemDisconnected" (with the message in _Text) or "Text" (with the text).
    void SceneStarted(const QString& _Scene, const QString& _Text);
    // A success or failure scene played to its end and hid the dialog (not when another scene replaced
    // it); _Scene as in SceneStarted.
    void SceneEnded(const QString& _Scene);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* _Event) override;
    void keyPressEvent(QKeyEvent* _Event) override;

private:
    // The drawing steps.
    void Vonal(int _Index, const QColor& _Color);
    static void BalraNyil(QPainter& _Painter, int _X, int _Y);
    static void JobbraNyil(QPainter& _Painter, int _X, int _Y);
    static void KettosNyil(QPainter& _Painter, int _X, int _Y, int _HalfLength);
    TScene slowtext(int _X, int _Y, const QString& _Text, bool _Clear);
    TScene slowline(QPoint _From, QPoint _To, const QColor& _Outline, const QColor& _Fill, int _Radius,
                    double _Speed, bool _Slowing);
    TScene Connected(const QPixmap* _Picture);
    TScene Disconnected(const QPixmap* _Picture, const QString& _Message);

    void PlaySuccess(const QString& _Scene, const QPixmap* _Picture);
    void PlayFailure(const QString& _Scene, const QPixmap* _Picture, const QString& _Message);
    void PaintBackground();
    void DrawArrow(int _HalfLength, const QColor& _Color, const QPixmap* _Picture);
    void DrawStopPicture();
    void DashTimerTick();
    void Image2MouseDown(QPoint _Position, Qt::MouseButton _Button);
    // Leaves the dialling scene as the stop picture asks.
    void StopDialing();

    TDrawingSurface* m_Surface;
    QPixmap m_Background; // the background scene
    QPixmap m_imUSB;
    QPixmap m_imModem;
    QPixmap m_imStop;
    QTimer m_DashTimer;
    TScenePlayer m_Player;

    std::uint8_t act = 0;
    bool modal = false;
    bool modem = false;
};
