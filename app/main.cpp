#include "app/CommandLine.h"
#include "files/Folder.h"
#include "forms/MainWindow.h"
#include "forms/Startup.h"
#include "platform/Application.h"
#include "platform/Logo.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

// Prints the answer of --help or --version; false for any other command.
bool answered(const app::Command& command)
{
    if (command.action == app::Action::ShowHelp)
        std::fputs(app::helpText().c_str(), stdout);
    else if (command.action == app::Action::ShowVersion)
        std::fputs(app::versionText().c_str(), stdout);
    else
        return false;
    std::fflush(stdout);
    return true;
}

} // namespace

// The window answers 0 in every case: a failure of the start-up itself is
// shown like any other. Only a command line the program cannot take ends it
// at once, with 2.
int main(int argc, char** argv)
{
    // --help and --version answer before the toolkit starts, so they need no
    // display. The toolkit then takes its own options (-platform, -style and
    // the like) out of the list, and what it leaves is read again.
    if (answered(app::parseCommandLine(arguments(argc, argv))))
        return 0;
    // A relative path names a file from where the program was started; the
    // folder dialog moves the working directory to the folder last confirmed.
    const std::string startFolder = files::workingFolder();
    platform::Application app(argc, argv);
    const app::Command command = app::parseCommandLine(arguments(argc, argv));
    if (answered(command))
        return 0;
    if (command.action == app::Action::Refuse) {
        std::fprintf(stderr, "ondrel: %s\nTry 'ondrel --help'.\n", command.problem.c_str());
        return 2;
    }

    app.setWindowIcon(platform::programIcon());
    // Lets the desktop match the window to the installed menu entry.
    app.setDesktopFileName(QStringLiteral("ondrel"));
    try {
        const std::unique_ptr<MainWindow> forms = createForms();
        forms->show();
        if (!command.path.empty())
            app::openPlace(*forms, app::placeOf(command.path, startFolder));
        platform::Application::exec();
    } catch (...) {
        platform::showException();
    }
    return 0;
}
