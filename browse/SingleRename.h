#pragma once

#include "browse/TagEditor.h"
#include "files/FileRename.h"
#include "tag/Record.h"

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

struct SaveAndRenameResult {
    // Set when no journal could be made: nothing was written or renamed.
    std::string journalError;
    // The folder the journal was to go in.
    std::string journalFolder;
    WriteResult write;
    // The rename, tried whether or not the write went through, as the
    // editor's rename button has always done.
    SingleRenameResult rename = SingleRenameResult::Failed;
    // The file's name afterwards: the new one when it was renamed.
    std::string name;
};

// The editor's rename as one action, one change to take back: the journal
// of the folder under `state`, the write of the edited fields into the file
// `name` of `folder`, and its rename after them.
SaveAndRenameResult saveAndRename(const std::string& state, const std::string& folder, const std::string& name,
                                  bool tagExists, const tag::Record& fields,
                                  TrackWrite track = TrackWrite::KeepFile);

} // namespace browse
