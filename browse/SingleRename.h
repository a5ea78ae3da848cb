#pragma once

#include "files/FileRename.h"

#include <string>
#include <string_view>

namespace journal {
class Writer;
}

namespace browse {

// The name a file gets from its tag, in the tag's Windows-1250 bytes: the
// artist trimmed, " - ", the title trimmed, ".mp3".
std::string nameFromTag(std::string_view artist, std::string_view title);

enum class SingleRenameResult {
    Renamed,   // also when the file had the name already
    Exists,    // another file has the name; both keep theirs
    Refused,   // the name would leave the folder or cannot be a name: not tried
    Failed,
};

// Renames the file at oldPath to the name from its tag (Windows-1250 bytes
// of artist and title), inside `folder` and never over another file.
SingleRenameResult renameAfterTag(const std::string& oldPath, std::string_view folder,
                                  std::string_view artist, std::string_view title,
                                  journal::Writer* journal = nullptr);

} // namespace browse
