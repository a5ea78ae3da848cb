#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace platform {

// Shows a modal box with the error icon and one OK button.
void showErrorBox(QWidget* owner, const QString& caption, const QString& text);

// The same with the warning icon, for what the user should know before
// going on; tests record it through the same handler.
void showWarningBox(QWidget* owner, const QString& caption, const QString& text);

// Tests put a recorder here instead of a modal box that waits for a person;
// the previous handler is returned so it can be put back. An empty handler
// restores the real box.
using ErrorBoxHandler = std::function<void(const QString& caption, const QString& text)>;
ErrorBoxHandler setErrorBoxHandler(ErrorBoxHandler handler);

} // namespace platform
