#include "batch/TagsFromNames.h"
#include "files/Paths.h"

#include "batch/TagPatch.h"
#include "tag/Cp1250.h"
#include "tag/Genres.h"
#include "tag/Text.h"
#include "tag/Unicode.h"

#include <algorithm>

namespace batch {

namespace id3v1 = tag::id3v1;

namespace {

constexpr std::size_t kExtension = 4; // ".mp3" in any case

std::string fieldPart(std::string_view utf8)
{
    // Composed first: a letter spelled as base and marks becomes its one byte, not a "?" per mark.
    const std::string text = tag::cp1250::fromUtf8Lossy(tag::unicode::composed(utf8));
    const std::string_view trimmed = tag::trimmed(text);
    return tag::trim(trimmed.substr(0, id3v1::kTitle.width));
}

} // namespace

tag::Record splitFileName(std::string_view name, std::string_view delimiter)
{
    tag::Record parts;
    const std::size_t end = name.size() >= kExtension ? name.size() - kExtension : 0;
    const std::size_t at = delimiter.empty() ? std::string_view::npos : name.find(delimiter);
    if (at == std::string_view::npos) {
        parts.title = fieldPart(name.substr(0, end));
        return parts;
    }
    const std::size_t titleFrom = at + delimiter.size();
    const std::string_view title = titleFrom < end ? name.substr(titleFrom, end - titleFrom) : std::string_view{};
    parts.title = fieldPart(title);
    parts.artist = fieldPart(name.substr(0, at));
    return parts;
}

tag::Record namesFields(std::string_view fileName, const TagsFromNamesSettings& settings)
{
    tag::Record fields = splitFileName(fileName, settings.delimiter);
    // After the cut and the trim: an underscore at either end of a part
    // becomes a blank inside its field.
    if (settings.underscoresToBlanks) {
        std::replace(fields.title.begin(), fields.title.end(), '_', ' ');
        std::replace(fields.artist.begin(), fields.artist.end(), '_', ' ');
    }
    return fields;
}

id3v1::Bytes namesTagEmptyBlock()
{
    tag::Record blank;
    blank.genre = 0;
    return blank.render();
}

TagPatch namesPatch(std::string_view name, const TagsFromNamesSettings& settings)
{
    TagPatch patch;
    patch.set(namesFields(name, settings).render(), id3v1::kTitle.offset, id3v1::kTitle.width + id3v1::kArtist.width);
    patch.createFrom(namesTagEmptyBlock());
    // The genre of a tag made in this run is none; a tag that was there keeps its own.
    patch.created[id3v1::kGenreOffset] = tag::kNoGenre;
    return patch;
}

Outcome tagsFromNameFile(const std::string& path, const TagsFromNamesSettings& settings, journal::Writer* journal)
{
    const std::string_view name = files::fileNameOf(path);
    const TagPatch patch = namesPatch(name, settings);

    Outcome outcome;
    switch (applyPatch(path, patch, journal, &outcome.error)) {
    case PatchResult::OpenFailed:
        outcome.next = Next::Stop;
        outcome.failedOpen = tag::OpenMode::Update;
        return outcome;
    case PatchResult::Written:
        outcome.reportLine.append(tag::trimmed(name)).append("  ==>  TAG Fields APPLIED.");
        outcome.counted = true;
        return outcome;
    case PatchResult::Failed:
        outcome.reportLine.append(tag::trimmed(name)).append(kFailed);
        return outcome;
    }
    return outcome;
}

Job tagsFromNamesJob(const TagsFromNamesSettings& settings, journal::Writer* journal)
{
    return {[settings, journal](const std::string& path, std::string_view) {
                return tagsFromNameFile(path, settings, journal);
            },
            true, "Applied tags to ", false};
}

} // namespace batch
