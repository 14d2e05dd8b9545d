#include "ui/Pictures.h"

#include <QColor>

namespace {

QPixmap Blank(int _Width, int _Height) {
    QPixmap pixmap(_Width, _Height);
    pixmap.fill(QColor(236, 233, 216));
    return pixmap;
}

} // namespace

namespace Pictures {

QPixmap Banner(int _Width, int _Height) {
    return Blank(_Width, _Height);
}

QPixmap StartPicture(int _Width, int _Height) {
    return Blank(_Width, _Height);
}

QPixmap ConnectionPicture(int) {
    return Blank(172, 66);
}

QPixmap Magnifier() {
    return Blank(24, 24);
}

QPixmap Disconnect() {
    return Blank(24, 24);
}

QPixmap Clock() {
    return Blank(16, 16);
}

QPixmap Stop() {
    return Blank(64, 64);
}

QPixmap Help() {
    return Blank(24, 24);
}

QPixmap USB() {
    return Blank(71, 64);
}

QPixmap Modem() {
    return Blank(81, 81);
}

} // namespace Pictures
