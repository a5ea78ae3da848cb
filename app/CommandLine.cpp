/*
 * Turns the program's arguments into a command, and a path into the folder and file the window
 * opens. Parsing only reads the strings; the disk is first asked when a path is split into a
 * place. Opening a place then lists the folder before it looks for trouble with the file, so a bad
 * file name still leaves the user in its folder. Failures on the way are shown in boxes and do not
 * reach the caller.
 */
#include "app/CommandLine.h"

#include "files/Folder.h"
#include "forms/MainWindow.h"
#include "browse/Listing.h"
#include "files/FileRename.h"
#include "files/Paths.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"

namespace app {

Command parseCommandLine(const std::vector<std::string>& arguments)
{
    Command command;
    bool options = true;
    for (const std::string& argument : arguments) {
        // Only the first "--" is dropped: with "-- --" the second one becomes the path.
        if (options && argument == "--") {
            options = false;
            continue;
        }
        // A lone "-" is a name like any other; no standard input is read.
        if (options && argument.size() > 1 && argument.front() == '-') {
            // Returning here drops a name already read, so "a.mp3 --help" shows the help, while
            // "a.mp3 b.mp3 --help" is refused at the second name.
            if (argument == "--help" || argument == "-h")
                return {Action::ShowHelp, {}, {}};
            if (argument == "--version" || argument == "-V")
                return {Action::ShowVersion, {}, {}};
            return {Action::Refuse, {}, "unknown option '" + argument + "'"};
        }
        if (argument.empty())
            return {Action::Refuse, {}, "an empty name is no file or folder"};
        // An empty path means that no name was read yet, which holds only because empty arguments
        // are refused above.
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
           "  -V, --version  show the version and end\n"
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
    // A slash is always found, since the path starts with one or had one joined in. "/m/a.mp3"
    // gives "/m" and "a.mp3"; for "/a.mp3" the slash is at 0, and the folder must be "/" rather
    // than empty.
    const std::size_t slash = full.rfind('/');
    return {slash == 0 ? "/" : full.substr(0, slash), full.substr(slash + 1)};
}

void openPlace(MainWindow& window, const Place& place)
{
    // The window owns the box: shown while the window is still coming up,
    // an unowned box may be left without the focus, deaf to Return.
    const auto show = [&window](const QString& text) {
        platform::showErrorBox(&window, platform::Application::title(), platform::exceptionText(text));
    };
    try {
        window.openFolder(place.folder, place.file);
    } catch (const std::exception& error) {
        show(QString::fromUtf8(error.what()));
        return;
    } catch (...) {
        show(QStringLiteral("Unknown error"));
        return;
    }
    // Asked only after the folder opened, because both messages say that it is listed.
    if (const std::string problem = fileProblem(place); !problem.empty())
        show(platform::fromFileName(problem));
}

std::string fileProblem(const Place& place)
{
    if (place.file.empty())
        return {};
    const std::string path = files::pathInFolder(place.folder, place.file);
    // Existence comes first, so a missing "notes.txt" is reported as not found, not as the wrong
    // kind.
    if (!files::nameExists(path))
        return "The file " + path + " was not found; its folder is listed";
    if (!browse::isMp3Name(place.file))
        return "The file " + path + " is not an MP3 file; its folder is listed";
    return {};
}

} // namespace app
