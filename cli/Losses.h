#pragma once

#include "batch/Journalled.h"
#include "cli/Commands.h"

#include <memory>
#include <string>
#include <vector>

namespace cli {

// Whether the action would destroy values in `names` of `folder` (see
// batch::findLosses). When it would, each such file and its losses go to
// the error stream, one line a file, after a line that says nothing was
// written and how to run it anyway. Otherwise `plans` takes the plans the
// check made, for the run to carry out.
bool refusedForLosses(const std::string& folder, const std::vector<std::string>& names, const batch::Action& action,
                      Streams& s, std::shared_ptr<const std::vector<batch::FilePlan>>& plans);

} // namespace cli
