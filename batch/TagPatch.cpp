#include "batch/TagPatch.h"

#include "files/Paths.h"
#include "journal/Journal.h"
#include "tag/Record.h"
#include "tag/TagFile.h"

#include <algorithm>
#include <cerrno>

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

bool writeTagPlan(tag::TagFile& file, const FilePlan& plan, int& error)
{
    int reason = 0;
    bool ok = plan.read.kind != FileRead::Kind::Unreadable && plan.read.kind != FileRead::Kind::OpenFailed;
    if (ok && plan.status == Status::Done) {
        const tag::id3v1::Bytes& record = plan.read.record;
        if (plan.read.kind == FileRead::Kind::Tag) {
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
        return true;
    if (reason == 0)
        reason = file.errorCode();
    error = reason != 0 ? reason : EIO;
    return false;
}

FilePlan patchPlan(const FileRead& read, const TagPatch& patch)
{
    return tagPlan(read, read.kind == FileRead::Kind::Tag ? patch.appliedTo(read.record) : patch.created);
}

} // namespace batch
