#pragma once

#include "batch/Outcome.h"
#include "batch/Plan.h"
#include "batch/Run.h"

#include <string>
#include <string_view>

namespace journal {
class Writer;
}

// Taking the ID3v1 record off the end of files: the file is cut back by
// the record's 128 bytes, and not a byte in front of it is touched, so the
// journal's undo puts the same record back.
namespace batch {

struct RemoveTagSettings {
    bool operator==(const RemoveTagSettings&) const = default;
};

// Opened for update, as the run writes: a file that cannot be opened stops
// the run, with the summary of the files before.
inline constexpr tag::OpenMode kRemoveTagOpen = tag::OpenMode::Update;
inline constexpr std::string_view kRemoveTagSummary = "Removed the tags of ";

// A tagged file is Done (and counted), one without a tag Unchanged.
FilePlan removeTagPlan(const FileRead& read);

// One file's run: the record cut off when the file still ends in what was
// read, recorded in `journal` first when there is one.
Outcome removeTagFile(const std::string& path, journal::Writer* journal = nullptr);

Job removeTagJob(journal::Writer* journal = nullptr);
// What the run would do, writing nothing: the fields each file loses.
Job removeTagPreview();

} // namespace batch
