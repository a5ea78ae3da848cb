/*
 * Looks at the newest journal only, under the folder's lock, and reports it when it is still open
 * and at least one of its changes stands.
 */
#include "journal/Unfinished.h"

#include "journal/Journal.h"

#include <algorithm>

namespace journal {

std::optional<UnfinishedRun> unfinishedRun(const std::string& state, const std::string& folder)
{
    // Without the lock a journal being written looks like one left open.
    std::string error;
    const std::unique_ptr<FolderLock> lock = FolderLock::take(state, folder, false, &error);
    if (!lock)
        return std::nullopt;
    const std::vector<std::string> paths = list(state, folder);
    if (paths.empty())
        return std::nullopt;
    // An older journal left open is not looked for: once a newer one exists, only that one counts.
    const std::optional<Journal> last = read(paths.back());
    if (!last || !last->unfinished)
        return std::nullopt;
    const auto inForce = std::count(last->standing.begin(), last->standing.end(), Standing::InForce);
    if (inForce == 0)
        return std::nullopt;
    return UnfinishedRun{last->path, last->what, last->time, static_cast<int>(inForce)};
}

} // namespace journal
