/*
 * Keeps a picture in an image that outlives the paint events: drawing goes into the canvas, Flush
 * asks for a repaint, and paintEvent copies the image to the widget.
 */
#include "ui/DrawingSurface.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

TDrawingSurface::TDrawingSurface(int _Width, int _Height, QWidget* _Parent) : QWidget(_Parent) {
    const qreal ratio = qApp->devicePixelRatio();
    m_Canvas = QImage(qRound(_Width * ratio), qRound(_Height * ratio), QImage::Format_ARGB32_Premultiplied);
    m_Canvas.setDevicePixelRatio(ratio);
    m_Canvas.fill(Qt::white);
    setFixedSize(_Width, _Height);
    // The image covers the whole fixed size, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDrawingSurface::Flush() {
    update();
}

void TDrawingSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_Canvas);
}

void TDrawingSurface::mousePressEvent(QMouseEvent* _Event) {
    emit Pressed(_Event->position().toPoint(), _Event->button());
}
