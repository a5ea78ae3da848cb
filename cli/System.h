#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the command line needs of the system, one implementation for each
// (Posix.cpp, Windows.cpp).
namespace cli::system {

// The arguments after the program's name, as the core takes them. On
// Windows they are read in UTF-16 and given as UTF-8, and the output is
// set to UTF-8 bytes, whatever the system's code page.
std::vector<std::string> commandLine(int argc, char** argv);

// The encoding of the locale set with setlocale(LC_ALL, "").
std::string localeEncoding();

// Converts all of `text` between two encodings named as iconv names them;
// with a replacement, a character that cannot be converted becomes it,
// without one the conversion fails.
std::optional<std::string> convert(const std::string& from, const std::string& to, std::string_view text,
                                   const char* replacement);

// The folder as an absolute path without links; nothing, with errno set,
// when it cannot be resolved.
std::optional<std::string> resolvedFolder(const std::string& folder);

// What a path names, in one look: a folder (or a link to one), anything
// else (a link that leads nowhere included), or nothing, with errno set.
enum class Entry { Folder, Other, Missing };
Entry entryOf(const std::string& path);

// Whether the path is a symbolic link (on Windows: any reparse point).
bool isLink(const std::string& path);

// Whether names read one a line may end in CR LF: on Windows, where cmd's
// `dir /b` and most programs end their lines so, one CR in front of the LF
// is no part of the name. On Linux a CR is a byte of a name like any other.
bool linesMayEndInCrLf();

// While an object of this class lives, an interrupt (SIGINT or SIGTERM;
// on Windows the console's Ctrl+C or Ctrl+Break) does not end the program:
// it is noted, for a run to stop at its next file and end as it would,
// its summary written and its journal closed. The first interrupt is
// caught only: a second one ends the program at once, as always (what it
// changed can still be undone).
class StopOnInterrupt {
public:
    StopOnInterrupt();
    ~StopOnInterrupt();
    StopOnInterrupt(const StopOnInterrupt&) = delete;
    StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;

    // The exit status of the interrupt that came, as a shell gives a
    // program it ended (130 for SIGINT and Ctrl+C, 143 for SIGTERM); 0
    // while none came.
    static int exitStatus();
};

} // namespace cli::system
