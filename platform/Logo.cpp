/*
 * Draws the program's name and icon from font outlines at run time, so no image file is needed.
 * The logo and the icon share one sequence: a blue gradient ground first, then the letters on top
 * of it. The window icon wraps that drawing in an icon engine that renders a set of sizes on first
 * use and forwards later requests to the result.
 */
#include "platform/Logo.h"

#include <QFont>
#include <QIconEngine>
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
    // The text is laid out with its baseline at the origin, then moved so that its outline's own
    // box, not the font's line height, sits in the middle of the area.
    QPainterPath letters;
    letters.addText(0, 0, logoFont(qRound(pixelSize)), text);
    const QRectF bounds = letters.boundingRect();
    letters.translate(area.center() - bounds.center());

    // The gradient takes its ends from the letters after the move, so yellow starts at their top
    // edge and orange ends at their bottom edge.
    QLinearGradient fire(letters.boundingRect().topLeft(), letters.boundingRect().bottomLeft());
    fire.setColorAt(0.0, kYellow);
    fire.setColorAt(1.0, kOrange);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline grows with the letters: a logo 100 pixels high gives letters of size 72 and a
    // pen 4 pixels wide.
    painter.setPen(QPen(QColor(0, 0, 0, 160), pixelSize / 18.0));
    painter.setBrush(fire);
    painter.drawPath(letters);
}

} // namespace

QFont logoFont(int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setItalic(true);
    font.setPixelSize(pixelSize);
    return font;
}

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
    // A new QImage holds undefined pixels, so the corners outside the tile must be cleared first.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0, 0, side, side), side * 0.18, side * 0.18);
    // The clip must be set before painting, since the ground fills the whole square.
    painter.setClipPath(tile);
    paintGround(painter, QRectF(0, 0, side, side));
    paintLetters(painter, QRectF(0, 0, side, side), QStringLiteral("O"), side * 0.8);
    return picture;
}

namespace {

// The icon in every size, drawn the first time anyone asks for it rather
// than when it is set: drawing its letters as paths costs as much as
// building the whole window, and a platform that shows no icon never asks.
// What it hands out is exactly what the full set of pixmaps would give.
class DrawnOnDemand : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        drawn().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return drawn().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return drawn().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return drawn().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return drawn().availableSizes(mode, state);
    }
    // Answered without calling drawn(), because a mere check for an icon would otherwise draw
    // every size.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("ondrel-drawn"); }
    QIconEngine* clone() const override { return new DrawnOnDemand(*this); }

private:
    const QIcon& drawn()
    {
        // The icon stays null until its first pixmap is added, so the loop runs once for this
        // engine.
        if (icon_.isNull()) {
            for (const int side : {16, 24, 32, 48, 64, 128, 256})
                icon_.addPixmap(QPixmap::fromImage(drawIcon(side)));
        }
        return icon_;
    }

    QIcon icon_;
};

} // namespace

// QIcon takes ownership of the engine and deletes it.
QIcon programIcon() { return QIcon(new DrawnOnDemand); }

} // namespace platform
