#include "forms/KeyWatch.h"

#include "platform/Application.h"

#include <QKeyEvent>

#include <utility>

KeyWatch::KeyWatch(QObject* watched, Handler down, Handler up)
    : QObject(watched)
    , down_(std::move(down))
    , up_(std::move(up))
{
    watched->installEventFilter(this);
}

bool KeyWatch::eventFilter(QObject*, QEvent* event)
{
    // A key that went down here and comes up after the focus left is
    // not this control's either.
    if (event->type() == QEvent::FocusOut)
        pressed_.clear();
    const bool down = event->type() == QEvent::KeyPress;
    if (!down && event->type() != QEvent::KeyRelease)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (down)
        pressed_.insert(key);
    else if (!pressed_.remove(key))
        return false;
    if (const Handler& handler = down ? down_ : up_)
        platform::runGuarded([&] { handler(key); });
    return false;
}
