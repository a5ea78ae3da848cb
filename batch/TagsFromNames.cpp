#include "batch/TagsFromNames.h"
#include "files/Paths.h"

#include "batch/TagPatch.h"
#include "tag/Cp1250.h"
#include "tag/Genres.h"
#include "tag/Text.h"
#include "tag/Unicode.h"

#include <algorithm>
#include <optional>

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

namespace {

// The name as artist, delimiter, title and a four-character extension: only
// the first delimiter splits. Without one, all of the name but the
// extension is the title and there is no artist part.
struct NameParts {
    std::string_view title;
    std::optional<std::string_view> artist;
};

NameParts nameParts(std::string_view name, std::string_view delimiter)
{
    const std::size_t end = name.size() >= kExtension ? name.size() - kExtension : 0;
    const std::size_t at = delimiter.empty() ? std::string_view::npos : name.find(delimiter);
    if (at == std::string_view::npos)
        return {name.substr(0, end), std::nullopt};
    const std::size_t titleFrom = at + delimiter.size();
    return {titleFrom < end ? name.substr(titleFrom, end - titleFrom) : std::string_view{}, name.substr(0, at)};
}

} // namespace

tag::Record splitFileName(std::string_view name, std::string_view delimiter)
{
    const NameParts parts = nameParts(name, delimiter);
    tag::Record fields;
    fields.title = fieldPart(parts.title);
    if (parts.artist)
        fields.artist = fieldPart(*parts.artist);
    return fields;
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

FilePlan tagsFromNamePlan(std::string_view name, const FileRead& read, const TagsFromNamesSettings& settings)
{
    FilePlan plan = patchPlan(read, namesPatch(name, settings));
    if (plan.status == Status::Stopped || read.kind == FileRead::Kind::Unreadable)
        return plan;
    const NameParts parts = nameParts(name, settings.delimiter);
    std::vector<std::pair<Part, std::string_view>> texts;
    if (parts.artist)
        texts.emplace_back(Part::Artist, *parts.artist);
    texts.emplace_back(Part::Title, parts.title);
    for (const auto& [part, text] : texts) {
        const std::string composed = tag::unicode::composed(text);
        const std::string bytes = tag::trim(tag::cp1250::fromUtf8Lossy(composed));
        if (bytes.size() > id3v1::kTitle.width)
            plan.warnings.push_back({Loss::TextCut, part, bytes});
        if (!tag::cp1250::encode(composed, tag::cp1250::Policy::Refuse))
            plan.warnings.push_back({Loss::CharacterReplaced, part});
    }
    if (!parts.artist)
        plan.warnings.push_back({Loss::NoDelimiter});
    return plan;
}

Outcome tagsFromNameFile(const std::string& path, const TagsFromNamesSettings& settings, journal::Writer* journal)
{
    return runFile(path, tagsFromNamesJob(settings, journal));
}

Job tagsFromNamesJob(const TagsFromNamesSettings& settings, journal::Writer* journal)
{
    Job job;
    job.mode = kTagsFromNamesOpen;
    job.plan = [settings](const Found& found) { return tagsFromNamePlan(found.name, found.read, settings); };
    job.words.summary = kTagsFromNamesSummary;
    job.words.previewSummary = "Would change ";
    job.words.made = "  ==>  TAG Fields APPLIED.";
    job.words.trimmedName = true;
    job.stop = Next::Stop;
    job.journal = journal;
    return job;
}

} // namespace batch
