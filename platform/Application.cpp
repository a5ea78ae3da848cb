/*
 * Sets up the font and turns exceptions that escape event handling into error boxes. notify() and
 * the guarded handlers both end in showException(), which finds out what was thrown and builds the
 * text.
 */
#include "platform/Application.h"

#include "platform/MessageBox.h"

#include <QFont>

namespace platform {

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // The forms were designed in an 8-point sans serif, 11 pixels high; the
    // fixed geometry of every control assumes that size.
    QFont font(QStringLiteral("DejaVu Sans"));
    // Set in pixels, not points, so the screen's resolution does not change the size.
    font.setPixelSize(11);
    setFont(font);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showException();
    }
    // An event whose handler threw is reported to Qt as not handled.
    return false;
}

QString Application::title()
{
    return QStringLiteral("Korvex v1.0");
}

QString exceptionText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void showException(const std::exception& error)
{
    showErrorBox(QApplication::activeWindow(), Application::title(), exceptionText(QString::fromUtf8(error.what())));
}

void showException()
{
    try {
        // Throws the caught exception again to sort it by type. With no exception being handled,
        // this would end the program.
        throw;
    } catch (const std::exception& error) {
        showException(error);
    } catch (...) {
        showErrorBox(QApplication::activeWindow(), Application::title(), exceptionText(QStringLiteral("Unknown error")));
    }
}

} // namespace platform
