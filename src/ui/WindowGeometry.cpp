/*
 * Keeps a window's place from one run to the next and fits it to the screens connected now.
 * Restore takes the saved placement, passes its rectangle through WithinScreens with the available
 * areas, and sets the maximized state last; Save stores the unmaximized rectangle beside that
 * flag, so both come back.
 */
#include "ui/WindowGeometry.h"

#include "app/ConfigurationFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace WindowGeometry {

namespace {

qint64 Overlap(const QRect& _A, const QRect& _B) {
    // Widened to 64 bits before multiplying, so a large area cannot overflow int.
    const QRect common = _A.intersected(_B);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

QList<QRect> AvailableAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        areas << screen->availableGeometry();
    }
    return areas;
}

} // namespace

QRect WithinScreens(const QRect& _Saved, const QList<QRect>& _Available, const QSize& _Minimum) {
    if (_Available.isEmpty()) {
        return _Saved;
    }
    // max_element returns the first of equal areas, which settles the choice when every overlap is
    // 0.
    const QRect area = *std::ranges::max_element(_Available, [&](const QRect& _A, const QRect& _B) {
        return Overlap(_Saved, _A) < Overlap(_Saved, _B);
    });
    // The minimum is itself cut to the area, so the size never exceeds it and the clamps below get
    // a valid range. A saved width of 3000 on an area 1920 wide becomes 1920.
    const QSize size = _Saved.size().boundedTo(area.size()).expandedTo(_Minimum.boundedTo(area.size()));
    // With an area from 0, 1920 wide, and a window 800 wide, a saved left of 1500 becomes 1120.
    const int left = std::clamp(_Saved.left(), area.left(), area.left() + area.width() - size.width());
    const int top = std::clamp(_Saved.top(), area.top(), area.top() + area.height() - size.height());
    return {QPoint(left, top), size};
}

bool Restore(QWidget& _Window, const TConfigurationFile& _Configuration) {
    const std::optional<TWindowPlacement> placement = _Configuration.LoadWindowPlacement();
    if (!placement) {
        return false;
    }
    const QRect saved(placement->Left, placement->Top, placement->Width, placement->Height);
    _Window.setGeometry(WithinScreens(saved, AvailableAreas(), _Window.minimumSize()));
    if (placement->Maximized) {
        _Window.setWindowState(_Window.windowState() | Qt::WindowMaximized);
    }
    return true;
}

void Save(const QWidget& _Window, const TConfigurationFile& _Configuration) {
    const bool maximized = _Window.isMaximized() || _Window.isFullScreen();
    const QRect normal =
        maximized && _Window.normalGeometry().isValid() ? _Window.normalGeometry() : _Window.geometry();
    _Configuration.SaveWindowPlacement(
        {normal.left(), normal.top(), normal.width(), normal.height(), maximized});
}

} // namespace WindowGeometry
