#include "forms/MainWindow.h"
#include "forms/Startup.h"
#include "platform/Application.h"
#include "platform/Logo.h"

// Takes no notice of the command line or the environment, and answers 0 in
// every case: a failure of the start-up itself is shown like any other.
int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    app.setWindowIcon(platform::programIcon());
    // Lets the desktop match the window to the installed menu entry.
    app.setDesktopFileName(QStringLiteral("ondrel"));
    try {
        const std::unique_ptr<TMainForm> forms = createForms();
        forms->show();
        platform::Application::exec();
    } catch (...) {
        platform::showException();
    }
    return 0;
}
