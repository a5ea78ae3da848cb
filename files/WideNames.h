#pragma once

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

} // namespace files
