#include "ui/KeyPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

// The key lying from the bow at the upper left to the bit at the lower right.
QPainterPath KeyOutline() {
    QPainterPath bow;
    bow.addEllipse(QPointF(0, 0), 15, 15);
    QPainterPath hole;
    hole.addEllipse(QPointF(-4, 0), 5, 5);
    QPainterPath shaft;
    shaft.addRect(QRectF(12, -4, 40, 8));
    QPainterPath bit;
    bit.addRect(QRectF(38, 4, 6, 9));
    bit.addRect(QRectF(47, 4, 5, 12));
    QPainterPath key = bow.united(shaft).united(bit).subtracted(hole);
    return key;
}

} // namespace

TKeyPicture::TKeyPicture(QWidget* _Parent) : QWidget(_Parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void TKeyPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The turned key spans about 58 x 61 units around (-1.5, 2.5); 70 units leave room for the shadow.
    const qreal scale = std::min(width(), height()) / 70.0;
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(scale, scale);
    painter.translate(1.5, -2.5);
    painter.rotate(40);
    painter.translate(-20, 0);

    const QPainterPath key = KeyOutline();
    painter.translate(2, 2);
    painter.fillPath(key, QColor(0, 0, 0, 60));
    painter.translate(-2, -2);

    QLinearGradient gold(QPointF(0, -15), QPointF(0, 15));
    gold.setColorAt(0, QColor(255, 236, 139));
    gold.setColorAt(0.5, QColor(230, 180, 40));
    gold.setColorAt(1, QColor(170, 120, 10));
    painter.setPen(QPen(QColor(110, 75, 0), 1.5));
    painter.setBrush(gold);
    painter.drawPath(key);
}
