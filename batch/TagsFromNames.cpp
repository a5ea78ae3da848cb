#include "batch/TagsFromNames.h"
#include "files/Paths.h"

#include "batch/TagPatch.h"
#include "tag/Cp1250.h"
#include "tag/Genres.h"
#include "tag/Text.h"
#include "tag/Unicode.h"

#include <algorithm>

namespace batch {

using namespace tag::id3v1;

namespace {

constexpr std::size_t kExtension = 4; // ".mp3" in any case

std::string fieldPart(std::string_view utf8)
{
    // Composed first: a letter spelled as base and marks becomes its one byte, not a "?" per mark.
    const std::string text = tag::cp1250::fromUtf8Lossy(tag::unicode::composed(utf8));
    const std::string_view trimmed = tag::trimmed(text);
    return tag::trim(trimmed.substr(0, kTitle.width));
}

} // namespace

TitleArtist splitFileName(std::string_view name, std::string_view delimiter)
{
    const std::size_t end = name.size() >= kExtension ? name.size() - kExtension : 0;
    const std::size_t at = delimiter.empty() ? std::string_view::npos : name.find(delimiter);
    if (at == std::string_view::npos)
        return {fieldPart(name.substr(0, end)), {}};
    const std::size_t titleFrom = at + delimiter.size();
    const std::string_view title = titleFrom < end ? name.substr(titleFrom, end - titleFrom) : std::string_view{};
    return {fieldPart(title), fieldPart(name.substr(0, at))};
}

std::string namesFieldImage(std::string_view fileName, const TagsFromNamesSettings& settings)
{
    const TitleArtist parts = splitFileName(fileName, settings.delimiter);
    std::string image = titleArtistImage(parts.title, parts.artist);
    if (settings.underscoresToBlanks)
        std::replace(image.begin(), image.end(), '_', ' ');
    return image;
}

TagPatch namesPatch(std::string_view name, const TagsFromNamesSettings& settings)
{
    TagPatch patch;
    const std::string image = namesFieldImage(name, settings);
    patch.set(image, kTitle.offset, kTitle.width + kArtist.width);
    patch.created = namesTagEmptyBlock();
    std::copy(patch.values.begin() + kTitle.offset, patch.values.begin() + kArtist.offset + kArtist.width,
              patch.created.begin() + kTitle.offset);
    // The genre of a tag made in this run is none; a tag that was there keeps its own.
    patch.created[kGenreOffset] = tag::kNoGenre;
    return patch;
}

Outcome tagsFromNameFile(const std::string& path, const TagsFromNamesSettings& settings, journal::Writer* journal)
{
    const std::string_view name = files::fileNameOf(path);
    const TagPatch patch = namesPatch(name, settings);

    Outcome outcome;
    switch (applyPatch(path, patch, journal)) {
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
