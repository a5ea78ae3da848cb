#include "batch/Restore.h"

#include "files/Descriptor.h"
#include "files/FileAccess.h"
#include "files/FileRename.h"
#include "files/Paths.h"

#include <algorithm>

namespace batch {

using namespace journal;

namespace {

std::optional<FileEnd> readEnd(int fd, std::size_t tailSize)
{
    FileEnd end;
    if (files::regularLength(fd, end.length) != 0)
        return std::nullopt;
    const std::size_t size = std::min<std::size_t>(tailSize, static_cast<std::size_t>(end.length));
    end.tail.resize(size);
    if (size > 0 && files::readAt(fd, end.tail.data(), size, end.length - static_cast<std::int64_t>(size))
                        != static_cast<long long>(size))
        return std::nullopt;
    return end;
}

// Puts the file's end to `target`: an appended record is cut off again (the
// bytes in front of it were never touched), an overwritten one laid back.
// Either is harmless to repeat.
bool writeEnd(int fd, const FileEnd& current, const FileEnd& target)
{
    if (target.length < current.length)
        return files::cutFile(fd, target.length);
    const auto size = static_cast<std::int64_t>(target.tail.size());
    return files::writeAt(fd, target.tail.data(), target.tail.size(), target.length - size) == size;
}

bool endsWith(const system::Folder& folder, const std::string& name, const std::string& tail)
{
    if (tail.empty())
        return true;
    const files::Descriptor fd(folder.open(name, files::Access::Read));
    if (fd.get() < 0)
        return false;
    const auto end = readEnd(fd.get(), tail.size());
    return end && end->tail == tail;
}

// Whether the file with the name is the one the change renamed: by its
// identity where that was recorded and can still be compared (the same
// device: numbers of a file system mounted again say nothing), and by its
// last bytes where they are known.
bool isRenamedFile(const system::Folder& folder, const std::string& name, const RenameChange& change)
{
    if (!folder.has(name))
        return false;
    if (change.identity) {
        const auto now = folder.identity(name);
        if (now && now->device == change.identity->device && now->inode != change.identity->inode)
            return false;
    }
    return endsWith(folder, name, change.tail);
}

} // namespace

// Puts the end of the file open as `fd` back (or forward) as the change
// says, when it still holds what the change left.
Restored restoreTagAt(int fd, const TagChange& change, Way way, Mode mode)
{
    const FileEnd& from = way == Way::Back ? change.after : change.before;
    const FileEnd& to = way == Way::Back ? change.before : change.after;
    const std::size_t tailSize = std::max(from.tail.size(), to.tail.size());
    const auto current = readEnd(fd, tailSize);
    if (!current)
        return Restored::Failed;
    const auto holds = [&](const FileEnd& end) {
        return current->length == end.length
               && std::string_view(current->tail).ends_with(end.tail);
    };
    if (holds(from))
        return mode == Mode::DryRun || writeEnd(fd, *current, to) ? Restored::Done : Restored::Failed;
    if (holds(to))
        return Restored::Already;
    return Restored::ChangedSince;
}

Restored restoreName(const system::Folder& place, const std::string& folder, const RenameChange& change, Way way,
                    Mode mode)
{
    const std::string& from = way == Way::Back ? change.to : change.from;
    const std::string& to = way == Way::Back ? change.from : change.to;
    // Where the file is now. A rename that failed (another file had the
    // name) left the file where it was: that is already as before, and the
    // other file is not touched.
    const bool atFrom = isRenamedFile(place, from, change);
    const bool atTo = isRenamedFile(place, to, change);
    if (atTo && !atFrom)
        return Restored::Already;
    if (!place.has(from))
        return Restored::Missing;
    if (!atFrom)
        return Restored::ChangedSince;
    if (mode == Mode::DryRun)
        return place.has(to) ? Restored::InTheWay : Restored::Done;
    switch (files::renameNoReplace(files::pathInFolder(folder, from), files::pathInFolder(folder, to))) {
    case files::RenameResult::Renamed: return Restored::Done;
    case files::RenameResult::Exists: return Restored::InTheWay;
    case files::RenameResult::Failed: break;
    }
    return Restored::Failed;
}


} // namespace batch
