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
    // The system's reason (an errno value) when the file could not be
    // opened, read, written or renamed; 0 when all went well or the reason
    // is not the system's (a name from a tag that cannot be a file name).
    int error = 0;
};

// The two endings of report lines that every run shares.
inline constexpr std::string_view kArrow = "  ==>  ";
inline constexpr std::string_view kFailed = "  ==>  *** FAILED ***!!";

} // namespace batch
