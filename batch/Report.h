#pragma once

#include "batch/Job.h"
#include "batch/Outcome.h"
#include "batch/Plan.h"
#include "journal/Journal.h"
#include "v2/Id3v2.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The English words of the runs and their previews, in one place: a file's
// line, the lines below it, and the summary. Whoever shows a run (the
// window, the command line) shows these lines as they are.
namespace batch {

// What became of a planned change.
enum class Applied {
    None,    // nothing was tried
    Made,    // changed, or nothing to change and the file closed well
    Failed,  // a read, write, rename or close failed: the file is as it was
    Refused, // the journal would not record it: not tried, the run stops
    Exists,  // a rename found its name taken on the way
};

struct Tried {
    Applied applied = Applied::None;
    int error = 0; // the system's reason when it failed
};

// The outcome of a run's file: its plan and what carrying it out came to.
Outcome runOutcome(const Job& job, std::string_view name, const FilePlan& plan, const Tried& tried);

// The outcome of a preview's file: what the plan would do, with what each
// changed field or the new name loses, and, given the file's ID3v2 tag,
// what players would keep showing.
Outcome previewOutcome(const Job& job, std::string_view name, const FilePlan& plan,
                       const std::optional<v2::Id3v2Values>& id3v2);

// The fields a tag plan changes; none unless the run would write.
std::vector<Part> changedParts(const FilePlan& plan);

std::string summaryLine(std::string_view summary, int counted);

// The report line of a file left alone: its name and why.
std::string leftAloneLine(std::string_view name, LeftAlone why);

// Why a run left a file undone, in a few English words for the window: the
// report line only says it failed, and its form is kept for the scripts
// that read it. Empty when the file was done or left alone.
std::string failureReason(const Outcome& outcome);


// A warning in a few English words, for a list of files: "artist becomes
// empty", "track number overwritten", ...
std::string lossText(const Warning& warning);

// Undo and redo: what became of one change taken back or made again.
enum class Restored {
    Done,         // restored (or made again); in a dry run, it would be
    Already,      // the file holds what the change is to leave already
    ChangedSince, // it holds something else: left alone
    InTheWay,     // a rename's name is another file's: left alone
    Missing,      // the file is not there
    Failed,       // the system refused: tried again the next time
};

// A change's line; `back` for undo, `dry` for a dry run.
std::string undoLine(const journal::Change& change, bool back, Restored outcome, bool dry);
// "Undoing : Mass tag, 2026-12-18 12:00:00" and the like.
std::string undoHeading(bool back, bool dry, std::string_view what, std::int64_t time);
std::string undoSummary(bool back, bool dry, int done);
// The line after the summary when files could not be restored.
std::string undoRetryLine(bool back, int failed);
std::string damagedJournalLine(int unreadable);
// A journal that cannot be read, set aside under `aside` unless empty.
std::string unreadableJournalLine(std::string_view name, std::string_view aside);
std::string nothingToUndoLine(bool back);

// The line after the summary of a run, an undo or a redo that the user
// stopped after `done` of `total` files.
std::string stoppedLine(int done, int total);

} // namespace batch
