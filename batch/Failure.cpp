/*
 * Picks one sentence for a file that failed or stopped, trying causes from the most exact to the
 * most general: the new name, the journal, then the system's error number. When none of them
 * applies the text is empty, even for a failed file.
 */
#include "batch/Failure.h"

#include <cstring>

namespace batch {

std::string failureReason(const Outcome& outcome)
{
    if (outcome.status != Status::Failed && outcome.status != Status::Stopped)
        return {};
    const auto warns = [&](Loss loss) {
        for (const Warning& w : outcome.warnings)
            if (w.loss == loss)
                return true;
        return outcome.plan.warns(loss);
    };
    // The plan's own words first: they name the cause, where the system's
    // errno would only say "File exists".
    if (warns(Loss::NameTaken))
        return "Another file already has the name \"" + outcome.plan.newName + "\": this file was not renamed.";
    // A warning that carries its own explanation wins over the general sentence below, which can
    // only list the usual causes.
    for (const Warning& w : outcome.plan.warnings) {
        if (w.loss == Loss::NameImpossible && !w.whole.empty())
            return "\"" + outcome.plan.newName + "\" cannot be a file name on Windows (" + w.whole
                   + "): this file was not renamed.";
    }
    if (warns(Loss::NameImpossible))
        return "\"" + outcome.plan.newName + "\" cannot be a file name (a \"/\", \"\\\" or \":\" in the tag, or too long):"
               " this file was not renamed.";
    // Tested before the error number, which a refused journal entry can also set.
    if (outcome.stop == StopReason::NotRecorded)
        return "The journal could not record this change, so it was not made.";
    if (outcome.error != 0)
        return std::string("The system refused: ") + std::strerror(outcome.error) + ".";
    return {};
}

} // namespace batch
