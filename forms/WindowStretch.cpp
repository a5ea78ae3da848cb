/*
 * Moves and widens registered controls as their area grows. Each resize of the area, seen through
 * an event filter, computes every place anew from the designed geometry, so rounding never adds up
 * over many resizes.
 */
#include "forms/WindowStretch.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace {

int share(WindowStretch::Share share, int growth)
{
    switch (share) {
    case WindowStretch::Share::None: return 0;
    case WindowStretch::Share::Whole: return growth;
    case WindowStretch::Share::Upper: return growth / 2;
    // The lower part takes the odd pixel, so both halves add up to the growth: 7 gives 3 above and
    // 4 below.
    case WindowStretch::Share::Lower: return growth - growth / 2;
    }
    return 0;
}

} // namespace

WindowStretch::WindowStretch(QWidget& area, QSize designed)
    : QObject(&area)
    , area_(area)
    , designed_(designed)
{
    area.installEventFilter(this);
}

void WindowStretch::add(const char* name, Anchor anchor)
{
    // The geometry at this moment counts as the designed one, so controls are added before
    // anything has moved them.
    if (auto* control = area_.findChild<QWidget*>(QLatin1String(name)))
        controls_.push_back({control, control->geometry(), anchor});
}

bool WindowStretch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &area_ && event->type() == QEvent::Resize)
        place();
    // The event is only watched, and goes on to the area as usual.
    return false;
}

void WindowStretch::place() const
{
    // A window made smaller than designed (a screen too small for it) keeps
    // the designed places; its edges are cut off instead of its controls
    // pushed over each other.
    const int wider = std::max(0, area_.width() - designed_.width());
    const int taller = std::max(0, area_.height() - designed_.height());
    for (const Placed& placed : controls_) {
        // The pointer turns null when its control is destroyed.
        if (!placed.control)
            continue;
        const QRect& at = placed.designed;
        const Anchor& a = placed.anchor;
        placed.control->setGeometry(at.x() + share(a.left, wider), at.y() + share(a.top, taller),
                                    at.width() + share(a.width, wider), at.height() + share(a.height, taller));
    }
}
