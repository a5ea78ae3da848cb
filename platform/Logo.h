#pragma once

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace platform {

// The program's name in large orange-to-yellow italic letters on dark blue,
// drawn to the given size; the letters scale with the height.
QPixmap drawLogo(const QSize& size);

// The program's icon: the initial of the logo on the same ground, a square
// of the given side with rounded corners.
QImage drawIcon(int side);

// The face the logo's and the icon's letters are drawn in: DejaVu Sans, bold
// and oblique, at the given size in pixels.
QFont logoFont(int pixelSize);

// The window icon, made of drawIcon in the usual sizes when first shown.
QIcon programIcon();

} // namespace platform
