#pragma once

#include <string>

// Folders by path, of any depth: the listing, the folder dialog and the tag
// access share these.
namespace files {

// Opens a folder for reading and returns its descriptor, or -1 with errno
// set. Paths longer than the system's path limit are opened folder by
// folder, so a listing never depends on how deep the folder lies. An empty
// path means the working directory.
int openFolder(const std::string& path);

// Makes the folder the working directory; false with errno set when it
// cannot be entered. Long paths are entered as openFolder opens them.
bool enterFolder(const std::string& path);

// The working directory as the system reports it (of any length), or an
// empty text when it cannot be told.
std::string workingFolder();

} // namespace files
