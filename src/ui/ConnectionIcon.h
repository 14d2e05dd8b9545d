#pragma once

#include <QDateTime>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

class QToolButton;

// The connection icon of the main window, 172 x 66: the picture of the link (0 none, 1 USB, 2 relay),
// for a link the magnifier and the disconnect pictures and a light running forth and back over seven
// dots, and for a relay link the connection time under it. The magnifier and the disconnect pictures are
// buttons of their own (imMagnifier, imDisconnect): Tab reaches them, a screen reader names and presses them.
class TConnectionIcon : public QWidget {
    Q_OBJECT

public:
    static constexpr int IconWidth = 172;
    static constexpr int IconHeight = 66;

    explicit TConnectionIcon(QWidget* _Parent = nullptr);

    // Shows picture _Index; a non-zero index starts the animation and the connection's time.
    void ConnectionIcon(int _Index);
    int IconIndex() const { return m_ConnectionIconIndex; }
    // The step of the running light, 0 to 11.
    int AnimationStep() const { return m_CIT; }
    QString ConnectionTimeText() const;
    // The hint and the accessible name: the text of the link shown.
    void SetConState(const QString& _Text);

signals:
    void MagnifierClicked();
    void DisconnectClicked();

protected:
    void paintEvent(QPaintEvent* _Event) override;
    void mousePressEvent(QMouseEvent* _Event) override;

private:
    void TimerConnectionIconTimer();
    void TimerConTimeTimer();

    int m_ConnectionIconIndex = 0;
    int m_CIT = 0;
    QDateTime m_IconSetTime;
    qint64 m_IconActTime = 0; // seconds
    QToolButton* m_Magnifier;
    QToolButton* m_Disconnect;
    QTimer m_TimerConnectionIcon;
    QTimer m_TimerConTime;
};
