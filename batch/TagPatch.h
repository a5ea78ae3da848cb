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

// Records the plan's change in `journal`, when there is one and the plan
// changes the file; false when the journal refused it.
bool recordTagPlan(const tag::TagFile& file, const std::string& path, const FilePlan& plan,
                   journal::Writer* journal);

// Carries out a plan made from what readForPlan read through `file`, in the
// same opening, and closes the file; its change was recorded before. For a
// tagged file the bytes that change are written in one go, from the first
// to the last of them; nothing is written when none changes. False, with
// the system's reason in `error`, when a read, write or close failed: the
// file is as it was.
bool writeTagPlan(tag::TagFile& file, const FilePlan& plan, int& error);

} // namespace batch
