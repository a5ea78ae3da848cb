#include "batch/Report.h"

#include "batch/FromId3v2.h"
#include "files/Paths.h"
#include "tag/Changes.h"
#include "tag/Cp1250.h"
#include "tag/Genres.h"
#include "tag/Record.h"
#include "tag/Text.h"

#include <cerrno>
#include <tuple>

namespace batch {

namespace {

// Continuation lines of a file line up under its first change.
constexpr std::string_view kIndent = "       ";

Part partOf(tag::Field field)
{
    switch (field) {
    case tag::Field::Title: return Part::Title;
    case tag::Field::Artist: return Part::Artist;
    case tag::Field::Album: return Part::Album;
    case tag::Field::Year: return Part::Year;
    case tag::Field::Comment: return Part::Comment;
    case tag::Field::Genre: return Part::Genre;
    case tag::Field::Track: break;
    }
    return Part::Track;
}

std::string quoted(std::string_view tagBytes)
{
    // Appended rather than added up: GCC 12 at -O3 takes the sum for an
    // overlapping copy (-Wrestrict), which a build with -Werror refuses.
    std::string text = "\"";
    text += tag::cp1250::toUtf8(tagBytes);
    text += '"';
    return text;
}

std::string warning(std::string_view text) { return "  [! " + std::string(text) + "]"; }

// `width` is the field's, for a cut text.
std::string wording(const Warning& w, std::size_t width = tag::id3v1::kTitle.width)
{
    switch (w.loss) {
    case Loss::FieldEmptied: return warning("becomes empty");
    case Loss::TextCut: return warning("cut to " + std::to_string(width) + " characters from " + quoted(w.whole));
    case Loss::CharacterReplaced: return warning("a character Windows-1250 cannot hold becomes \"?\"");
    case Loss::TrackOverwritten: return warning("track number overwritten");
    case Loss::TrackNoRoom: return warning("no track: the comment is longer than 28 characters");
    case Loss::NoDelimiter: return warning("no delimiter");
    case Loss::NameTaken: return warning("another file has this name: this file is not renamed");
    case Loss::NameImpossible:
        if (!w.whole.empty())
            return warning("cannot be a name on Windows (" + w.whole + "): this file is not renamed");
        return warning("cannot be a name: this file is not renamed");
    case Loss::ArtistEmpty: return warning("the artist is empty");
    case Loss::TitleEmpty: return warning("the title is empty");
    case Loss::OpenFailed: return warning("cannot be opened: the run stops here");
    case Loss::TitleLongerInName: return warning("the title in the name is longer than in the tag");
    case Loss::NumberDropped: return warning("the number in front of the name is dropped");
    case Loss::GenreNotInList: return warning("the ID3v2 genre " + quoted(w.whole) + " is not in the list: the genre stays");
    case Loss::Id3v2Differs: return warning("its ID3v2 tag holds " + quoted(w.whole));
    }
    return {};
}

// The width a text of the part was cut to: a year's four characters, a
// comment's 28 in front of a track.
std::size_t cutWidth(const FilePlan& plan, Part part)
{
    if (part == Part::Year)
        return tag::id3v1::kYear.width;
    if (part == Part::Comment && tag::id3v1::trackNumber(plan.after) != 0)
        return tag::id3v1::kTrackComment.width;
    return tag::id3v1::kTitle.width;
}

// The warnings of the plan about one part, in the plan's order.
std::string partWarnings(const FilePlan& plan, Part part)
{
    std::string text;
    for (const Warning& w : plan.warnings) {
        if (w.part == part && w.loss != Loss::NoDelimiter && w.loss != Loss::TrackOverwritten)
            text += wording(w, cutWidth(plan, part));
    }
    return text;
}

Outcome described(const FilePlan& plan)
{
    Outcome outcome;
    outcome.plan = plan;
    outcome.warnings = plan.warnings;
    outcome.status = plan.status;
    outcome.counted = plan.counted;
    outcome.error = plan.read.error;
    return outcome;
}

// A file the preview could not read: when the run could not open it
// either, the run ends there, and so does the preview, by the same rule.
std::optional<Outcome> notRead(std::string_view name, const FilePlan& plan, Next stop)
{
    if (plan.read.kind != FileRead::Kind::OpenFailed && plan.read.kind != FileRead::Kind::Unreadable)
        return std::nullopt;
    Outcome outcome = described(plan);
    outcome.reportLine = tag::trim(name) + std::string(kArrow) + "*** CANNOT BE READ ***";
    if (plan.status == Status::Stopped) {
        outcome.reportLine += wording({Loss::OpenFailed});
        outcome.next = stop;
        outcome.stop = StopReason::OpenFailed;
    }
    return outcome;
}

// The file's report: its first line carries the name and the first change,
// the others are indented below it.
Outcome tagReport(std::string_view name, const FilePlan& plan)
{
    std::vector<std::string> changes;
    const bool tagged = plan.read.kind == FileRead::Kind::Tag;
    if (!tagged)
        changes.emplace_back("new tag");
    const tag::Record before = tagged ? tag::Record::parse(plan.read.record) : tag::Record{};
    const tag::Record after = tag::Record::parse(plan.after);
    std::vector<tag::Field> fields = tag::changedFields(before, after);
    // A track that finds no room is said where the track would be.
    if (plan.warns(Loss::TrackNoRoom) && (fields.empty() || fields.back() != tag::Field::Track))
        fields.push_back(tag::Field::Track);
    for (const tag::Field field : fields) {
        std::string line(tag::fieldName(field));
        line += ": ";
        if (const std::string* old = tag::textOf(before, field)) {
            line += quoted(*old) + " -> " + quoted(*tag::textOf(after, field)) + partWarnings(plan, partOf(field));
        } else if (field == tag::Field::Genre) {
            const auto genre = [](std::uint8_t number) {
                const std::string_view text = tag::genreName(number);
                return text.empty() ? std::string("none") : quoted(text);
            };
            line += genre(before.genre) + " -> " + genre(after.genre) + partWarnings(plan, Part::Genre);
        } else {
            const auto track = [](std::uint8_t number) { return number == 0 ? std::string("none") : std::to_string(number); };
            line += track(before.track);
            if (after.track != before.track)
                line += " -> " + track(after.track);
            for (const Loss loss : {Loss::TrackOverwritten, Loss::TrackNoRoom})
                if (plan.warns(loss))
                    line += wording({loss});
        }
        changes.push_back(line);
    }
    for (const Warning& w : plan.warnings) {
        if (w.loss == Loss::GenreNotInList)
            changes.push_back("genre: no change" + wording(w));
    }
    if (plan.warns(Loss::NoDelimiter))
        changes.push_back("the name has no delimiter: all of it is the title" + wording({Loss::NoDelimiter}));
    if (changes.empty() && plan.status == Status::Done)
        // The bytes differ where the fields do not: blanks for NULs after a
        // text, say. The run writes them, and its undo lists the file.
        changes.emplace_back("no field changes; the tag is written again");

    Outcome outcome = described(plan);
    outcome.reportLine = tag::trim(name) + std::string(kArrow);
    if (changes.empty()) {
        outcome.reportLine += "no change";
        return outcome;
    }
    outcome.reportLine += changes.front();
    for (std::size_t i = 1; i < changes.size(); ++i)
        outcome.details.push_back(std::string(kIndent) + changes[i]);
    return outcome;
}

Outcome renameReport(std::string_view name, const FilePlan& plan)
{
    Outcome outcome = described(plan);
    outcome.reportLine = tag::trim(name) + std::string(kArrow);
    if (plan.status == Status::Unchanged) {
        outcome.reportLine += "no change";
        return outcome;
    }
    outcome.reportLine += tag::trimmed(plan.newName);
    for (const Warning& w : plan.warnings)
        outcome.reportLine += wording(w);
    return outcome;
}

// The values of `parts` that the file's ID3v2 tag holds otherwise than
// `record`: players that read the ID3v2 tag first keep showing those. A
// field the tag leaves empty is none; texts are compared as the record
// would hold them, so a text cut to its field is no other value.
std::vector<Warning> id3v2Differences(const v2::Id3v2Values& tag, const tag::Record& record,
                                      const std::vector<Part>& parts)
{
    const Id3v2Fields shown = id3v2Fields(
        tag, record.track != 0 ? tag::id3v1::kTrackComment.width : tag::id3v1::kComment.width);
    std::vector<Warning> differences;
    for (const Part part : parts) {
        const auto text = [&](bool set, const std::string& tagText, const std::string& own) {
            if (set && tagText != own)
                differences.push_back({Loss::Id3v2Differs, part, tagText});
        };
        switch (part) {
        case Part::Title: text(shown.title, shown.fields.title, record.title); break;
        case Part::Artist: text(shown.artist, shown.fields.artist, record.artist); break;
        case Part::Album: text(shown.album, shown.fields.album, record.album); break;
        case Part::Year: text(shown.year, shown.fields.year, record.year); break;
        case Part::Comment: text(shown.comment, shown.fields.comment, record.comment); break;
        case Part::Genre:
            if (!tag::trimmed(tag.genre).empty() && (!shown.genre || shown.fields.genre != record.genre))
                differences.push_back({Loss::Id3v2Differs, part, tag::cp1250::fromUtf8Lossy(tag::trimmed(tag.genre))});
            break;
        case Part::Track:
            if (shown.track && shown.fields.track != record.track)
                differences.push_back({Loss::Id3v2Differs, part, std::to_string(shown.fields.track)});
            break;
        case Part::None: break;
        }
    }
    return differences;
}

// "artist "Elán", track 3": the values in the order found.
std::string listed(const std::vector<Warning>& differences)
{
    std::string text;
    for (const Warning& w : differences) {
        if (!text.empty())
            text += ", ";
        switch (w.part) {
        case Part::Title: text += "title "; break;
        case Part::Artist: text += "artist "; break;
        case Part::Album: text += "album "; break;
        case Part::Year: text += "year "; break;
        case Part::Comment: text += "comment "; break;
        case Part::Genre: text += "genre "; break;
        case Part::Track: text += "track " + w.whole; continue;
        case Part::None: break;
        }
        text += quoted(w.whole);
    }
    return text;
}

// One more line for a file whose tag the run changes where its ID3v2 tag
// holds another value of a changed field.
void warnOfId3v2(Outcome& outcome, const FilePlan& plan, const std::optional<v2::Id3v2Values>& tag)
{
    if (!tag)
        return;
    const std::vector<Part> changed = changedParts(plan);
    if (changed.empty())
        return;
    const std::vector<Warning> differences = id3v2Differences(*tag, tag::Record::parse(plan.after), changed);
    if (differences.empty())
        return;
    outcome.warnings.insert(outcome.warnings.end(), differences.begin(), differences.end());
    outcome.details.push_back(std::string(kIndent) + "[! its ID3v2 tag keeps showing " + listed(differences) + "]");
}

// The same for a rename: the name is made from the record's artist and
// title, which players do not show when the ID3v2 tag holds others.
void warnOfId3v2InName(Outcome& outcome, const FilePlan& plan, const std::optional<v2::Id3v2Values>& tag)
{
    if (!tag || plan.status != Status::Done || plan.read.kind != FileRead::Kind::Tag)
        return;
    const std::vector<Warning> differences =
        id3v2Differences(*tag, tag::Record::parse(plan.read.record), {Part::Artist, Part::Title});
    if (differences.empty())
        return;
    outcome.warnings.insert(outcome.warnings.end(), differences.begin(), differences.end());
    outcome.details.push_back(std::string(kIndent) + "[! the name follows the ID3v1 tag; its ID3v2 tag shows "
                              + listed(differences) + "]");
}


// The lines a preview gives a file whose tag is cut off: the values it loses.
Outcome removalReport(std::string_view name, const FilePlan& plan)
{
    Outcome outcome = described(plan);
    outcome.reportLine = tag::trim(name) + std::string(kArrow) + "the tag is removed";
    const tag::Record r = tag::Record::parse(plan.read.record);
    for (const tag::Field field : tag::changedFields(r, tag::Record{})) {
        // A genre number beyond the list has no name to lose.
        if (field == tag::Field::Genre && tag::genreName(r.genre).empty())
            continue;
        const std::string* text = tag::textOf(r, field);
        const std::string was = text ? quoted(*text)
                                     : field == tag::Field::Genre ? quoted(tag::genreName(r.genre)) : std::to_string(r.track);
        outcome.details.push_back(std::string(kIndent) + std::string(tag::fieldName(field)) + ": " + was + " -> none");
    }
    return outcome;
}

// Why a planned change was not made, as the system says it.
int failedReason(const FilePlan& plan)
{
    if (plan.warns(Loss::NameTaken))
        return EEXIST;
    if (plan.warns(Loss::NameImpossible) && files::isPlainFileName(plan.newName) && !files::fitsNameLimit(plan.newName))
        return ENAMETOOLONG;
    if (plan.read.kind == FileRead::Kind::Unreadable && plan.read.error == 0)
        return EIO;
    return plan.read.error;
}

} // namespace

// The fields a tag plan changes; none unless the run would write.
std::vector<Part> changedParts(const FilePlan& plan)
{
    std::vector<Part> changed;
    if (plan.status != Status::Done)
        return changed;
    const bool tagged = plan.read.kind == FileRead::Kind::Tag;
    const tag::Record before = tagged ? tag::Record::parse(plan.read.record) : tag::Record{};
    for (const tag::Field field : tag::changedFields(before, tag::Record::parse(plan.after)))
        changed.push_back(partOf(field));
    return changed;
}

std::string summaryLine(std::string_view summary, int counted)
{
    std::string line(summary);
    line += std::to_string(counted);
    line += " files.";
    return line;
}

std::string leftAloneLine(std::string_view name, LeftAlone why)
{
    std::string line(name);
    switch (why) {
    case LeftAlone::NoId3v2: return line + "  ==>  NO ID3v2 TAG, left alone.";
    case LeftAlone::Id3v2Empty: return line + "  ==>  ID3v2 TAG EMPTY, left alone.";
    case LeftAlone::Id3v2NotRead: return line + "  ==>  ID3v2 TAG NOT READ, left alone.";
    case LeftAlone::Id3v2Unfit: return line + "  ==>  NO ID3v2 VALUE FITS THE TAG, left alone.";
    case LeftAlone::No: break;
    }
    return line;
}

Outcome runOutcome(const Job& job, std::string_view name, const FilePlan& plan, const Tried& tried)
{
    Outcome outcome;
    outcome.plan = plan;
    outcome.warnings = plan.warnings;
    outcome.status = plan.status;
    if (plan.status == Status::Stopped) {
        outcome.error = plan.read.error;
        outcome.next = job.stop;
        outcome.failedOpen = job.mode;
        outcome.stop = StopReason::OpenFailed;
        return outcome;
    }
    const std::string shown(job.words.trimmedName ? tag::trimmed(name) : name);
    if (plan.leftAlone != LeftAlone::No) {
        outcome.reportLine = leftAloneLine(shown, plan.leftAlone);
        return outcome;
    }
    if (plan.read.kind == FileRead::Kind::NoTag && plan.status == Status::Unchanged) {
        outcome.reportLine = shown + std::string(job.words.noTag);
        return outcome;
    }
    // A rename's line ends in the name the file has afterwards.
    const auto made = [&] {
        return job.change == Change::Rename ? std::string(kArrow) + std::string(tag::trimmed(plan.newName))
                                            : std::string(job.words.made);
    };
    if (plan.status == Status::Unchanged && job.change == Change::Rename) {
        outcome.reportLine = shown + made();
        outcome.counted = true;
        return outcome;
    }
    outcome.reportLine = shown + std::string(kFailed);
    if (plan.status == Status::Failed) {
        outcome.error = failedReason(plan);
        return outcome;
    }
    switch (tried.applied) {
    case Applied::Made:
        outcome.reportLine = shown + made();
        outcome.counted = true;
        return outcome;
    case Applied::Refused:
        outcome.error = tried.error != 0 ? tried.error : EIO;
        outcome.next = Next::StopWithSummary;
        outcome.status = Status::Stopped;
        outcome.stop = StopReason::NotRecorded;
        return outcome;
    case Applied::Exists:
        // The plan as the preview makes it, which looked at the disk.
        outcome.error = EEXIST;
        outcome.plan.status = Status::Failed;
        outcome.plan.counted = false;
        outcome.plan.warnings.insert(outcome.plan.warnings.begin(), Warning(Loss::NameTaken));
        outcome.warnings = outcome.plan.warnings;
        break;
    case Applied::Failed:
    case Applied::None: outcome.error = tried.error != 0 ? tried.error : EIO; break;
    }
    outcome.status = Status::Failed;
    return outcome;
}

Outcome previewOutcome(const Job& job, std::string_view name, const FilePlan& plan,
                       const std::optional<v2::Id3v2Values>& id3v2)
{
    if (auto outcome = notRead(name, plan, job.stop))
        return *outcome;
    if (plan.leftAlone != LeftAlone::No) {
        Outcome outcome = described(plan);
        outcome.reportLine = leftAloneLine(tag::trim(name), plan.leftAlone);
        return outcome;
    }
    if (plan.read.kind == FileRead::Kind::NoTag && plan.status == Status::Unchanged) {
        Outcome outcome = described(plan);
        outcome.reportLine = tag::trim(name) + std::string(kArrow) + std::string(job.words.previewNoTag);
        return outcome;
    }
    if (job.change == Change::Rename) {
        Outcome outcome = renameReport(name, plan);
        warnOfId3v2InName(outcome, plan, id3v2);
        return outcome;
    }
    if (plan.cut)
        return removalReport(name, plan);
    Outcome outcome = tagReport(name, plan);
    // A job that copies from the ID3v2 tag has nothing to warn of it.
    if (!job.readsId3v2)
        warnOfId3v2(outcome, plan, id3v2);
    return outcome;
}

} // namespace batch
