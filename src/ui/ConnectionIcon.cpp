/*
 * Paints the link state and turns left clicks on its two small pictures into signals.
 * ConnectionIcon sets the state and starts or stops two timers: one steps the running light, the
 * other counts a relay link's seconds. Both timer handlers change only a number and ask for a
 * repaint, and paintEvent draws everything from those members.
 */
#include "ui/ConnectionIcon.h"

#include "ui/Pictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTime>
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

// The right and bottom edges are outside, so a 10 wide picture at x 46 takes x 46 to 55.
bool Inside(const QPoint& _Point, const QPoint& _TopLeft, const QSize& _Size) {
    return _Point.x() >= _TopLeft.x() && _Point.x() < _TopLeft.x() + _Size.width() &&
           _Point.y() >= _TopLeft.y() && _Point.y() < _TopLeft.y() + _Size.height();
}

} // namespace

TConnectionIcon::TConnectionIcon(QWidget* _Parent)
    : QWidget(_Parent), m_Magnifier(Pictures::Magnifier()), m_Disconnect(Pictures::Disconnect()) {
    setObjectName("imConState");
    setFixedSize(IconWidth, IconHeight);
    m_TimerConnectionIcon.setInterval(500);
    m_TimerConTime.setInterval(1000);
    connect(&m_TimerConnectionIcon, &QTimer::timeout, this, &TConnectionIcon::TimerConnectionIconTimer);
    connect(&m_TimerConTime, &QTimer::timeout, this, &TConnectionIcon::TimerConTimeTimer);
}

// Each call with a non-zero index restarts the time from 0, even for the index already shown. The
// light's step is not reset, so it goes on from where it stopped.
void TConnectionIcon::ConnectionIcon(int _Index) {
    if (_Index != 0) {
        m_TimerConnectionIcon.start();
        m_IconSetTime = QDateTime::currentDateTimeUtc();
        m_IconActTime = 0;
    } else {
        m_TimerConnectionIcon.stop();
    }
    m_ConnectionIconIndex = _Index;
    // Only a relay link counts the time; for USB it stays at 0.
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
    painter.drawPixmap(MagnifierPosition, m_Magnifier);
    painter.drawPixmap(DisconnectPosition, m_Disconnect);
    // Steps 7 to 11 run backwards: 7 lights entry 5 and 11 lights entry 1. Steps 3 and 9 both give
    // entry 3, the one without a dot, so nothing is lit.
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

void TConnectionIcon::mousePressEvent(QMouseEvent* _Event) {
    // With index 0 paintEvent draws neither picture, so there is nothing to hit.
    if (_Event->button() != Qt::LeftButton || m_ConnectionIconIndex == 0) {
        return;
    }
    const QPoint point = _Event->position().toPoint();
    // Mouse positions are in logical pixels, so the pixmap's size must be too, whatever its device
    // pixel ratio.
    if (Inside(point, MagnifierPosition, m_Magnifier.deviceIndependentSize().toSize())) {
        emit MagnifierClicked();
    } else if (Inside(point, DisconnectPosition, m_Disconnect.deviceIndependentSize().toSize())) {
        emit DisconnectClicked();
    }
}
