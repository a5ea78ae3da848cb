#pragma once

#include <string>

namespace files {

enum class RenameResult {
    Renamed,   // the file now has the new name (also when it had it already)
    Exists,    // another file has the new name; both stay as they were
    Failed,    // the system refused (name too long, folder not writable, ...)
};

// Renames without ever replacing another file. A file that already has the
// new name keeps it; a change of letter case alone, on a file system that
// ignores case, renames the file to itself and is allowed.
RenameResult renameNoReplace(const std::string& from, const std::string& to);

// Whether anything has this path, a link itself rather than what it points
// to: the name is taken then, and a rename to it would fail.
bool nameExists(const std::string& path);

} // namespace files
