/*
 * Builds the preview jobs, which plan each file as the run would and word the plan as an Outcome,
 * writing nothing. A file is opened in the run's own mode, its end is read, a plan is made from
 * that, and tagReport or renameReport turns the plan into text, with notRead taking the files that
 * gave nothing to plan from. Each Job holds two routes to the same text: a function for one file
 * at a time, and a Stages object that splits the work into read, claim and finish. Tag plans
 * depend on one file alone, while rename plans share a NamesInRun and so must be settled in list
 * order.
 */
#include "batch/Preview.h"

#include "batch/Stages.h"
#include "files/FileRename.h"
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

// Takes Windows-1250 bytes, as a record holds them. A text already in UTF-8, such as a file name,
// must not come through here, since it would be converted a second time.
std::string quoted(std::string_view tagBytes)
{
    // Appended rather than added up: GCC 12 at -O3 takes the sum for an
    // overlapping copy (-Wrestrict), which a build with -Werror refuses.
    std::string text = "\"";
    text += tag::cp1250::toUtf8(tagBytes);
    text += '"';
    return text;
}

// The two leading blanks are part of the text, so warnings can be appended to a line, or to each
// other, without a separator.
std::string warning(std::string_view text) { return "  [! " + std::string(text) + "]"; }

std::string wording(const Warning& w)
{
    switch (w.loss) {
    case Loss::FieldEmptied: return warning("becomes empty");
    case Loss::TextCut: return warning("cut to 30 characters from " + quoted(w.whole));
    case Loss::CharacterReplaced: return warning("a character Windows-1250 cannot hold becomes \"?\"");
    case Loss::TrackOverwritten: return warning("track number overwritten");
    case Loss::NoDelimiter: return warning("no delimiter");
    case Loss::NameTaken: return warning("another file has this name: this file is not renamed");
    case Loss::NameImpossible: return warning("cannot be a name: this file is not renamed");
    case Loss::ArtistEmpty: return warning("the artist is empty");
    case Loss::TitleEmpty: return warning("the title is empty");
    case Loss::OpenFailed: return warning("cannot be opened: the run stops here");
    case Loss::TitleLongerInName: return warning("the title in the name is longer than in the tag");
    case Loss::NumberDropped: return warning("the number in front of the name is dropped");
    }
    // Reached by a loss that has no case above; the empty text adds nothing to the line it is
    // appended to.
    return {};
}

// The warnings of the plan about one part, in the plan's order.
std::string partWarnings(const FilePlan& plan, Part part)
{
    std::string text;
    for (const Warning& w : plan.warnings) {
        // These two are left out because tagReport gives each a line of its own; let through here,
        // they could be told twice.
        if (w.part == part && w.loss != Loss::NoDelimiter && w.loss != Loss::TrackOverwritten)
            text += wording(w);
    }
    return text;
}

// Carries the plan's verdict over and leaves the rest at its defaults: no report line, no details,
// and Next::GoOn. A caller that wants the preview to end must set next and stop itself, as notRead
// does.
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
    // Empty for a file that was read, with or without a tag, which tells the caller to go on and
    // word the plan.
    if (plan.read.kind != FileRead::Kind::OpenFailed && plan.read.kind != FileRead::Kind::Unreadable)
        return std::nullopt;
    Outcome outcome = described(plan);
    outcome.reportLine = tag::trim(name) + std::string(kArrow) + "*** CANNOT BE READ ***";
    // Only a file that could not be opened has a Stopped plan. One that opened but whose end could
    // not be read gets its line, and the preview goes on to the next file.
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
    // A file without a tag is compared with an empty record, so just the fields that receive a
    // value are listed below "new tag".
    const tag::Record before = tagged ? tag::Record::parse(plan.read.record) : tag::Record{};
    const tag::Record after = tag::Record::parse(plan.after);
    // The table points into before and after, which must outlive it. Its order is the order of the
    // lines in the report.
    const std::tuple<const char*, Part, const std::string*, const std::string*> fields[] = {
        {"title", Part::Title, &before.title, &after.title},
        {"artist", Part::Artist, &before.artist, &after.artist},
        {"album", Part::Album, &before.album, &after.album},
        {"year", Part::Year, &before.year, &after.year},
        {"comment", Part::Comment, &before.comment, &after.comment},
    };
    for (const auto& [label, part, old, now] : fields) {
        // Warnings about a field appear only beside its change. A title "Old" that is emptied
        // gives: title: "Old" -> "", followed by [! becomes empty].
        if (*old != *now)
            changes.push_back(std::string(label) + ": " + quoted(*old) + " -> " + quoted(*now) + partWarnings(plan, part));
    }
    if (before.genre != after.genre) {
        // A number without a name in the genre list is shown as none, unquoted, so it cannot be
        // mistaken for a genre of that name.
        const auto genre = [](std::uint8_t number) {
            const std::string_view text = tag::genreName(number);
            return text.empty() ? std::string("none") : quoted(text);
        };
        changes.push_back("genre: " + genre(before.genre) + " -> " + genre(after.genre));
    }
    // The plan decides that the track is lost; the old record only supplies the number. Losing
    // track 7 gives "track: 7 -> none" and the warning.
    if (plan.warns(Loss::TrackOverwritten))
        changes.push_back("track: " + std::to_string(before.track) + " -> none" + wording({Loss::TrackOverwritten}));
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
    // Starts at 1 because the first change already stands in the report line: three changes make
    // one report line and two details.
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
    // Must come before the test for Unchanged: a file with no tag to name it by has that status
    // too, and would be reported as "no change".
    if (plan.read.kind == FileRead::Kind::NoTag) {
        outcome.reportLine += "*** NO TAG FOUND *** !";
        return outcome;
    }
    if (plan.status == Status::Unchanged) {
        outcome.reportLine += "no change";
        return outcome;
    }
    // The name is shown even when the file will not be renamed, and the warnings after it say why.
    // It is trimmed for display only, the plan keeping it whole, and it does not go through quoted
    // because it is no longer in Windows-1250.
    outcome.reportLine += tag::trimmed(plan.newName);
    for (const Warning& w : plan.warnings)
        outcome.reportLine += wording(w);
    return outcome;
}

// A preview changes nothing: its files are read at once and described in
// list order.
class TagPreviewStages : public Stages {
public:
    // planOf makes the plan from a file's name and what was read of it, and must not depend on
    // other files, since it is called from the const read. stop says whether a file that cannot be
    // opened ends the preview with or without a summary.
    TagPreviewStages(tag::OpenMode mode, std::function<FilePlan(std::string_view, const FileRead&)> planOf,
                     Next stop)
        : mode_(mode)
        , planOf_(std::move(planOf))
        , stop_(stop)
    {
    }

    void read(FileInFlight& f) const override
    {
        // The whole plan can be made here, before claim, because no other file has a say in it.
        f.plan = planOf_(f.name, readForPlan(f.file, f.path, mode_));
        // readForPlan leaves the file open for a run to write; a preview has no further use for
        // it.
        f.file.close();
    }

    // A file that could not be opened is the last one claimed, so the preview ends where the run
    // would.
    Claim claim(FileInFlight& f) override { return f.plan.status == Status::Stopped ? Claim::Last : Claim::Go; }

    Outcome finish(FileInFlight& f) override
    {
        // Asked first, because tagReport takes whatever is not tagged for a file that gets a new
        // tag, and would say so of an unreadable one.
        if (auto outcome = notRead(f.name, f.plan, stop_))
            return *outcome;
        return tagReport(f.name, f.plan);
    }

private:
    tag::OpenMode mode_;
    std::function<FilePlan(std::string_view, const FileRead&)> planOf_;
    Next stop_;
};

// The names the run would make are settled in list order, each against
// those before it; whether a new name is on the disk is asked beforehand,
// with the read.
class RenamePreviewStages : public Stages {
public:
    explicit RenamePreviewStages(NamesFromTagsSettings settings)
        : settings_(std::move(settings))
    {
    }

    void read(FileInFlight& f) const override
    {
        f.read = readForPlan(f.file, f.path, kNamesFromTagsOpen);
        f.file.close();
        if (f.read.kind != FileRead::Kind::Tag)
            return;
        // A provisional name, made early so that the disk can be asked about it here. claim builds
        // the real plan and replaces this one.
        f.plan.newName = nameFromTag(tag::Record::parse(f.read.record), settings_);
        // Only a plain name within the length limit is looked up in the folder; for others
        // newNameExists keeps the value it had.
        if (files::isPlainFileName(f.plan.newName) && files::fitsNameLimit(f.plan.newName))
            f.newNameExists = files::nameExists(files::pathInFolder(folderOf(f.path), f.plan.newName));
    }

    Claim claim(FileInFlight& f) override
    {
        // Kept apart from f.plan, which is replaced below: the disk's answer holds for this name
        // alone, and the check compares against it.
        const std::string asked = f.plan.newName;
        f.plan = nameFromTagPlan(f.name, f.read, settings_, [&](const std::string& newName) {
            return names_.takenKnowing(newName, f.name, newName == asked && f.newNameExists);
        });
        // Only a file that would be renamed changes the names. If a.mp3 becomes "X - Y.mp3", a
        // later file with the same tag finds that name taken, while one that would become a.mp3
        // finds it free.
        if (f.plan.status == Status::Done)
            names_.renamed(f.name, f.plan.newName);
        return f.plan.status == Status::Stopped ? Claim::Last : Claim::Go;
    }

    Outcome finish(FileInFlight& f) override { return renameReport(f.name, f.plan); }

private:
    static std::string folderOf(const std::string& path)
    {
        // Keeps the trailing separator: /music/a.mp3 less the five characters of a.mp3 leaves
        // /music/. A bare file name gives an empty folder.
        return path.substr(0, path.size() - files::fileNameOf(path).size());
    }

    NamesFromTagsSettings settings_;
    // Used by claim alone; read must stay clear of it, as its answers depend on the files claimed
    // before.
    NamesInRun names_;
};

} // namespace

Job massTagPreview(const MassTagSettings& settings)
{
    // The patch is worked out once for each route and then used for every file. StopWithSummary
    // lets the summary line be written even when a file cannot be opened.
    return {[patch = massTagPatch(settings)](const std::string& path, std::string_view name) {
                tag::TagFile file;
                const FilePlan plan = massTagPlan(readForPlan(file, path, kMassTagOpen), patch);
                if (auto outcome = notRead(name, plan, Next::StopWithSummary))
                    return *outcome;
                return tagReport(name, plan);
            },
            true, "Would change ", false,
            std::make_shared<TagPreviewStages>(
                kMassTagOpen, [patch = massTagPatch(settings)](std::string_view, const FileRead& read) {
                    return massTagPlan(read, patch);
                },
                Next::StopWithSummary)};
}

Job tagsFromNamesPreview(const TagsFromNamesSettings& settings)
{
    // Here the file's name is the source of the new fields, so it goes into the plan as well as
    // the report. Next::Stop ends this preview without a summary.
    return {[settings](const std::string& path, std::string_view name) {
                tag::TagFile file;
                const FilePlan plan = tagsFromNamePlan(name, readForPlan(file, path, kTagsFromNamesOpen), settings);
                if (auto outcome = notRead(name, plan, Next::Stop))
                    return *outcome;
                return tagReport(name, plan);
            },
            true, "Would change ", false,
            std::make_shared<TagPreviewStages>(
                kTagsFromNamesOpen,
                [settings](std::string_view name, const FileRead& read) {
                    return tagsFromNamePlan(name, read, settings);
                },
                Next::Stop)};
}

// The names sit behind a shared_ptr, so copies of the function keep adding to the same set. It is
// never emptied, so each preview needs a Job of its own.
Job namesFromTagsPreview(const NamesFromTagsSettings& settings)
{
    // The names the run would have made and freed so far: a later file
    // meets them as the run would.
    return {[settings, names = std::make_shared<NamesInRun>()](const std::string& path, std::string_view name) {
                const std::string folder(path.substr(0, path.size() - files::fileNameOf(path).size()));
                FileRead read;
                {
                    // Scoped so that the TagFile is gone before any name is checked; the plan
                    // needs only the bytes copied into read.
                    tag::TagFile file;
                    read = readForPlan(file, path, kNamesFromTagsOpen);
                }
                // This route handles one file at a time, so taken may ask the disk itself, where
                // the stages bring an answer along.
                const FilePlan plan = nameFromTagPlan(name, read, settings, [&](const std::string& newName) {
                    return names->taken(folder, newName, name);
                });
                if (plan.status == Status::Done)
                    names->renamed(name, plan.newName);
                return renameReport(name, plan);
            },
            false, "Would rename ", false, std::make_shared<RenamePreviewStages>(settings)};
}

} // namespace batch
