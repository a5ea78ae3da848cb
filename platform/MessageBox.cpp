/*
 * Shows error and warning messages, either in a modal box or through a replaceable handler. Both
 * functions check the same slot first; when it is filled, no box is built and the owner goes
 * unused.
 */
#include "platform/MessageBox.h"

#include <QMessageBox>

namespace platform {

namespace {
ErrorBoxHandler& handlerSlot()
{
    // Built on first use, so it is ready whenever a caller asks.
    static ErrorBoxHandler handler;
    return handler;
}
} // namespace

void showErrorBox(QWidget* owner, const QString& caption, const QString& text)
{
    if (const auto& handler = handlerSlot()) {
        handler(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
    box.exec();
}

void showWarningBox(QWidget* owner, const QString& caption, const QString& text)
{
    if (const auto& handler = handlerSlot()) {
        handler(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, owner);
    box.exec();
}

ErrorBoxHandler setErrorBoxHandler(ErrorBoxHandler handler)
{
    return std::exchange(handlerSlot(), std::move(handler));
}

} // namespace platform
