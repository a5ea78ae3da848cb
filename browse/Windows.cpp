// The folder's names on Windows, in UTF-16 from the system and UTF-8 to the
// core. Built instead of FolderNames.cpp.

#include "browse/Listing.h"

#include "files/Paths.h"
#include "files/WideNames.h"

#include <cerrno>
#include <functional>

#include <windows.h>

namespace browse {

namespace {

// Calls `take` with each name of the folder but "." and "..", and whether
// it is a folder; false, with errno set, when the folder cannot be read.
bool forEachEntry(const std::string& folder, const std::function<void(std::wstring_view, bool)>& take)
{
    const std::wstring pattern = folder.empty() ? std::wstring(L"*") : files::wideName(files::pathInFolder(folder, "*"));
    WIN32_FIND_DATAW entry;
    // The basic information alone: the short 8.3 names are not wanted.
    const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                         FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A folder without a single entry; a drive's root has no "." to find.
        if (error == ERROR_FILE_NOT_FOUND)
            return true;
        errno = files::errnoOf(error);
        return false;
    }
    const files::FindHandle search(find);
    do {
        const std::wstring_view name(entry.cFileName);
        if (name != L"." && name != L"..")
            take(name, (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileW(find, &entry));
    const DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES) {
        errno = files::errnoOf(error);
        return false;
    }
    return true;
}

} // namespace

std::optional<PackedNames> readPackedMp3Names(const std::string& folder)
{
    PackedNames names;
    const bool read = forEachEntry(folder, [&](std::wstring_view wide, bool) {
        const std::string name = files::utf8Name(wide);
        if (isMp3Name(name))
            names.push_back(name);
    });
    if (!read)
        return std::nullopt;
    names.shrinkToFit();
    return names;
}

std::optional<std::vector<std::string>> readSubfolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    const bool read = forEachEntry(folder, [&](std::wstring_view wide, bool isFolder) {
        if (isFolder)
            names.push_back(files::utf8Name(wide));
    });
    if (!read)
        return std::nullopt;
    return names;
}

} // namespace browse
