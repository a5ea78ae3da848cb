#pragma once

#include <QApplication>

#include <exception>
#include <utility>

namespace platform {

// The application object. A handler that throws does not end the program:
// notify() catches what escapes an event handler and shows its message in
// the error box captioned with the application title, then event handling
// goes on.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The title of the application's own error boxes.
    static QString title();
};

// The text an exception is shown with: its message, with a period added
// when the last character sorts after "." (so "...'" and "...!" stay as they
// are, "...found" becomes "...found.").
QString exceptionText(const QString& message);

// Shows the exception as the application's default handler does. For code
// outside an event handler that must go on after a failure (start-up).
// Call only inside a catch block: shows what was caught.
void showException(const std::exception& error);
void showException();

// A handler for connect() that shows what it throws as the default handler
// does, before the exception can cross the toolkit's own code. Qt Widgets is
// built without exception support: unwinding through it skips its clean-ups
// (a button left pressed, events leaked), so notify() is only the backstop.
template <typename Handler>
void runGuarded(Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        showException();
    }
}

template <typename Handler>
auto guarded(Handler handler)
{
    return [handler = std::move(handler)] { runGuarded(handler); };
}

} // namespace platform
