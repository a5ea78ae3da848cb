#include "batch/MassTag.h"
#include "files/Paths.h"

#include "tag/Genres.h"

namespace batch {

using namespace tag::id3v1;

std::string massTagImage(const MassTagSettings& s)
{
    return tagImage(s.title, s.artist, s.album, s.year, s.comment);
}

TagPatch massTagPatch(const MassTagSettings& s)
{
    const std::string image = massTagImage(s);
    TagPatch patch;
    patch.set(image, kMarker.offset, kMarker.width);
    const std::pair<bool, Field> rows[] = {
        {s.setTitle, kTitle}, {s.setArtist, kArtist}, {s.setAlbum, kAlbum},
        {s.setYear, kYear},   {s.setComment, kComment},
    };
    for (const auto& [ticked, field] : rows) {
        if (ticked)
            patch.set(image, field.offset, field.width);
    }
    if (s.setGenre) {
        patch.marked[kGenreOffset] = true;
        patch.values[kGenreOffset] = tag::genreNumber(s.genre);
    }
    patch.created = massTagEmptyBlock();
    for (std::size_t i = 0; i < kRecordSize; ++i) {
        if (patch.marked[i])
            patch.created[i] = patch.values[i];
    }
    return patch;
}

Outcome massTagFile(const std::string& path, const TagPatch& patch, journal::Writer* journal)
{
    Outcome outcome;
    switch (applyPatch(path, patch, journal)) {
    case PatchResult::OpenFailed:
        outcome.next = Next::StopWithSummary;
        outcome.failedOpen = tag::OpenMode::Update;
        return outcome;
    case PatchResult::Written:
        outcome.reportLine.append(files::fileNameOf(path)).append("  ==>  TAG APPLIED.");
        outcome.counted = true;
        return outcome;
    case PatchResult::Failed:
        outcome.reportLine.append(files::fileNameOf(path)).append(kFailed);
        return outcome;
    }
    return outcome;
}

Job massTagJob(const MassTagSettings& settings, journal::Writer* journal)
{
    return {[patch = massTagPatch(settings), journal](const std::string& path, std::string_view) {
                return massTagFile(path, patch, journal);
            },
            true, "Applied tags to ", false};
}

} // namespace batch
