#pragma once

#include <QList>
#include <QRect>

class QWidget;
class TConfigurationFile;

// The main window's place between runs: saved when it closes, put back when it opens, within the
// screens there are now.
namespace WindowGeometry {

// The saved rectangle moved and, when it must, shrunk to lie whole on one of the screens' available
// areas: the one it overlaps most, the first when it overlaps none. Never smaller than _Minimum.
QRect WithinScreens(const QRect& _Saved, const QList<QRect>& _Available, const QSize& _Minimum = {});

// Puts the window where the configuration says; false (and the window as it is) without a saved place.
bool Restore(QWidget& _Window, const TConfigurationFile& _Configuration);
void Save(const QWidget& _Window, const TConfigurationFile& _Configuration);

} // namespace WindowGeometry
