#include "batch/TagPatch.h"

#include "tag/TagFile.h"

#include <algorithm>

namespace batch {

void TagPatch::set(const tag::id3v1::Bytes& record, std::size_t offset, std::size_t count)
{
    for (std::size_t i = offset; i < offset + count && i < record.size(); ++i) {
        marked[i] = true;
        values[i] = record[i];
    }
}

void TagPatch::createFrom(tag::id3v1::Bytes block)
{
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (marked[i])
            block[i] = values[i];
    }
    created = block;
}

PatchResult applyPatch(const std::string& path, const TagPatch& patch)
{
    tag::TagFile file;
    if (!file.open(path, tag::OpenMode::Update))
        return PatchResult::OpenFailed;

    tag::id3v1::Bytes record{};
    bool ok = true;
    switch (file.readTail(record)) {
    case tag::TagFile::Tail::Tag: {
        const bool keepTrack = patch.keepsTrack && tag::id3v1::trackNumber(record) != 0;
        const auto kept = [keepTrack](std::size_t i) {
            return keepTrack && (i == tag::id3v1::kTrackNulOffset || i == tag::id3v1::kTrackOffset);
        };
        std::size_t first = record.size();
        std::size_t last = 0;
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (patch.marked[i] && !kept(i) && record[i] != patch.values[i]) {
                record[i] = patch.values[i];
                first = std::min(first, i);
                last = i;
            }
        }
        if (first < record.size())
            ok = file.writeTagBytes(record, first, last + 1 - first);
        break;
    }
    case tag::TagFile::Tail::NoTag:
        ok = file.appendRecord(patch.created);
        break;
    case tag::TagFile::Tail::ReadFailed:
        ok = false;
        break;
    }
    const bool closed = file.close();
    return ok && closed ? PatchResult::Written : PatchResult::Failed;
}

} // namespace batch
