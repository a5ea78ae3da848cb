#include "batch/TagPatch.h"

#include "batch/Stages.h"
#include "files/Paths.h"
#include "journal/Journal.h"
#include "tag/Record.h"
#include "tag/TagFile.h"

#include <algorithm>
#include <cerrno>
#include <set>

namespace batch {

void TagPatch::set(const tag::id3v1::Bytes& record, std::size_t offset, std::size_t count)
{
    for (std::size_t i = offset; i < offset + count && i < record.size(); ++i) {
        marked[i] = true;
        values[i] = record[i];
    }
}

namespace {

namespace id3v1 = tag::id3v1;

// Gives `record` the track number `track`, or takes its track away for 0.
// A track goes in only where the comment, read as one of 30 bytes, is at
// most 28 long; a track taken away leaves two blanks, which end the
// comment as it was.
void setTrack(id3v1::Bytes& record, std::uint8_t track)
{
    const tag::Record fields = tag::Record::parse(record);
    if (track == 0) {
        if (fields.track != 0)
            record[id3v1::kTrackNulOffset] = record[id3v1::kTrackOffset] = ' ';
        return;
    }
    if (fields.track != 0 || fields.comment.size() <= id3v1::kTrackComment.width) {
        record[id3v1::kTrackNulOffset] = 0;
        record[id3v1::kTrackOffset] = track;
    }
}

} // namespace

void TagPatch::createFrom(tag::id3v1::Bytes block)
{
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (marked[i])
            block[i] = values[i];
    }
    if (track)
        setTrack(block, *track);
    created = block;
}

tag::id3v1::Bytes TagPatch::appliedTo(const tag::id3v1::Bytes& record) const
{
    const bool keepTrack = !track && keepsTrack && tag::id3v1::trackNumber(record) != 0;
    tag::id3v1::Bytes result = record;
    for (std::size_t i = 0; i < result.size(); ++i) {
        const bool kept = keepTrack && (i == tag::id3v1::kTrackNulOffset || i == tag::id3v1::kTrackOffset);
        if (marked[i] && !kept)
            result[i] = values[i];
    }
    if (track)
        setTrack(result, *track);
    return result;
}

namespace {

std::string_view bytesOf(const tag::id3v1::Bytes& record)
{
    return {reinterpret_cast<const char*>(record.data()), record.size()};
}

// Records in the journal, when there is one, that the file's end goes from
// `before` (nothing when the file was too short to read) to `after`.
bool recordTagChange(journal::Writer* journal, const std::string& path, std::int64_t length,
                     const tag::id3v1::Bytes* before, std::int64_t newLength, const tag::id3v1::Bytes& after)
{
    if (!journal)
        return true;
    return journal->recordTag(files::fileNameOf(path), {length, before ? bytesOf(*before) : std::string_view()},
                              {newLength, bytesOf(after)});
}

} // namespace

bool recordTagPlan(const tag::TagFile& file, const std::string& path, const FilePlan& plan, journal::Writer* journal)
{
    if (plan.status != Status::Done)
        return true;
    const std::int64_t length = file.size();
    if (plan.read.kind == FileRead::Kind::Tag)
        return recordTagChange(journal, path, length, &plan.read.record, length, plan.after);
    if (plan.read.kind == FileRead::Kind::NoTag)
        // Before an append only the length counts: no byte in front of it
        // is touched, and taking it back cuts the file to that length.
        return recordTagChange(journal, path, length, nullptr,
                               length + static_cast<std::int64_t>(tag::id3v1::kRecordSize), plan.after);
    return true;
}

namespace {

// The plan's change, recorded first unless `recorded` says it was.
PatchResult carryOut(tag::TagFile& file, const std::string& path, const FilePlan& plan, journal::Writer* journal,
                     bool recorded, int* error)
{
    int reason = 0;
    const auto failed = [&](PatchResult result) {
        if (error)
            *error = reason != 0 ? reason : EIO;
        return result;
    };
    if (plan.read.kind == FileRead::Kind::OpenFailed) {
        reason = plan.read.error;
        return failed(PatchResult::OpenFailed);
    }

    const tag::id3v1::Bytes& record = plan.read.record;
    bool ok = plan.read.kind != FileRead::Kind::Unreadable;
    bool refused = false;
    if (ok && plan.status == Status::Done) {
        errno = 0;
        refused = !recorded && !recordTagPlan(file, path, plan, journal);
        if (refused) {
            reason = errno;
            ok = false;
        } else if (plan.read.kind == FileRead::Kind::Tag) {
            // The bytes that change are written in one go, from the first to the last of them.
            std::size_t first = record.size();
            std::size_t last = 0;
            for (std::size_t i = 0; i < record.size(); ++i) {
                if (record[i] != plan.after[i]) {
                    first = std::min(first, i);
                    last = i;
                }
            }
            ok = file.writeTagBytes(plan.after, first, last + 1 - first);
        } else {
            ok = file.appendRecord(plan.after);
        }
    } else if (!ok) {
        reason = plan.read.error;
    }
    const bool closed = file.close();
    if (ok && closed)
        return PatchResult::Written;
    if (reason == 0)
        reason = file.errorCode();
    return failed(refused ? PatchResult::NotRecorded : PatchResult::Failed);
}

} // namespace

PatchResult applyTagPlan(tag::TagFile& file, const std::string& path, const FilePlan& plan,
                         journal::Writer* journal, int* error)
{
    return carryOut(file, path, plan, journal, false, error);
}

PatchResult writeTagPlan(tag::TagFile& file, const std::string& path, const FilePlan& plan, int* error)
{
    return carryOut(file, path, plan, nullptr, true, error);
}

Outcome tagOutcome(PatchResult result, const FilePlan& plan, int error, Next stop, std::string_view shownName,
                   std::string_view applied)
{
    Outcome outcome;
    outcome.plan = plan;
    outcome.warnings = plan.warnings;
    outcome.error = error;
    switch (result) {
    case PatchResult::OpenFailed:
        outcome.next = stop;
        outcome.failedOpen = tag::OpenMode::Update;
        outcome.status = Status::Stopped;
        outcome.stop = StopReason::OpenFailed;
        return outcome;
    case PatchResult::Written:
        outcome.reportLine.append(shownName).append(applied);
        outcome.counted = true;
        outcome.status = plan.status;
        return outcome;
    case PatchResult::Failed:
        outcome.reportLine.append(shownName).append(kFailed);
        outcome.status = Status::Failed;
        return outcome;
    case PatchResult::NotRecorded:
        outcome.reportLine.append(shownName).append(kFailed);
        outcome.next = Next::StopWithSummary;
        outcome.status = Status::Stopped;
        outcome.stop = StopReason::NotRecorded;
        return outcome;
    }
    return outcome;
}

Outcome applyTagStep(tag::TagFile& file, const std::string& path, const FilePlan& plan, journal::Writer* journal,
                     Next stop, std::string_view shownName, std::string_view applied)
{
    int error = 0;
    const PatchResult result = applyTagPlan(file, path, plan, journal, &error);
    return tagOutcome(result, plan, error, stop, shownName, applied);
}

namespace {

class TagStages : public Stages {
public:
    TagStages(TagRun run, journal::Writer* journal)
        : run_(std::move(run))
        , journal_(journal)
    {
    }

    void read(FileInFlight& f) const override
    {
        f.read = readForPlan(f.file, f.path, run_.mode);
        if (f.read.kind != FileRead::Kind::OpenFailed)
            f.identity = f.file.identity();
        f.plan = run_.planOf(files::fileNameOf(f.path), f.read);
    }

    void beginWindow() override { seen_.clear(); }

    Claim claim(FileInFlight& f) override
    {
        // A second name of a file the window changes (a link) is read
        // again after that change, as it would be one file after another.
        if (f.identity && !seen_.insert({f.identity->device, f.identity->inode}).second)
            return Claim::Wait;
        if (f.plan.status == Status::Stopped)
            return Claim::Last;
        if (f.plan.status == Status::Done && f.read.kind != FileRead::Kind::Unreadable) {
            errno = 0;
            f.refused = !recordTagPlan(f.file, f.path, f.plan, journal_);
            if (f.refused) {
                int reason = errno;
                f.file.close();
                if (reason == 0)
                    reason = f.file.errorCode();
                f.error = reason != 0 ? reason : EIO;
                return Claim::Last;
            }
            f.recorded = true;
        }
        return Claim::Go;
    }

    void apply(FileInFlight& f) const override
    {
        if (f.refused)
            return;
        f.result = static_cast<int>(writeTagPlan(f.file, f.path, f.plan, &f.error));
    }

    Outcome finish(FileInFlight& f) override
    {
        const PatchResult result = f.refused ? PatchResult::NotRecorded : static_cast<PatchResult>(f.result);
        return tagOutcome(result, f.plan, f.error, run_.stop, run_.shownName(files::fileNameOf(f.path)),
                          run_.applied);
    }

private:
    TagRun run_;
    journal::Writer* journal_;
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen_;
};

} // namespace

std::shared_ptr<Stages> tagStages(TagRun run, journal::Writer* journal)
{
    return std::make_shared<TagStages>(std::move(run), journal);
}

PatchResult applyPatch(const std::string& path, const TagPatch& patch, journal::Writer* journal, int* error)
{
    tag::TagFile file;
    const FileRead read = readForPlan(file, path, tag::OpenMode::Update);
    return applyTagPlan(file, path, patchPlan(read, patch), journal, error);
}

FilePlan patchPlan(const FileRead& read, const TagPatch& patch)
{
    return tagPlan(read, read.kind == FileRead::Kind::Tag ? patch.appliedTo(read.record) : patch.created);
}

} // namespace batch
