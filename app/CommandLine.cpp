#include "app/CommandLine.h"

#include "files/Folder.h"
#include "forms/MainWindow.h"
#include "platform/Application.h"

namespace app {

Command parseCommandLine(const std::vector<std::string>& arguments)
{
    Command command;
    bool options = true;
    for (const std::string& argument : arguments) {
        if (options && argument == "--") {
            options = false;
            continue;
        }
        // A lone "-" is a name like any other; no standard input is read.
        if (options && argument.size() > 1 && argument.front() == '-') {
            if (argument == "--help" || argument == "-h")
                return {Action::ShowHelp, {}, {}};
            if (argument == "--version")
                return {Action::ShowVersion, {}, {}};
            return {Action::Refuse, {}, "unknown option '" + argument + "'"};
        }
        if (argument.empty())
            return {Action::Refuse, {}, "an empty name is no file or folder"};
        if (!command.path.empty())
            return {Action::Refuse, {}, "one file or folder at a time, not '" + command.path + "' and '" + argument + "'"};
        command.path = argument;
    }
    return command;
}

std::string helpText()
{
    return "Usage: ondrel [FILE | FOLDER]\n"
           "Reads and writes the ID3v1 tags of the MP3 files in one folder.\n"
           "\n"
           "With a folder, the window starts with that folder selected and its MP3\n"
           "files listed. With a file, its folder is selected and listed, and the\n"
           "file's tag is shown on the first tab. Without either, the window starts\n"
           "on the folder last confirmed, with nothing listed.\n"
           "\n"
           "  -h, --help     show this help and end\n"
           "      --version  show the version and end\n"
           "\n"
           "The folder last confirmed is kept in $XDG_CONFIG_HOME/Korvex.conf\n"
           "(~/.config/Korvex.conf); opening a folder from the command line does not\n"
           "change it.\n";
}

std::string versionText()
{
    return "ondrel " ONDREL_VERSION "\n";
}

Place placeOf(const std::string& path, const std::string& workingFolder)
{
    std::string full = path;
    if (!full.starts_with('/'))
        full = (workingFolder.ends_with('/') ? workingFolder : workingFolder + "/") + path;
    if (files::isFolder(full))
        return {full, {}};
    const std::size_t slash = full.rfind('/');
    return {slash == 0 ? "/" : full.substr(0, slash), full.substr(slash + 1)};
}

void openPlace(MainWindow& window, const Place& place)
{
    platform::runGuarded([&] { window.openFolder(place.folder, place.file); });
}

} // namespace app
