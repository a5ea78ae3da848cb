/*
 * Shows key presses inside a form to one handler before the receiving control gets them. The
 * constructor hangs this object as event filter on the form and its widget tree, and the filter
 * extends itself to child widgets added later. Each path returns false, so no event is held back.
 */
#include "platform/KeyPreview.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QWidget>

namespace platform {

KeyPreview::KeyPreview(QWidget* form, Handler handler)
    : QObject(form)
    , form_(form)
    , handler_(std::move(handler))
{
    watch(form_);
}

void KeyPreview::watch(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* child : object->children()) {
        if (child->isWidgetType())
            watch(child);
    }
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType())
            watch(child);
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        // A later key press may reuse this one's address, so the remembered pointer is dropped
        // here.
        lastKey_ = nullptr;
        return false;
    }
    // A key the focused control leaves alone travels on to its parents as
    // the same event; only its first receiver previews it.
    auto* widget = static_cast<QWidget*>(watched);
    if (event == lastKey_ && lastReceiver_ && widget->isAncestorOf(lastReceiver_))
        return false;
    lastKey_ = event;
    lastReceiver_ = widget;

    const auto* key = static_cast<QKeyEvent*>(event);
    char16_t code = 0;
    if (key->key() == Qt::Key_Escape)
        code = 27;
    else if (!key->text().isEmpty())
        code = key->text().front().unicode();
    // Keys without text, such as the arrows, leave the code at 0 and skip the handler.
    if (code != 0)
        handler_(code);
    return false;
}

} // namespace platform
