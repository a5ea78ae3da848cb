#pragma once

#include "batch/Outcome.h"
#include "batch/Plan.h"
#include "tag/Id3v1.h"
#include "tag/TagFile.h"

namespace journal {
class Writer;
}

#include <array>
#include <cstdint>
#include <optional>
#include <functional>
#include <memory>
#include <string>

namespace batch {

// What a tag-writing run sets in each file. A file that ends in a tag gets
// the marked bytes; a file without one gets `created` appended, the record
// that the run's empty tag block and its later writes add up to.
struct TagPatch {
    tag::id3v1::Bytes values{};
    std::array<bool, tag::id3v1::kRecordSize> marked{};
    tag::id3v1::Bytes created{};
    // Set when the comment written leaves bytes 125 and 126 free: a file
    // whose tag holds an ID3v1.1 track number keeps those two bytes.
    bool keepsTrack = false;
    // Set: the track number every file gets, 0 to clear it (an ID3v1.0
    // record). It takes bytes 125 and 126 only where the comment leaves
    // them free, as Record::render does: a comment is never cut for it.
    // Set or not, it overrides keepsTrack.
    std::optional<std::uint8_t> track;

    // Marks `count` bytes from `offset` and takes their values from `record`.
    void set(const tag::id3v1::Bytes& record, std::size_t offset, std::size_t count);

    // `block` with the marked bytes laid over it, as `created`.
    void createFrom(tag::id3v1::Bytes block);

    // What a file's tag becomes: the marked bytes laid over `record`, but
    // for a track number that is kept.
    tag::id3v1::Bytes appliedTo(const tag::id3v1::Bytes& record) const;
};

// The plan of a tag run that lays `patch` over what was read.
FilePlan patchPlan(const FileRead& read, const TagPatch& patch);

enum class PatchResult {
    OpenFailed,  // the file could not be opened for update: it is unchanged
    Written,     // also when nothing had to change
    Failed,      // a read, write or close failed: the file is as it was
    NotRecorded, // the journal refused the change, so it was not made
};

// Carries out a plan made from what readForPlan read through `file`, in the
// same opening, and closes the file. For a tagged file the bytes that change
// are written in one go, from the first to the last of them; nothing is
// written when none changes. With a journal, the change is recorded before
// it is made, and not made when it cannot be recorded. `error`, when given,
// takes the system's reason for a failure.
PatchResult applyTagPlan(tag::TagFile& file, const std::string& path, const FilePlan& plan,
                         journal::Writer* journal = nullptr, int* error = nullptr);

// The outcome of a tag run's file: applies the plan and words the report
// line, `shownName` and then `applied` or the failure. A file that cannot
// be opened ends the run as `stop` says; a change the journal refuses ends
// it with the summary of the files before.
Outcome applyTagStep(tag::TagFile& file, const std::string& path, const FilePlan& plan, journal::Writer* journal,
                     Next stop, std::string_view shownName, std::string_view applied);

// Records the plan's change in `journal`, when there is one and the plan
// changes the file; false when the journal refused it.
bool recordTagPlan(const tag::TagFile& file, const std::string& path, const FilePlan& plan,
                   journal::Writer* journal);

// applyTagPlan for a change already recorded.
PatchResult writeTagPlan(tag::TagFile& file, const std::string& path, const FilePlan& plan, int* error = nullptr);

// The outcome applyTagStep answers for a file whose plan came to `result`.
Outcome tagOutcome(PatchResult result, const FilePlan& plan, int error, Next stop, std::string_view shownName,
                   std::string_view applied);

class Stages;

// The stages of a tag run (see batch/Stages.h): each file opened in `mode`
// and planned by `planOf` from its file name and what was read, its report
// line shown as `shownName` makes it from the file name, then `applied`.
struct TagRun {
    tag::OpenMode mode = tag::OpenMode::Update;
    std::function<FilePlan(std::string_view fileName, const FileRead& read)> planOf;
    std::function<std::string(std::string_view fileName)> shownName;
    std::string applied;
    Next stop = Next::Stop;
};
std::shared_ptr<Stages> tagStages(TagRun run, journal::Writer* journal);

// Reads, plans and applies `patch` in one opening.
PatchResult applyPatch(const std::string& path, const TagPatch& patch, journal::Writer* journal = nullptr,
                       int* error = nullptr);

} // namespace batch
