#include "ui/ConnectionIcon.h"

#include "ui/FocusFrame.h"
#include "ui/Pictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTime>
#include <QToolButton>
#include <array>

namespace {

constexpr QPoint PicturePosition(0, -3);
constexpr QPoint MagnifierPosition(46, 3);
constexpr QPoint DisconnectPosition(106, 2);
// The dots of the running light; 0 is a step that lights nothing.
constexpr std::array<int, 7> DotX = {44, 53, 62, 0, 110, 120, 128};
constexpr int DotY = 31;
constexpr int DotRadius = 3;
const QColor DotColour(100, 0, 0);
const QColor LitDotColour(255, 50, 50);

constexpr int ButtonMargin = 2; // around a picture, for the focus and the hover frame

// A picture button at the picture's place; hidden while there is no link.
QToolButton* PictureButton(const char* _Name, const QString& _Hint, const QPixmap& _Picture,
                           const QPoint& _Position, QWidget* _Parent) {
    auto* button = new QToolButton(_Parent);
    button->setObjectName(_Name);
    button->setToolTip(_Hint);
    button->setAutoRaise(true);
    ShowFocusFrame(button);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(_Picture);
    const QSize size = _Picture.deviceIndependentSize().toSize();
    button->setIconSize(size);
    button->setGeometry(QRect(_Position, size)
                            .marginsAdded(QMargins(ButtonMargin, ButtonMargin, ButtonMargin, ButtonMargin)));
    button->hide();
    return button;
}

} // namespace

TConnectionIcon::TConnectionIcon(QWidget* _Parent)
    : QWidget(_Parent), m_Magnifier(PictureButton("imMagnifier", "A modul állapota", Pictures::Magnifier(),
                                                  MagnifierPosition, this)),
      m_Disconnect(
          PictureButton("imDisconnect", "Szétkapcsolás", Pictures::Disconnect(), DisconnectPosition, this)) {
    setObjectName("imConState");
    setFixedSize(IconWidth, IconHeight);
    connect(m_Magnifier, &QToolButton::clicked, this, &TConnectionIcon::MagnifierClicked);
    connect(m_Disconnect, &QToolButton::clicked, this, &TConnectionIcon::DisconnectClicked);
    m_TimerConnectionIcon.setInterval(500);
    m_TimerConTime.setInterval(1000);
    connect(&m_TimerConnectionIcon, &QTimer::timeout, this, &TConnectionIcon::TimerConnectionIconTimer);
    connect(&m_TimerConTime, &QTimer::timeout, this, &TConnectionIcon::TimerConTimeTimer);
}

void TConnectionIcon::ConnectionIcon(int _Index) {
    if (_Index != 0) {
        m_TimerConnectionIcon.start();
        m_IconSetTime = QDateTime::currentDateTimeUtc();
        m_IconActTime = 0;
    } else {
        m_TimerConnectionIcon.stop();
    }
    m_ConnectionIconIndex = _Index;
    m_Magnifier->setVisible(_Index != 0);
    m_Disconnect->setVisible(_Index != 0);
    if (_Index == 2) {
        m_TimerConTime.start();
    } else {
        m_TimerConTime.stop();
    }
    update();
}

QString TConnectionIcon::ConnectionTimeText() const {
    // Formats the seconds as a time of day: 3661 gives 01:01:01.
    return QTime(0, 0).addSecs(static_cast<int>(m_IconActTime)).toString("HH:mm:ss");
}

void TConnectionIcon::SetConState(const QString& _Text) {
    setToolTip(_Text);
    setAccessibleName(_Text);
}

void TConnectionIcon::TimerConnectionIconTimer() {
    // Twelve steps of 500 ms make one run forth and back last 6 seconds.
    m_CIT = (m_CIT + 1) % 12;
    update();
}

void TConnectionIcon::TimerConTimeTimer() {
    // Taken from the clock rather than counted up, so late or missed ticks add no error.
    m_IconActTime = m_IconSetTime.secsTo(QDateTime::currentDateTimeUtc());
    update();
}

void TConnectionIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(PicturePosition, Pictures::ConnectionPicture(m_ConnectionIconIndex));
    if (m_ConnectionIconIndex == 0) {
        return;
    }
    const int lit = m_CIT <= 6 ? m_CIT : 12 - m_CIT;
    painter.setPen(Qt::NoPen);
    for (std::size_t dot = 0; dot < DotX.size(); ++dot) {
        if (DotX[dot] != 0) {
            painter.setBrush(static_cast<int>(dot) == lit ? LitDotColour : DotColour);
            painter.drawEllipse(QPoint(DotX[dot], DotY), DotRadius, DotRadius);
        }
    }
    if (m_ConnectionIconIndex == 2) {
        QFont font("Courier New", 10, QFont::Bold);
        font.setStyleHint(QFont::Monospace);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignBottom, ConnectionTimeText());
    }
}

// A click on a picture's place presses its button, also when it reaches the icon itself.
void TConnectionIcon::mousePressEvent(QMouseEvent* _Event) {
    if (_Event->button() != Qt::LeftButton || m_ConnectionIconIndex == 0) {
        return;
    }
    const QPoint point = _Event->position().toPoint();
    for (QToolButton* button : {m_Magnifier, m_Disconnect}) {
        if (button->geometry().contains(point)) {
            button->click();
        }
    }
}
