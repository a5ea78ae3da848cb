/*
 * Asks the batch check what a run would destroy, then either hands its plans on or prints the
 * refusal, so that one check serves both the question and the run.
 */
#include "cli/Losses.h"

#include "batch/Losses.h"
#include "batch/Report.h"

namespace cli {

bool refusedForLosses(const std::string& folder, const std::vector<std::string>& names, const batch::Action& action,
                      Streams& s, std::shared_ptr<const std::vector<batch::FilePlan>>& plans)
{
    const batch::Losses losses = batch::findLosses(folder, names, action);
    if (!losses.any()) {
        // Set only on this path: after a refusal the caller's pointer keeps what it held.
        plans = losses.plans;
        return false;
    }
    const std::size_t count = losses.files.size();
    s.err << "ondrel-cli: " << count << (count == 1 ? " file" : " files")
          << " would lose values; nothing was written (--force runs it anyway):\n";
    for (const batch::FileLoss& file : losses.files) {
        s.err << "ondrel-cli: " << file.name << ": ";
        for (std::size_t i = 0; i < file.losses.size(); ++i)
            s.err << (i ? "; " : "") << batch::lossText(file.losses[i]);
        s.err << '\n';
    }
    return true;
}

} // namespace cli
