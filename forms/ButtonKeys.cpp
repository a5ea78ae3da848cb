#include "forms/ButtonKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>

ReturnPressesButtons::ReturnPressesButtons(QWidget* window)
    : QObject(window)
    , window_(window)
{
    // The application's filter sees the keys of buttons made later too.
    QCoreApplication::instance()->installEventFilter(this);
}

bool ReturnPressesButtons::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // The keypad's Enter carries a modifier of its own; any other makes a
    // different command.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
        return false;
    // Keys reach a button only while it has the focus.
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button || button->window() != window_ || !button->isEnabled() || button->autoDefault() || button->isDefault())
        return false;
    button->click();
    return true;
}
