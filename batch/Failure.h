#pragma once

#include "batch/Outcome.h"

#include <string>

namespace batch {

// Why a run left a file undone, in a few English words for the window: the
// report line only says it failed, and its form is kept for the scripts
// that read it. Empty when the file was done or left alone.
std::string failureReason(const Outcome& outcome);

} // namespace batch
