#include "forms/LogoStrip.h"

#include "platform/Logo.h"

#include <QImage>

QPixmap logoStrip(const QSize& size)
{
    // The picture is the program's own bytes: nothing to decode at start.
    if (const std::uint32_t* pixels = preDrawnLogo(size.width(), size.height())) {
        const QImage picture(reinterpret_cast<const uchar*>(pixels), size.width(), size.height(),
                             qsizetype(size.width()) * 4, QImage::Format_RGB32);
        return QPixmap::fromImage(picture);
    }
    return platform::drawLogo(size);
}
