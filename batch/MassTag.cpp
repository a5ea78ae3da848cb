#include "batch/MassTag.h"
#include "files/Paths.h"

namespace batch {

namespace id3v1 = tag::id3v1;

std::string massTagImage(const MassTagSettings& s)
{
    return s.fields.image();
}

id3v1::Bytes massTagEmptyBlock()
{
    id3v1::Bytes block = tag::Record().render();
    // The run has always ended the comment of its block with a NUL.
    block[id3v1::kTrackOffset] = 0x00;
    return block;
}

TagPatch massTagPatch(const MassTagSettings& s)
{
    tag::Record fields = s.fields;
    fields.track = 0; // a file's own track is kept by the patch, not written from here
    const id3v1::Bytes record = fields.render();
    TagPatch patch;
    patch.set(record, id3v1::kMarker.offset, id3v1::kMarker.width);
    const std::pair<bool, id3v1::Field> rows[] = {
        {s.setTitle, id3v1::kTitle}, {s.setArtist, id3v1::kArtist},   {s.setAlbum, id3v1::kAlbum},
        {s.setYear, id3v1::kYear},   {s.setComment, id3v1::kComment},
    };
    for (const auto& [ticked, field] : rows) {
        if (ticked)
            patch.set(record, field.offset, field.width);
    }
    if (s.setGenre)
        patch.set(record, id3v1::kGenreOffset, 1);
    patch.keepsTrack = s.setComment && fields.comment.size() <= id3v1::kTrackComment.width;
    if (s.setTrack)
        patch.track = s.fields.track;
    patch.createFrom(massTagEmptyBlock());
    return patch;
}

bool massTagCanDestroy(const MassTagSettings& s)
{
    tag::Record fields = s.fields;
    fields.track = 0;
    const id3v1::Bytes record = fields.render();
    const std::pair<bool, id3v1::Field> rows[] = {
        {s.setTitle, id3v1::kTitle}, {s.setArtist, id3v1::kArtist},   {s.setAlbum, id3v1::kAlbum},
        {s.setYear, id3v1::kYear},   {s.setComment, id3v1::kComment},
    };
    for (const auto& [ticked, field] : rows) {
        if (ticked && tag::Record::emptyText(record, field))
            return true;
    }
    // A genre ticked with none takes every file's genre away.
    if (s.setGenre && s.fields.genre == tag::kNoGenre)
        return true;
    // A track that is set replaces the old one by choice; none set, the
    // comment must leave the old one its room.
    return s.setComment && !s.setTrack && !massTagPatch(s).keepsTrack;
}

FilePlan massTagPlan(const FileRead& read, const TagPatch& patch)
{
    FilePlan plan = patchPlan(read, patch);
    if (!patch.track)
        return plan;
    // A track the user set replaces the old one by choice: no loss to warn of.
    std::erase_if(plan.warnings, [](const Warning& w) { return w.loss == Loss::TrackOverwritten; });
    const bool planned = plan.status == Status::Done || plan.status == Status::Unchanged;
    if (planned && *patch.track != 0 && id3v1::trackNumber(plan.after) != *patch.track)
        plan.warnings.push_back({Loss::TrackNoRoom});
    return plan;
}

Outcome massTagFile(const std::string& path, const TagPatch& patch, journal::Writer* journal)
{
    return runFile(path, massTagJob(patch, journal));
}

Job massTagJob(const TagPatch& patch, journal::Writer* journal)
{
    Job job;
    job.mode = kMassTagOpen;
    job.plan = [patch](const Found& found) { return massTagPlan(found.read, patch); };
    job.words.summary = kMassTagSummary;
    job.words.previewSummary = "Would change ";
    job.words.made = "  ==>  TAG APPLIED.";
    job.stop = Next::StopWithSummary;
    job.journal = journal;
    return job;
}

Job massTagJob(const MassTagSettings& settings, journal::Writer* journal)
{
    return massTagJob(massTagPatch(settings), journal);
}

} // namespace batch
