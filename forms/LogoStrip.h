#pragma once

#include <QPixmap>
#include <QSize>

#include <cstdint>

// The logo as the window and the About box show it. The sizes they use are
// drawn at build time by the code that would draw them here
// (forms/make_logo.cpp), so a start turns no letters into paths; any other
// size is drawn when asked for. The pixels are the same either way.
QPixmap logoStrip(const QSize& size);

// The pixels drawn at build time for a size, row by row, each 0xffRRGGBB;
// null for a size that was not. Defined in the source make_logo writes.
const std::uint32_t* preDrawnLogo(int width, int height);
