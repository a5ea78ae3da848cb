#pragma once

#include "tag/TagFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

// What the frame of a batch run does after one file.
enum class Next {
    GoOn,            // the file is finished
    Stop,            // a file could not be opened: the run ends here
    StopWithSummary, // as Stop, and the summary line is still written
};

// The answer of a per-file step. The step opens and closes the file itself;
// the frame shows the results.
struct Outcome {
    Next next = Next::GoOn;
    // The open that failed, for the frame's error box.
    std::optional<tag::OpenMode> failedOpen;
    // The file's report line in file-system bytes; empty when it has none.
    std::string reportLine;
    // Counts in the summary: the file was written, or renamed.
    bool counted = false;
    // Further lines of the file's report, after reportLine.
    std::vector<std::string> details;
};

// The two endings of report lines that every run shares.
inline constexpr std::string_view kArrow = "  ==>  ";
inline constexpr std::string_view kFailed = "  ==>  *** FAILED ***!!";

} // namespace batch
