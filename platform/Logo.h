#pragma once

#include <QIcon>
#include <QPixmap>

namespace platform {

// The program's name in large orange-to-yellow italic letters on dark blue,
// drawn to the given size; the letters scale with the height.
QPixmap drawLogo(const QSize& size);

// The window icon: the initial of the logo on the same ground.
QIcon programIcon();

} // namespace platform
