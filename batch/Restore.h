#pragma once

#include "batch/Report.h"
#include "journal/Journal.h"
#include "journal/System.h"

#include <string>

// Putting one recorded change of a file back, or making it again, only
// while the file still holds what the change left (or found).
namespace batch {

enum class Way { Back, Again };

// A dry run looks at every file as the walk would, and changes nothing: no
// file, no journal's name or marks.
enum class Mode { Apply, DryRun };

// Puts the end of the file open as `fd` back (or forward) as the change
// says, when it still holds what the change left.
Restored restoreTagAt(int fd, const journal::TagChange& change, Way way, Mode mode);

// Renames the file back (or again) in `folder`, opened as `place`, when the
// file under the name is the one the change renamed; never over another.
Restored restoreName(const journal::system::Folder& place, const std::string& folder,
                     const journal::RenameChange& change, Way way, Mode mode);

} // namespace batch
