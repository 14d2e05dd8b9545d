/*
 * Paints either the image it was given, stretched to the widget without keeping proportions, or a
 * cached built-in drawing.
 */
#include "ui/PicturePanel.h"

#include <QPainter>
#include <utility>

TPicturePanel::TPicturePanel(const char* _Name, TDrawing _BuiltIn, QWidget* _Parent)
    : QWidget(_Parent), m_BuiltIn(std::move(_BuiltIn)) {
    setObjectName(_Name);
}

void TPicturePanel::SetImage(const QImage& _Image) {
    m_Image = _Image;
    update();
}

void TPicturePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!m_Image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), m_Image);
        return;
    }
    // Compared in logical pixels, since on a scaled screen the pixmap has more device pixels than
    // the widget's size says.
    if (m_Drawn.isNull() || m_Drawn.deviceIndependentSize().toSize() != size()) {
        m_Drawn = m_BuiltIn(width(), height());
    }
    painter.drawPixmap(0, 0, m_Drawn);
}
