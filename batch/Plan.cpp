#include "batch/Plan.h"

#include "tag/Genres.h"
#include "tag/Record.h"

#include <algorithm>

namespace batch {

FileRead readForPlan(tag::TagFile& file, const std::string& path, tag::OpenMode mode)
{
    FileRead read;
    if (!file.open(path, mode)) {
        read.kind = FileRead::Kind::OpenFailed;
        read.error = file.errorCode();
        return read;
    }
    switch (file.readTail(read.record)) {
    case tag::TagFile::Tail::Tag: read.kind = FileRead::Kind::Tag; break;
    case tag::TagFile::Tail::NoTag: read.kind = FileRead::Kind::NoTag; break;
    case tag::TagFile::Tail::ReadFailed:
        read.kind = FileRead::Kind::Unreadable;
        read.error = file.errorCode();
        break;
    }
    return read;
}

bool FilePlan::warns(Loss loss) const
{
    return std::any_of(warnings.begin(), warnings.end(), [loss](const Warning& w) { return w.loss == loss; });
}

FilePlan stoppedPlan(const FileRead& read)
{
    FilePlan plan;
    plan.read = read;
    plan.status = Status::Stopped;
    plan.warnings.push_back({Loss::OpenFailed});
    return plan;
}

FilePlan tagPlan(const FileRead& read, const tag::id3v1::Bytes& after)
{
    if (read.kind == FileRead::Kind::OpenFailed)
        return stoppedPlan(read);
    FilePlan plan;
    plan.read = read;
    if (read.kind == FileRead::Kind::Unreadable)
        return plan;
    plan.after = after;
    const bool tagged = read.kind == FileRead::Kind::Tag;
    plan.status = tagged && read.record == after ? Status::Unchanged : Status::Done;
    // The run counts every file it could write, also one that held the
    // result already.
    plan.counted = true;

    // Found on the bytes: parsing both records into texts for this cost a
    // run more than the rest of its work on a file.
    using tag::Record;
    namespace id3v1 = tag::id3v1;
    const std::pair<Part, std::pair<id3v1::Field, id3v1::Field>> fields[] = {
        {Part::Title, {id3v1::kTitle, id3v1::kTitle}},
        {Part::Artist, {id3v1::kArtist, id3v1::kArtist}},
        {Part::Album, {id3v1::kAlbum, id3v1::kAlbum}},
        {Part::Year, {id3v1::kYear, id3v1::kYear}},
        {Part::Comment, {tagged ? Record::commentField(read.record) : id3v1::kComment, Record::commentField(after)}},
    };
    // A file without a tag had every field empty.
    for (const auto& [part, field] : fields) {
        if (tagged && !Record::emptyText(read.record, field.first) && Record::emptyText(after, field.second))
            plan.warnings.push_back({Loss::FieldEmptied, part});
    }
    // A genre of the list made none is a value gone, as an emptied text is.
    if (tagged && !tag::genreName(read.record[id3v1::kGenreOffset]).empty() && after[id3v1::kGenreOffset] == tag::kNoGenre)
        plan.warnings.push_back({Loss::FieldEmptied, Part::Genre});
    const std::uint8_t trackBefore = tagged ? id3v1::trackNumber(read.record) : 0;
    if (trackBefore != 0 && id3v1::trackNumber(after) != trackBefore)
        plan.warnings.push_back({Loss::TrackOverwritten});
    return plan;
}

} // namespace batch
