#include "batch/FromId3v2.h"

#include "batch/TagPatch.h"
#include "files/Paths.h"
#include "tag/Cp1250.h"
#include "tag/Genres.h"
#include "tag/Text.h"
#include "tag/Unicode.h"

#include <algorithm>
#include <cctype>

namespace batch {

namespace id3v1 = tag::id3v1;

namespace {

// A text as a field holds it, or nothing when there is none left to hold.
// Line breaks of a comment frame would break every one-line view of the
// record, so control characters become blanks before the text is stored.
std::optional<std::string> fieldText(std::string_view utf8, Part part, std::size_t width, std::vector<Warning>& warnings)
{
    std::string composed = tag::unicode::composed(utf8);
    for (char& c : composed) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    const std::string bytes = tag::trim(tag::cp1250::fromUtf8Lossy(composed));
    if (bytes.empty())
        return std::nullopt;
    if (!tag::cp1250::encode(composed, tag::cp1250::Policy::Refuse))
        warnings.push_back({Loss::CharacterReplaced, part});
    if (bytes.size() <= width)
        return bytes;
    warnings.push_back({Loss::TextCut, part, bytes});
    return tag::trim(std::string_view(bytes).substr(0, width));
}

// Letters and digits alone, in lower case: "Jazz+Funk" and "jazz-funk" are one name.
std::string looseName(std::string_view text)
{
    std::string loose;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            loose.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return loose;
}

std::optional<std::uint8_t> listed(unsigned number)
{
    if (number < tag::kGenreCount)
        return static_cast<std::uint8_t>(number);
    return std::nullopt;
}

} // namespace

std::optional<std::uint8_t> id3v1Genre(std::string_view utf8)
{
    std::string_view text = tag::trimmed(utf8);
    // ID3v2.3 gives a genre of the list as "(17)", ID3v2.4 as "17".
    if (text.size() > 2 && text.front() == '(' && text.back() == ')')
        text = text.substr(1, text.size() - 2);
    if (text.empty())
        return std::nullopt;
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return text.size() > 3 ? std::nullopt : listed(static_cast<unsigned>(std::stoul(std::string(text))));
    if (const auto bytes = tag::cp1250::encode(text, tag::cp1250::Policy::Refuse)) {
        if (const std::uint8_t number = tag::genreNumber(*bytes); number != tag::kNoGenre)
            return number;
    }
    if (const auto number = listed(v2::taglibGenreNumber(text)))
        return number;
    const std::string loose = looseName(text);
    for (std::size_t i = 0; i < tag::kGenreCount; ++i) {
        if (!loose.empty() && looseName(tag::GenreList[i]) == loose)
            return static_cast<std::uint8_t>(i);
    }
    return std::nullopt;
}

Id3v2Fields id3v2Fields(const v2::Id3v2Values& tag, std::size_t commentWidth)
{
    Id3v2Fields f;
    const std::tuple<const std::string&, Part, std::size_t, std::string*, bool*> texts[] = {
        {tag.title, Part::Title, id3v1::kTitle.width, &f.fields.title, &f.title},
        {tag.artist, Part::Artist, id3v1::kArtist.width, &f.fields.artist, &f.artist},
        {tag.album, Part::Album, id3v1::kAlbum.width, &f.fields.album, &f.album},
        {tag.year, Part::Year, id3v1::kYear.width, &f.fields.year, &f.year},
        {tag.comment, Part::Comment, commentWidth, &f.fields.comment, &f.comment},
    };
    for (const auto& [given, part, width, field, set] : texts) {
        if (auto text = fieldText(given, part, width, f.warnings)) {
            *field = std::move(*text);
            *set = true;
        }
    }
    if (!tag::trimmed(tag.genre).empty()) {
        if (const auto number = id3v1Genre(tag.genre)) {
            f.fields.genre = *number;
            f.genre = true;
        } else {
            f.warnings.push_back({Loss::GenreNotInList, Part::Genre, tag::cp1250::fromUtf8Lossy(tag.genre)});
        }
    }
    if (tag.track >= 1 && tag.track <= 255) {
        f.fields.track = static_cast<std::uint8_t>(tag.track);
        f.track = true;
    }
    return f;
}

FilePlan fromId3v2Plan(const FileRead& read, const std::optional<v2::Id3v2Values>& tag)
{
    if (read.kind == FileRead::Kind::OpenFailed)
        return stoppedPlan(read);
    // The record's place could not be read: the file fails as in the other
    // runs, whatever its ID3v2 tag holds.
    if (read.kind == FileRead::Kind::Unreadable)
        return tagPlan(read, {});
    FilePlan alone;
    alone.read = read;
    alone.status = Status::Unchanged;
    const auto leftAlone = [&](LeftAlone why) {
        alone.leftAlone = why;
        return alone;
    };
    if (!tag)
        return leftAlone(LeftAlone::NoId3v2);
    if (tag->values != v2::Values::Read)
        return leftAlone(LeftAlone::Id3v2NotRead);
    if (tag->empty())
        return leftAlone(LeftAlone::Id3v2Empty);

    const bool tagged = read.kind == FileRead::Kind::Tag;
    const std::uint8_t ownTrack = tagged ? id3v1::trackNumber(read.record) : 0;
    const bool tagTrack = tag->track >= 1 && tag->track <= 255;
    const std::size_t commentWidth = tagTrack || ownTrack != 0 ? id3v1::kTrackComment.width : id3v1::kComment.width;
    const Id3v2Fields f = id3v2Fields(*tag, commentWidth);
    if (!(f.title || f.artist || f.album || f.year || f.comment || f.genre || f.track)) {
        // Texts of nothing but blanks are no values; a genre or a track
        // the record cannot take are.
        const bool unfit = tag->track != 0 || !tag::trimmed(tag->genre).empty();
        alone.warnings = f.warnings;
        return leftAlone(unfit ? LeftAlone::Id3v2Unfit : LeftAlone::Id3v2Empty);
    }

    const id3v1::Bytes rendered = f.fields.render();
    TagPatch patch;
    patch.set(rendered, id3v1::kMarker.offset, id3v1::kMarker.width);
    const std::pair<bool, id3v1::Field> rows[] = {
        {f.title, id3v1::kTitle},
        {f.artist, id3v1::kArtist},
        {f.album, id3v1::kAlbum},
        {f.year, id3v1::kYear},
        {f.comment, {id3v1::kComment.offset, commentWidth}},
    };
    for (const auto& [set, field] : rows) {
        if (set)
            patch.set(rendered, field.offset, field.width);
    }
    if (f.genre)
        patch.set(rendered, id3v1::kGenreOffset, 1);
    if (f.track)
        patch.set(rendered, id3v1::kTrackNulOffset, 2);
    patch.createFrom(tag::Record().render());

    FilePlan plan = patchPlan(read, patch);
    // A track of the ID3v2 tag takes the place of the record's own: that is
    // the change, not a loss.
    if (tag::Record::parse(plan.after).track != 0)
        std::erase_if(plan.warnings, [](const Warning& w) { return w.loss == Loss::TrackOverwritten; });
    // The track's two bytes end a comment of 29 or 30 characters that the
    // ID3v2 tag does not replace.
    if (tagged && f.track && !f.comment) {
        const tag::Record before = tag::Record::parse(read.record);
        if (before.comment.size() > id3v1::kTrackComment.width)
            plan.warnings.push_back({Loss::TextCut, Part::Comment, before.comment});
    }
    plan.warnings.insert(plan.warnings.end(), f.warnings.begin(), f.warnings.end());
    return plan;
}

Outcome fromId3v2File(const std::string& path, journal::Writer* journal)
{
    return runFile(path, fromId3v2Job({}, journal));
}

Job fromId3v2Job(const FromId3v2Settings&, journal::Writer* journal)
{
    Job job;
    job.mode = kFromId3v2Open;
    job.readsId3v2 = true;
    job.plan = [](const Found& found) { return fromId3v2Plan(found.read, found.id3v2); };
    job.words.summary = kFromId3v2Summary;
    job.words.previewSummary = "Would fill ";
    job.words.made = kFromId3v2Applied;
    job.stop = Next::StopWithSummary;
    job.journal = journal;
    return job;
}

} // namespace batch
