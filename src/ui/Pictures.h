#pragma once

#include <QColor>
#include <QPixmap>

// The program's own pictures, drawn in code at the screen's device pixel ratio so that they are sharp at
// any scale. Sizes are in logical pixels.
namespace Pictures {
QPixmap Banner(int _Width, int _Height);
QPixmap StartPicture(int _Width, int _Height);
// The connection icon's picture: 0 no connection, 1 USB, 2 relay (172 x 66). Pictures 1 and 2 carry the
// animation's dots at x = 44, 53, 62, 110, 120, 128, y = 34, each a blob surrounded by
// ConnectionBackground, so that a fill bounded by that colour recolours one dot.
QPixmap ConnectionPicture(int _Index);
QColor ConnectionBackground();
QPixmap Magnifier();      // 20 x 20
QPixmap Disconnect();     // 20 x 20
QPixmap Clock();          // 16 x 16
QPixmap Stop();           // 64 x 64, transparent around the sign
QPixmap Help();           // 24 x 24
QPixmap Cancel();         // 24 x 24, a cross
QPixmap ReadFromModule(); // 24 x 24, the module with an arrow down
QPixmap USB();            // 71 x 64
QPixmap Modem();          // 81 x 81
// The connection dialog's background scene: the computer on the left, the module on the right (530 x 229).
QPixmap ConnectionScene();
} // namespace Pictures
