#pragma once

#include <string>
#include <vector>

class MainWindow;

// What the command line asks of the program. The window takes at most one
// file or folder; --help and --version answer on standard output and need
// no display.
namespace app {

enum class Action { OpenWindow, ShowHelp, ShowVersion, Refuse };

struct Command {
    Action action = Action::OpenWindow;
    // OpenWindow: the file or folder named, as given; empty for none.
    std::string path;
    // Refuse: what was wrong, in one line.
    std::string problem;
};

// Reads the arguments after the program's name, left to right: the first
// option that answers or is unknown decides; "--" ends the options, so a
// file whose name starts with "-" can be named after it.
Command parseCommandLine(const std::vector<std::string>& arguments);

std::string helpText();
// "ondrel " and the project's version.
std::string versionText();

// The folder to select and the file of it to show. A folder (or a link to
// one) is selected itself; anything else, even a name that does not exist,
// is taken for a file and its folder is selected. A relative path is taken
// from `workingFolder`.
struct Place {
    std::string folder;
    std::string file;
};
Place placeOf(const std::string& path, const std::string& workingFolder);

// Selects the place's folder in the window, lists it and shows its file on
// tab 1. A folder that cannot be entered is reported as any failure at
// start-up is, and the window stays on the folder it had; a file that is
// not there, or that the list does not hold, is reported too.
void openPlace(MainWindow& window, const Place& place);

// Why the place's file cannot be shown (an English sentence), or nothing.
std::string fileProblem(const Place& place);

} // namespace app
