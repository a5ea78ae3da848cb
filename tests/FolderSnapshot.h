#pragma once

// What one folder holds, by name (UTF-8) with each file's bytes: taken
// before and after a run to show what it changed, or that it changed
// nothing. Only the folder itself, not what lies below it.

#include "TempDir.h"

#include <filesystem>
#include <map>
#include <string>

using FolderContents = std::map<std::string, std::string>;

enum class Entries {
    // Every entry; one that is no file (a folder) stands as "<not a file>",
    // so that it never passes for an empty file.
    All,
    // The files alone, where the test leaves other entries in the folder.
    FilesOnly,
};

inline FolderContents folderContents(const std::filesystem::path& folder, Entries entries = Entries::All)
{
    FolderContents contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const bool file = entry.is_regular_file();
        if (file || entries == Entries::All)
            contents[utf8Of(entry.path().filename())] = file ? readBytes(utf8Of(entry.path())) : "<not a file>";
    }
    return contents;
}

inline FolderContents folderContents(const std::string& utf8Folder, Entries entries = Entries::All)
{
    return folderContents(pathOfUtf8(utf8Folder), entries);
}
