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
    NotMp3,    // the name would not be listed as an MP3 file (renameFile): not tried
};

// Renames the file at oldPath to the name from its tag (Windows-1250 bytes
// of artist and title), inside `folder` and never over another file. A
// failure's errno goes to *error when asked for (0 when none is known).
SingleRenameResult renameAfterTag(const std::string& oldPath, std::string_view folder,
                                  std::string_view artist, std::string_view title,
                                  journal::Writer* journal = nullptr, int* error = nullptr);

struct SaveAndRenameResult {
    // Set when no journal could be made: nothing was written or renamed.
    std::string journalError;
    // The folder the journal was to go in.
    std::string journalFolder;
    WriteResult write;
    // The rename, tried whether or not the write went through, as the
    // editor's rename button has always done.
    SingleRenameResult rename = SingleRenameResult::Failed;
    // The errno of a Failed rename; 0 when none is known.
    int renameError = 0;
    // The file's name afterwards: the new one when it was renamed.
    std::string name;
    // The name the tag gave, as file-system bytes, renamed to or not.
    std::string wantedName;
};

// The editor's rename as one action, one change to take back: the journal
// of the folder under `state`, the write of the edited fields into the file
// `name` of `folder`, and its rename after them.
SaveAndRenameResult saveAndRename(const std::string& state, const std::string& folder, const std::string& name,
                                  bool tagExists, const tag::Record& fields,
                                  TrackWrite track = TrackWrite::KeepFile);

inline constexpr std::string_view kFileRenamedJournal = "File renamed";

struct NameChangeResult {
    // Set when no journal could be made: nothing was renamed.
    std::string journalError;
    SingleRenameResult rename = SingleRenameResult::Failed;
    // The errno of a Failed rename; 0 when none is known.
    int error = 0;
};

// The rename of the file `name` of `folder` to `newName` (file-system
// bytes) as one action with the rules of the editor's rename: inside the
// folder, never over another file, journalled first so undo takes it back.
// A name that could not be a file's is Refused, and one that the listing
// would not take for an MP3 file is NotMp3, before anything is begun: what
// the window lists, its runs write tags into.
NameChangeResult renameFile(const std::string& state, const std::string& folder, const std::string& name,
                            const std::string& newName);

// One line for the user on why a rename was not made; empty for Renamed.
std::string renameFailureText(SingleRenameResult result, int error);

} // namespace browse
