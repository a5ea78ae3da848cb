#include "platform/Logo.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace platform {

namespace {

const QColor kDeepBlue(0x06, 0x0c, 0x3a);
const QColor kBlue(0x14, 0x2a, 0x7a);
const QColor kOrange(0xf2, 0x6a, 0x0c);
const QColor kYellow(0xff, 0xe4, 0x3a);

void paintGround(QPainter& painter, const QRectF& area)
{
    QLinearGradient ground(area.topLeft(), area.bottomLeft());
    ground.setColorAt(0.0, kBlue);
    ground.setColorAt(1.0, kDeepBlue);
    painter.fillRect(area, ground);
}

void paintLetters(QPainter& painter, const QRectF& area, const QString& text, qreal pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setItalic(true);
    font.setPixelSize(qRound(pixelSize));
    QPainterPath letters;
    letters.addText(0, 0, font, text);
    const QRectF bounds = letters.boundingRect();
    letters.translate(area.center() - bounds.center());

    QLinearGradient fire(letters.boundingRect().topLeft(), letters.boundingRect().bottomLeft());
    fire.setColorAt(0.0, kYellow);
    fire.setColorAt(1.0, kOrange);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 160), pixelSize / 18.0));
    painter.setBrush(fire);
    painter.drawPath(letters);
}

} // namespace

QPixmap drawLogo(const QSize& size)
{
    QPixmap logo(size);
    QPainter painter(&logo);
    const QRectF area(QPointF(0, 0), QSizeF(size));
    paintGround(painter, area);
    paintLetters(painter, area, QStringLiteral("Ondrel"), size.height() * 0.72);
    return logo;
}

QImage drawIcon(int side)
{
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0, 0, side, side), side * 0.18, side * 0.18);
    painter.setClipPath(tile);
    paintGround(painter, QRectF(0, 0, side, side));
    paintLetters(painter, QRectF(0, 0, side, side), QStringLiteral("O"), side * 0.8);
    return picture;
}

QIcon programIcon()
{
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(drawIcon(side)));
    return icon;
}

} // namespace platform
