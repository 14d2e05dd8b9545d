#pragma once

#include <QPixmap>

// The program's own pictures, drawn in code at the screen's device pixel ratio so that they are sharp at
// any scale. Sizes are in logical pixels.
namespace Pictures {
QPixmap Banner(int _Width, int _Height);
QPixmap StartPicture(int _Width, int _Height);
// The connection icon's picture: 0 no connection, 1 USB, 2 relay (172 x 66).
QPixmap ConnectionPicture(int _Index);
QPixmap Magnifier();
QPixmap Disconnect();
QPixmap Clock();
QPixmap Stop();
QPixmap Help();
QPixmap USB();   // 71 x 64
QPixmap Modem(); // 81 x 81
} // namespace Pictures
