#pragma once

#include "batch/FromId3v2.h"
#include "batch/MassTag.h"
#include "batch/NamesFromTags.h"
#include "batch/Preview.h"
#include "batch/RemoveTag.h"
#include "batch/Run.h"
#include "batch/TagsFromNames.h"

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace journal {
class Writer;
}

// A user's run as one call: the journal, the run and its result, the same
// for every front end.
namespace batch {

// The names the journals of the runs go by, for undo to show.
inline constexpr std::string_view kMassTagJournal = "Mass tag";
inline constexpr std::string_view kTagsFromNamesJournal = "Tags from file names";
inline constexpr std::string_view kNamesFromTagsJournal = "File names from tags";
inline constexpr std::string_view kFromId3v2Journal = "ID3v1 from ID3v2";
inline constexpr std::string_view kRemoveTagJournal = "Tags removed";

// One of the runs with its settings.
struct Action {
    std::variant<MassTagSettings, TagsFromNamesSettings, NamesFromTagsSettings, FromId3v2Settings, RemoveTagSettings>
        settings;

    std::string_view journalName() const;
    // The run changes the folder's names: its list is stale afterwards.
    bool renames() const { return job(nullptr).renames(); }
    // The run, each change recorded first in `journal` when there is one.
    Job job(journal::Writer* journal) const;
    // What the run would do, writing nothing.
    Job preview(Id3v2Lines lines = Id3v2Lines::Shown) const;
};

// Why no journal could be made; empty `reason` when one was.
struct JournalError {
    std::string folder; // the folder the journal was to go in
    std::string reason;

    bool failed() const { return !reason.empty(); }
};

// Begins the journal of one user action in `state` for the music `folder`,
// holding the folder against other runs, undos and redos while it lives.
// Nothing and the error, a sentence for the user, when no journal can be
// kept: no state folder, its folder cannot be made, or the folder is busy.
std::unique_ptr<journal::Writer> beginJournal(const std::string& state, const std::string& folder,
                                              std::string_view what, JournalError& error);

struct JournalledResult {
    RunResult run;
    // Set when the journal could not be made.
    JournalError journal;
    // False when the run was not started for want of a journal: no file
    // was changed.
    bool started = false;
};

// Whether a run may change files that no journal records. Only a user who
// said so goes on without one: such a run cannot be taken back.
enum class JournalNeed { Required, Optional };

// Runs the action over `names` in `folder`, every change recorded first in
// a journal of the folder under `state`. When the journal cannot be made
// nothing is run and the observer is told nothing (unless the journal is
// Optional: the run then goes on without one); when it refuses a change
// on the way, that file is left unchanged and the run stops after its
// report line (RunResult::stop is NotRecorded).
// `planned`, when given, are the plans a check (findLosses) made of the
// same names just before, with no question asked since.
JournalledResult runJournalled(const std::string& state, const std::string& folder,
                               const std::vector<std::string>& names, const Action& action, RunObserver& observer,
                               JournalNeed need = JournalNeed::Required,
                               std::shared_ptr<const std::vector<FilePlan>> planned = nullptr);

} // namespace batch
