#include "batch/Plan.h"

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

    const tag::Record before = tagged ? tag::Record::parse(read.record) : tag::Record{};
    const tag::Record now = tag::Record::parse(after);
    const std::pair<Part, std::pair<const std::string*, const std::string*>> fields[] = {
        {Part::Title, {&before.title, &now.title}},       {Part::Artist, {&before.artist, &now.artist}},
        {Part::Album, {&before.album, &now.album}},       {Part::Year, {&before.year, &now.year}},
        {Part::Comment, {&before.comment, &now.comment}},
    };
    for (const auto& [part, texts] : fields) {
        if (!texts.first->empty() && texts.second->empty())
            plan.warnings.push_back({Loss::FieldEmptied, part});
    }
    if (before.track != 0 && now.track != before.track)
        plan.warnings.push_back({Loss::TrackOverwritten});
    return plan;
}

} // namespace batch
