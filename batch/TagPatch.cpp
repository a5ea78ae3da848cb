#include "batch/TagPatch.h"

#include "files/Paths.h"
#include "journal/Journal.h"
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

void TagPatch::createFrom(tag::id3v1::Bytes block)
{
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (marked[i])
            block[i] = values[i];
    }
    created = block;
}

tag::id3v1::Bytes TagPatch::appliedTo(const tag::id3v1::Bytes& record) const
{
    const bool keepTrack = keepsTrack && tag::id3v1::trackNumber(record) != 0;
    tag::id3v1::Bytes result = record;
    for (std::size_t i = 0; i < result.size(); ++i) {
        const bool kept = keepTrack && (i == tag::id3v1::kTrackNulOffset || i == tag::id3v1::kTrackOffset);
        if (marked[i] && !kept)
            result[i] = values[i];
    }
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

PatchResult applyPatch(const std::string& path, const TagPatch& patch, journal::Writer* journal, int* error)
{
    int reason = 0;
    const auto failed = [&](PatchResult result) {
        if (error)
            *error = reason != 0 ? reason : EIO;
        return result;
    };
    tag::TagFile file;
    if (!file.open(path, tag::OpenMode::Update)) {
        reason = file.errorCode();
        return failed(PatchResult::OpenFailed);
    }

    tag::id3v1::Bytes record{};
    bool ok = true;
    const std::int64_t length = file.size();
    switch (file.readTail(record)) {
    case tag::TagFile::Tail::Tag: {
        const tag::id3v1::Bytes after = patch.appliedTo(record);
        std::size_t first = record.size();
        std::size_t last = 0;
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (record[i] != after[i]) {
                first = std::min(first, i);
                last = i;
            }
        }
        if (first < record.size()) {
            errno = 0;
            ok = recordTagChange(journal, path, length, &record, length, after);
            if (!ok)
                reason = errno;
            ok = ok && file.writeTagBytes(after, first, last + 1 - first);
        }
        break;
    }
    case tag::TagFile::Tail::NoTag:
        // Before an append only the length counts: no byte in front of it
        // is touched, and taking it back cuts the file to that length.
        errno = 0;
        ok = recordTagChange(journal, path, length, nullptr,
                             length + static_cast<std::int64_t>(tag::id3v1::kRecordSize), patch.created);
        if (!ok)
            reason = errno;
        ok = ok && file.appendRecord(patch.created);
        break;
    case tag::TagFile::Tail::ReadFailed:
        ok = false;
        break;
    }
    const bool closed = file.close();
    if (ok && closed)
        return PatchResult::Written;
    if (reason == 0)
        reason = file.errorCode();
    return failed(PatchResult::Failed);
}

} // namespace batch
