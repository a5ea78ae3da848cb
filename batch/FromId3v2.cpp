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

FromId3v2Plan fromId3v2Plan(const FileRead& read, const std::optional<v2::Id3v2Values>& tag)
{
    FromId3v2Plan result;
    if (read.kind == FileRead::Kind::OpenFailed) {
        result.plan = stoppedPlan(read);
        return result;
    }
    if (read.kind == FileRead::Kind::Unreadable) {
        // The record's place could not be read: the file fails as in the
        // other runs, whatever its ID3v2 tag holds.
        result.source = Id3v2Source::Values;
        result.plan = tagPlan(read, {});
        return result;
    }
    result.plan.read = read;
    result.plan.status = Status::Unchanged;
    if (!tag) {
        result.source = Id3v2Source::None;
        return result;
    }
    if (tag->values != v2::Values::Read) {
        result.source = Id3v2Source::NotRead;
        return result;
    }
    if (tag->empty()) {
        result.source = Id3v2Source::Empty;
        return result;
    }

    const bool tagged = read.kind == FileRead::Kind::Tag;
    const std::uint8_t ownTrack = tagged ? id3v1::trackNumber(read.record) : 0;
    const bool tagTrack = tag->track >= 1 && tag->track <= 255;
    const std::size_t commentWidth = tagTrack || ownTrack != 0 ? id3v1::kTrackComment.width : id3v1::kComment.width;
    const Id3v2Fields f = id3v2Fields(*tag, commentWidth);
    if (!(f.title || f.artist || f.album || f.year || f.comment || f.genre || f.track)) {
        // Texts of nothing but blanks are no values; a genre or a track
        // the record cannot take are.
        const bool unfit = tag->track != 0 || !tag::trimmed(tag->genre).empty();
        result.source = unfit ? Id3v2Source::Unfit : Id3v2Source::Empty;
        result.plan.warnings = f.warnings;
        return result;
    }
    result.source = Id3v2Source::Values;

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
    result.plan = std::move(plan);
    return result;
}

std::string leftAloneLine(std::string_view name, Id3v2Source source)
{
    std::string line(name);
    switch (source) {
    case Id3v2Source::None: return line + "  ==>  NO ID3v2 TAG, left alone.";
    case Id3v2Source::Empty: return line + "  ==>  ID3v2 TAG EMPTY, left alone.";
    case Id3v2Source::NotRead: return line + "  ==>  ID3v2 TAG NOT READ, left alone.";
    case Id3v2Source::Unfit: return line + "  ==>  NO ID3v2 VALUE FITS THE TAG, left alone.";
    case Id3v2Source::Values: break;
    }
    return line;
}

FromId3v2Plan readFromId3v2Plan(tag::TagFile& file, const std::string& path)
{
    const FileRead read = readForPlan(file, path, kFromId3v2Open);
    std::optional<v2::Id3v2Values> tag;
    if (read.kind == FileRead::Kind::Tag || read.kind == FileRead::Kind::NoTag)
        tag = v2::readId3v2(path);
    return fromId3v2Plan(read, tag);
}

Outcome fromId3v2File(const std::string& path, journal::Writer* journal)
{
    tag::TagFile file;
    const FromId3v2Plan planned = readFromId3v2Plan(file, path);
    const std::string_view name = files::fileNameOf(path);
    if (!planned.leftAlone())
        return applyTagStep(file, path, planned.plan, journal, Next::StopWithSummary, name, kFromId3v2Applied);
    file.close();
    Outcome outcome;
    outcome.plan = planned.plan;
    outcome.warnings = planned.plan.warnings;
    outcome.status = Status::Unchanged;
    outcome.reportLine = leftAloneLine(name, planned.source);
    return outcome;
}

Job fromId3v2Job(const FromId3v2Settings&, journal::Writer* journal)
{
    return {[journal](const std::string& path, std::string_view) { return fromId3v2File(path, journal); }, true,
            std::string(kFromId3v2Summary), false};
}

} // namespace batch
