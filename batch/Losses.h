#pragma once

#include "batch/Journalled.h"
#include "batch/Plan.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Before a run writes anything, what it would destroy: the plans the preview
// makes, read for the warnings that mean a value the user has is gone or a
// name is built of nothing. Warnings about what a run leaves undone (a name
// taken, no delimiter) take nothing away and are not counted.
namespace batch {

// Whether a warning of this kind means a value is lost: a field emptied, a
// track number overwritten, a character replaced or a text cut, or a name
// made with an empty artist or title.
bool destroys(Loss loss);

// One file the run would change and what it loses by it.
struct FileLoss {
    std::string name; // the listed name, file-system bytes
    std::vector<Warning> losses;
};

struct Losses {
    std::vector<FileLoss> files;
    // The plans the check made, in list order, as far as its preview went;
    // nothing when it read no file. A run right after it, with no question
    // asked between, carries them out (runJournalled) instead of planning
    // anew.
    std::shared_ptr<const std::vector<FilePlan>> plans;

    bool any() const { return !files.empty(); }
    // The files that lose at least one value of this kind.
    int filesLosing(Loss loss) const;
};

// What the action would destroy in `names` of `folder`, from the plans of
// its preview; nothing is written. Only a file the run would change counts:
// a rename refused because the name is taken loses nothing. The preview
// stops where the run would stop, so files after a file that cannot be
// opened are not counted either.
Losses findLosses(const std::string& folder, const std::vector<std::string>& names, const Action& action);

} // namespace batch
