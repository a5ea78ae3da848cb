#include "batch/TagPatch.h"

#include "tag/TagFile.h"

#include <algorithm>

namespace batch {

void TagPatch::set(const std::string& image, std::size_t offset, std::size_t count)
{
    for (std::size_t i = offset; i < offset + count && i < tag::id3v1::kRecordSize; ++i) {
        marked[i] = true;
        values[i] = i < image.size() ? static_cast<unsigned char>(image[i]) : ' ';
    }
}

PatchResult applyPatch(const std::string& path, const TagPatch& patch)
{
    tag::TagFile file;
    if (!file.open(path, tag::OpenMode::Update))
        return PatchResult::OpenFailed;

    tag::id3v1::Record record{};
    bool ok = true;
    switch (file.readTail(record)) {
    case tag::TagFile::Tail::Tag: {
        std::size_t first = record.size();
        std::size_t last = 0;
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (patch.marked[i] && record[i] != patch.values[i]) {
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
