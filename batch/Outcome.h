#pragma once

#include "batch/Plan.h"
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

// Why a run ended before its last file.
enum class StopReason {
    None,
    OpenFailed,  // a file could not be opened
    NotRecorded, // the journal refused a change (its disk is full, say): the
                 // change was not made, and every change before it stays
                 // undoable
    Asked,       // the user stopped the run: the files claimed before were
                 // finished, no file after them was touched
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
    // What became of the file; callers steer by this, never by the text.
    Status status = Status::Done;
    StopReason stop = StopReason::None;
    // The plan the step carried out or, in a preview, described.
    FilePlan plan{};
    // What the file loses or why it was not done: the plan's warnings, and
    // a name found taken only by the rename itself.
    std::vector<Warning> warnings{};
};

// The two endings of report lines that every run shares.
inline constexpr std::string_view kArrow = "  ==>  ";
inline constexpr std::string_view kFailed = "  ==>  *** FAILED ***!!";

} // namespace batch
