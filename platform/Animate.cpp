/*
 * Plays a short loop drawn from plain shapes. setActive() starts or stops the timer, each tick
 * moves the frame number on and asks for a repaint, and paintEvent() hands that number to
 * paintFindComputer(), which depends on nothing but the painter and the frame.
 */
#include "platform/Animate.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>

#include <cmath>

namespace platform {

Animate::Animate(QWidget* parent)
    : QWidget(parent)
{
    // The shapes use absolute coordinates and are not scaled. In the rightmost frame the handle
    // ends at x = 48, the widget's edge.
    setFixedSize(48, 45);
    // Qt fills the background before each paint, which wipes the last frame; the half-transparent
    // lens would otherwise build up over it.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void Animate::setActive(bool active)
{
    // Asking for the state already held changes nothing, so a second start does not throw a
    // running loop back to frame 1.
    if (active == timer_.isActive())
        return;
    if (active) {
        frame_ = 1;
        update();
        timer_.start(kFrameMs, Qt::CoarseTimer, this);
    } else {
        timer_.stop();
    }
}

void Animate::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timer_.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // Frames count from 1: 7 gives 7 % 8 + 1 = 8, and 8 gives 8 % 8 + 1 = 1.
    frame_ = frame_ % kStopFrame + 1;
    update();
}

void Animate::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFindComputer(painter, frame_);
}

namespace {

const QColor kCase(0xd8, 0xd4, 0xc8);
const QColor kCaseShade(0x8c, 0x88, 0x7c);
const QColor kScreen(0x10, 0x50, 0x80);
const QColor kScreenLit(0x58, 0xa8, 0xd8);
const QColor kOutline(0x30, 0x30, 0x30);
const QColor kHandle(0x6a, 0x3e, 0x1c);

void paintComputer(QPainter& p)
{
    p.setPen(QPen(kOutline, 1));
    // Monitor, with a lit line of text on its screen.
    p.setBrush(kCase);
    // The .5 puts a one-pixel outline on the middle of a pixel; on whole coordinates antialiasing
    // would smear it over two.
    p.drawRoundedRect(QRectF(9.5, 5.5, 26, 21), 2, 2);
    p.setBrush(kScreen);
    p.drawRect(QRectF(12.5, 8.5, 20, 14));
    p.setPen(QPen(kScreenLit, 1));
    p.drawLine(QPointF(15, 12), QPointF(27, 12));
    p.drawLine(QPointF(15, 15), QPointF(23, 15));
    p.drawLine(QPointF(15, 18), QPointF(29, 18));
    // Stand and the desktop case below it.
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kCaseShade);
    p.drawRect(QRectF(19.5, 26.5, 6, 3));
    p.setBrush(kCase);
    p.drawRect(QRectF(6.5, 29.5, 33, 8));
    p.setPen(QPen(kCaseShade, 1));
    p.drawLine(QPointF(9, 33.5), QPointF(20, 33.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0xc0, 0x30));
    p.drawRect(QRectF(34, 32, 3, 2));
}

void paintMagnifier(QPainter& p, int frame)
{
    // The lens sweeps left to right and back along a flat arc, so the loop
    // of 8 frames has no jump at its end.
    static constexpr double kX[8] = {10, 17, 24, 31, 38, 31, 24, 17};
    // The frame must be at least 1, as 0 would index the table at -1. Larger numbers wrap: 9 is
    // drawn as 1.
    const double x = kX[(frame - 1) % 8];
    // Half a sine wave over the sweep: y is 17 at both ends (x = 10 and 38) and 13 in the middle
    // (x = 24).
    const double y = 17 - 4 * std::sin((x - 10) / 28 * 3.14159265);
    constexpr double kRadius = 7;

    // Drawn before the lens, so that the rim covers the handle's inner end, which lies about 7.07
    // from the centre, just at the radius.
    p.setPen(QPen(kHandle, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x + 5, y + 5), QPointF(x + 10, y + 11));

    QPainterPath lens;
    lens.addEllipse(QPointF(x, y), kRadius, kRadius);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe8, 0xf4, 0xff, 110));
    p.drawPath(lens);
    p.setPen(QPen(QColor(0xff, 0xff, 0xff, 200), 1.2));
    // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock: this glint
    // runs from 100 to 160 degrees, at the upper left.
    p.drawArc(QRectF(x - 4.5, y - 4.5, 9, 9), 100 * 16, 60 * 16);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kOutline, 1.6));
    p.drawEllipse(QPointF(x, y), kRadius, kRadius);
}

} // namespace

void paintFindComputer(QPainter& painter, int frame)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintComputer(painter);
    paintMagnifier(painter, frame);
    painter.restore();
}

} // namespace platform
