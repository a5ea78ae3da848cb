/*
 * Decides from what was read whether a file's ID3v1 record is cut off, and wraps that decision in
 * a Job with its open mode, wording and journal. The run of one file and the preview both start
 * from that Job, so they share one plan.
 */
#include "batch/RemoveTag.h"

namespace batch {

FilePlan removeTagPlan(const FileRead& read)
{
    if (read.kind == FileRead::Kind::OpenFailed)
        return stoppedPlan(read);
    FilePlan plan;
    plan.read = read;
    // Returned with the defaults of FilePlan: Failed, not counted and nothing cut.
    if (read.kind == FileRead::Kind::Unreadable)
        return plan;
    const bool tagged = read.kind == FileRead::Kind::Tag;
    plan.status = tagged ? Status::Done : Status::Unchanged;
    plan.counted = tagged;
    plan.cut = tagged;
    return plan;
}

Outcome removeTagFile(const std::string& path, journal::Writer* journal)
{
    return runFile(path, removeTagJob(journal));
}

Job removeTagJob(journal::Writer* journal)
{
    Job job;
    job.mode = kRemoveTagOpen;
    // Only the read matters here, not the file's name.
    job.plan = [](const Found& found) { return removeTagPlan(found.read); };
    job.words.summary = kRemoveTagSummary;
    job.words.previewSummary = "Would remove the tags of ";
    job.words.made = "  ==>  TAG REMOVED.";
    job.words.noTag = "  ==>  NO TAG TO REMOVE.";
    job.words.previewNoTag = "no tag, no change";
    job.stop = Next::StopWithSummary;
    job.journal = journal;
    return job;
}

Job removeTagPreview() { return removeTagJob().preview(); }

} // namespace batch
