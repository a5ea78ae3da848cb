#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Names between the core's UTF-8 and the UTF-16 that the Windows system
// calls take, for the Windows build alone (files/Windows.cpp). A name
// Windows lists may hold a lone surrogate; it becomes the three bytes UTF-8
// would give it, so that it comes back unchanged.
namespace files {

std::wstring wideName(std::string_view utf8);
std::string utf8Name(std::wstring_view wide);

// errno for the reason Windows gives with GetLastError().
int errnoOf(unsigned long windowsError);

// A search of a folder's names (the handle FindFirstFileExW opens), closed
// however the reading of the names ends.
struct FindCloser {
    void operator()(void* search) const;
};
using FindHandle = std::unique_ptr<void, FindCloser>;

// Calls `take` with each name of the folder but "." and "..", and whether it
// is a folder; the folder "" is the working one. False, with errno set, when
// the folder cannot be read; a folder without a single entry is no fault.
bool forEachName(const std::string& folder, const std::function<void(std::wstring_view, bool)>& take);

} // namespace files
