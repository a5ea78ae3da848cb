#pragma once

#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

// The files and folders a command line names, as the folders the core works
// on: each folder is one run with its own journal, and one list.
namespace cli {

struct Target {
    // The folder as an absolute path without links: the journal knows a
    // folder by that text, whichever way it was named.
    std::string folder;
    // The MP3 names to work on, in order: the whole folder in the window's
    // order, or the files named in the order given.
    std::vector<std::string> names;
    // The path of each name as the user named it, for lines that show paths.
    std::vector<std::string> shown;
    bool whole = false; // the folder was named, not files of it
};

struct TargetRequest {
    std::vector<std::string> operands; // files, folders and "-"; none is "."
    bool recursive = false;
    bool nulNames = false;
    std::istream* in = nullptr; // where "-" reads names from
    // In front of the reason a folder cannot be found: list says it cannot
    // list it, a run only why.
    std::string folderError;
};

// One line for each operand that cannot be worked on: what it is and why.
using TargetError = std::function<void(std::string_view path, std::string_view what)>;

struct Targets {
    std::vector<Target> targets;
    bool failed = false; // an operand was reported to `error`
};

// The folders of the operands in the order given, a folder's subfolders
// after it when recursive (depth first, in the window's order, links to
// folders not followed). Files named are grouped by their folder at its
// first place; a file that is also in a folder named whole goes with the
// folder. A folder that holds no MP3 file is no run when it was reached
// through --recursive.
Targets resolveTargets(const TargetRequest& request, const TargetError& error);

// The names on a stream: one a line, or each ended by a NUL; an empty one
// is passed over. On Windows a line may end in CR LF (see
// system::linesMayEndInCrLf).
std::vector<std::string> readNames(std::istream& in, bool nul);

} // namespace cli
