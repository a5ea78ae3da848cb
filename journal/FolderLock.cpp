/*
 * Gives one holder at a time the right to change a folder's files, through a lock on its journal
 * folder. take checks the state path, finds or makes the journal folder and locks it; the object
 * it returns keeps the descriptor until the destructor unlocks it.
 */
#include "journal/Journal.h"

#include "journal/System.h"

#include "files/Folder.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace journal {

FolderLock::FolderLock(std::string dir, int fd)
    : dir_(std::move(dir))
    , fd_(fd)
{
}

FolderLock::~FolderLock() { system::unlock(fd_); }

std::unique_ptr<FolderLock> FolderLock::take(const std::string& state, const std::string& folder, bool make,
                                             std::string* error)
{
    const auto fail = [&](std::string why) {
        if (error)
            *error = std::move(why);
        return nullptr;
    };
    if (!system::isAbsolute(state))
        return fail("There is no folder to keep the journal of the changes in: " + std::string(noStateFolder())
                    + " to an absolute path.");
    std::string dir = journalFolder(state, folder);
    // With make false, a missing journal folder gives null and an empty error text, which callers
    // can tell from a real failure.
    if (!make && !files::isFolder(dir))
        return fail({});
    if (make && !system::makeFolders(dir))
        return fail("The journal folder " + dir + " cannot be made: " + std::strerror(errno) + ".");
    bool busy = false;
    const int fd = system::lock(dir, busy);
    // A held lock gets its own message, as waiting helps there; other failures report errno.
    if (fd < 0 && busy)
        return fail("Another run, undo or redo is changing the files of this folder; try again when it has "
                    "finished.");
    if (fd < 0)
        return fail("The journal folder " + dir + " cannot be locked: " + std::strerror(errno) + ".");
    return std::unique_ptr<FolderLock>(new FolderLock(std::move(dir), fd));
}

} // namespace journal
