#pragma once

#include "batch/Outcome.h"
#include "batch/Plan.h"
#include "tag/TagFile.h"
#include "v2/Id3v2.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace journal {
class Writer;
}

// A run's work on each file, told once: how the file is opened, the plan
// made from what was read, what the plan changes and the words of the
// report. The walker (batch/Run.h) reads, plans, records, changes and
// reports through it; a preview is the same job with applying switched
// off, so its lines describe the plans the run would carry out.
namespace batch {

// What a job changes in a file.
enum class Change {
    TagEnd, // the record at the file's end: overwritten, appended or cut off
    Rename, // the file's name, in its folder
};

// Whether another file has a name, so far in the run.
using NameTaken = std::function<bool(const std::string& name)>;

// What a file's plan is made from.
struct Found {
    std::string_view name; // as listed
    const FileRead& read;
    // The file's ID3v2 tag, for a job that reads it; else nothing.
    const std::optional<v2::Id3v2Values>& id3v2;
    // Renames: whether a name is taken so far in the run.
    const NameTaken& taken;
};

// Whether a preview reads the ID3v2 tags for the lines that say what
// players keep showing. A caller that wants only the plans (the check
// before a run) spares a read a file.
enum class Id3v2Lines { Shown, Skipped };

// The English words of a job's report; the lines are made in
// batch/Report.h.
struct Words {
    // In front of the number of the summary line.
    std::string_view summary;
    std::string_view previewSummary;
    // The end of a file's line when its change was made; a rename's line
    // ends in the new name instead.
    std::string_view made;
    // The end of the line of a file without a tag that the job leaves
    // alone, in the run and in the preview.
    std::string_view noTag;
    std::string_view previewNoTag;
    // The line shows the listed name without its outer blanks.
    bool trimmedName = false;
};

struct Job {
    tag::OpenMode mode = tag::OpenMode::Update;
    Change change = Change::TagEnd;
    // The plan needs the file's ID3v2 tag.
    bool readsId3v2 = false;
    std::function<FilePlan(const Found&)> plan;
    Words words;
    // What a file that cannot be opened does to the run.
    Next stop = Next::Stop;
    // Whether the progress moves after each file.
    bool advancesProgress = true;

    // Off: a preview, which changes and records nothing.
    bool applies = true;
    // Each change recorded first, when there is one.
    journal::Writer* journal = nullptr;
    // A preview's lines about the ID3v2 tag.
    Id3v2Lines lines = Id3v2Lines::Shown;
    // The plans a check made of the same names just before, by their place
    // in the list: a run that changes the record does not read a tagged
    // file again, and its write's guard refuses one that changed since.
    std::shared_ptr<const std::vector<FilePlan>> planned;

    std::string_view summary() const { return applies ? words.summary : words.previewSummary; }
    // The run changes the folder's names: its list is stale afterwards.
    bool renames() const { return applies && change == Change::Rename; }

    // The same job with applying switched off.
    Job preview(Id3v2Lines shown = Id3v2Lines::Shown) const
    {
        Job job = *this;
        job.applies = false;
        job.journal = nullptr;
        job.lines = shown;
        job.planned = nullptr;
        return job;
    }
};

} // namespace batch
