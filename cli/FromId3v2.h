#pragma once

#include "cli/Commands.h"

#include <functional>
#include <string>
#include <vector>

namespace cli {

// A run of from-id3v2 in one folder: over the names given, or over all its
// MP3 files in the list's order when `names` is null. Answers the exit status.
using FolderRun = std::function<int(const std::string& folder, const std::vector<std::string>* names)>;

// The files a from-id3v2 command line names, by the folder they are in:
// one run, and one journal to take it back with, for each folder, in the
// order the folders are first named.
struct FolderFiles {
    std::string folder;
    std::vector<std::string> names;
};
std::vector<FolderFiles> filesByFolder(const std::vector<std::string>& paths);

// from-id3v2 [DIR | FILE...]: the current folder when nothing is given, the
// one folder given, or the files given. A folder among files, or more than
// one folder, is an error, and nothing runs.
int fromId3v2(const Arguments& arguments, Streams& streams, const FolderRun& runFolder);

} // namespace cli
