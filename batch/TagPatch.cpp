#include "batch/TagPatch.h"

#include "files/Paths.h"
#include "journal/Journal.h"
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

namespace {

std::string_view bytesOf(const tag::id3v1::Record& record)
{
    return {reinterpret_cast<const char*>(record.data()), record.size()};
}

// Records in the journal, when there is one, that the file's end goes from
// `before` (nothing when the file was too short to read) to `after`.
bool recordTagChange(journal::Writer* journal, const std::string& path, std::int64_t length,
                     const tag::id3v1::Record* before, std::int64_t newLength, const tag::id3v1::Record& after)
{
    if (!journal)
        return true;
    return journal->recordTag(files::fileNameOf(path), {length, before ? bytesOf(*before) : std::string_view()},
                              {newLength, bytesOf(after)});
}

} // namespace

PatchResult applyPatch(const std::string& path, const TagPatch& patch, journal::Writer* journal)
{
    tag::TagFile file;
    if (!file.open(path, tag::OpenMode::Update))
        return PatchResult::OpenFailed;

    tag::id3v1::Record record{};
    bool ok = true;
    const std::int64_t length = file.size();
    switch (file.readTail(record)) {
    case tag::TagFile::Tail::Tag: {
        const tag::id3v1::Record before = record;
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
            ok = recordTagChange(journal, path, length, &before, length, record)
                 && file.writeTagBytes(record, first, last + 1 - first);
        break;
    }
    case tag::TagFile::Tail::NoTag:
        // A file shorter than a record had nothing read from it.
        ok = recordTagChange(journal, path, length,
                             length >= static_cast<std::int64_t>(tag::id3v1::kRecordSize) ? &record : nullptr,
                             length + static_cast<std::int64_t>(tag::id3v1::kRecordSize), patch.created)
             && file.appendRecord(patch.created);
        break;
    case tag::TagFile::Tail::ReadFailed:
        ok = false;
        break;
    }
    const bool closed = file.close();
    return ok && closed ? PatchResult::Written : PatchResult::Failed;
}

} // namespace batch
