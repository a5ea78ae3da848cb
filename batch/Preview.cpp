#include "batch/Preview.h"

#include "files/Paths.h"
#include "tag/Cp1250.h"
#include "tag/Genres.h"
#include "tag/Record.h"
#include "tag/TagFile.h"
#include "tag/Text.h"

#include <memory>

namespace batch {

using tag::id3v1::Bytes;

namespace {

// Continuation lines of a file line up under its first change.
constexpr std::string_view kIndent = "       ";

std::string quoted(std::string_view tagBytes)
{
    return "\"" + tag::cp1250::toUtf8(tagBytes) + "\"";
}

std::string warning(std::string_view text) { return "  [! " + std::string(text) + "]"; }

std::string wording(const Warning& w)
{
    switch (w.loss) {
    case Loss::FieldEmptied: return warning("becomes empty");
    case Loss::TextCut: return warning("cut to 30 characters from " + quoted(w.whole));
    case Loss::CharacterReplaced: return warning("a character Windows-1250 cannot hold becomes \"?\"");
    case Loss::TrackOverwritten: return warning("track number overwritten");
    case Loss::TrackNoRoom: return warning("no track: the comment is longer than 28 characters");
    case Loss::NoDelimiter: return warning("no delimiter");
    case Loss::NameTaken: return warning("another file has this name: this file is not renamed");
    case Loss::NameImpossible: return warning("cannot be a name: this file is not renamed");
    case Loss::ArtistEmpty: return warning("the artist is empty");
    case Loss::TitleEmpty: return warning("the title is empty");
    case Loss::OpenFailed: return warning("cannot be opened: the run stops here");
    case Loss::TitleLongerInName: return warning("the title in the name is longer than in the tag");
    case Loss::NumberDropped: return warning("the number in front of the name is dropped");
    }
    return {};
}

// The warnings of the plan about one part, in the plan's order.
std::string partWarnings(const FilePlan& plan, Part part)
{
    std::string text;
    for (const Warning& w : plan.warnings) {
        if (w.part == part && w.loss != Loss::NoDelimiter && w.loss != Loss::TrackOverwritten)
            text += wording(w);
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
    const std::tuple<const char*, Part, const std::string*, const std::string*> fields[] = {
        {"title", Part::Title, &before.title, &after.title},
        {"artist", Part::Artist, &before.artist, &after.artist},
        {"album", Part::Album, &before.album, &after.album},
        {"year", Part::Year, &before.year, &after.year},
        {"comment", Part::Comment, &before.comment, &after.comment},
    };
    for (const auto& [label, part, old, now] : fields) {
        if (*old != *now)
            changes.push_back(std::string(label) + ": " + quoted(*old) + " -> " + quoted(*now) + partWarnings(plan, part));
    }
    if (before.genre != after.genre) {
        const auto genre = [](std::uint8_t number) {
            const std::string_view text = tag::genreName(number);
            return text.empty() ? std::string("none") : quoted(text);
        };
        changes.push_back("genre: " + genre(before.genre) + " -> " + genre(after.genre));
    }
    if (before.track != after.track || plan.warns(Loss::TrackNoRoom)) {
        const auto track = [](std::uint8_t number) { return number == 0 ? std::string("none") : std::to_string(number); };
        std::string line = "track: " + track(before.track);
        if (after.track != before.track)
            line += " -> " + track(after.track);
        for (const Loss loss : {Loss::TrackOverwritten, Loss::TrackNoRoom})
            if (plan.warns(loss))
                line += wording({loss});
        changes.push_back(line);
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
    if (auto outcome = notRead(name, plan, Next::Stop))
        return *outcome;
    Outcome outcome = described(plan);
    outcome.reportLine = tag::trim(name) + std::string(kArrow);
    if (plan.read.kind == FileRead::Kind::NoTag) {
        outcome.reportLine += "*** NO TAG FOUND *** !";
        return outcome;
    }
    if (plan.status == Status::Unchanged) {
        outcome.reportLine += "no change";
        return outcome;
    }
    outcome.reportLine += tag::trimmed(plan.newName);
    for (const Warning& w : plan.warnings)
        outcome.reportLine += wording(w);
    return outcome;
}

} // namespace

Job massTagPreview(const MassTagSettings& settings)
{
    return {[patch = massTagPatch(settings)](const std::string& path, std::string_view name) {
                tag::TagFile file;
                const FilePlan plan = massTagPlan(readForPlan(file, path, kMassTagOpen), patch);
                if (auto outcome = notRead(name, plan, Next::StopWithSummary))
                    return *outcome;
                return tagReport(name, plan);
            },
            true, "Would change ", false};
}

Job tagsFromNamesPreview(const TagsFromNamesSettings& settings)
{
    return {[settings](const std::string& path, std::string_view name) {
                tag::TagFile file;
                const FilePlan plan = tagsFromNamePlan(name, readForPlan(file, path, kTagsFromNamesOpen), settings);
                if (auto outcome = notRead(name, plan, Next::Stop))
                    return *outcome;
                return tagReport(name, plan);
            },
            true, "Would change ", false};
}

Job namesFromTagsPreview(const NamesFromTagsSettings& settings)
{
    // The names the run would have made and freed so far: a later file
    // meets them as the run would.
    return {[settings, names = std::make_shared<NamesInRun>()](const std::string& path, std::string_view name) {
                const std::string folder(path.substr(0, path.size() - files::fileNameOf(path).size()));
                FileRead read;
                {
                    tag::TagFile file;
                    read = readForPlan(file, path, kNamesFromTagsOpen);
                }
                const FilePlan plan = nameFromTagPlan(name, read, settings, [&](const std::string& newName) {
                    return names->taken(folder, newName, name);
                });
                if (plan.status == Status::Done)
                    names->renamed(name, plan.newName);
                return renameReport(name, plan);
            },
            false, "Would rename ", false};
}

} // namespace batch
