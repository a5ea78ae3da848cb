/*
 * Builds a file name from the artist and title of an ID3v1 record and decides whether the file can
 * take it. The plan touches nothing on disk itself; it asks the `taken` callback about other files
 * and leaves the renaming to the job's walker. NamesInRun remembers which names a run has given
 * out and given up, so that later files are judged by the names as they stand by then.
 */
#include "batch/NamesFromTags.h"

#include "files/FileRename.h"
#include "files/Paths.h"
#include "tag/Cp1250.h"
#include "tag/TagFile.h"
#include "tag/Text.h"

#include <algorithm>
#include <optional>

namespace batch {

// Artist "Blue", title "Rain" and delimiter "-" give "Blue - Rain.mp3", or "Blue_-_Rain.mp3" with
// underscores. The result is never empty, even when both fields are. Replacing byte by byte is
// sound in UTF-8, where no multi-byte character contains a blank's byte.
std::string nameFromTag(const tag::Record& fields, const NamesFromTagsSettings& settings)
{
    std::string name = tag::cp1250::toUtf8(fields.artist);
    name.append(" ").append(settings.delimiter).append(" ");
    name.append(tag::cp1250::toUtf8(fields.title));
    name.append(".mp3");
    if (settings.blanksToUnderscores)
        std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

// Answers from the run's own memory where it can; nothing means that only the disk can tell.
std::optional<bool> NamesInRun::known(const std::string& name, std::string_view from) const
{
    if (taken_.count(name))
        return true;
    // A name given up earlier counts as free without a look at the disk, where a run that renames
    // nothing would still find the old file.
    if (freed_.count(name) || !asksDisk_)
        return false;
    // A change of letter case alone is left to the rename, which allows it
    // where the file system ignores case and never replaces another file.
    if (files::foldedName(name) == files::foldedName(from))
        return false;
    return std::nullopt;
}

bool NamesInRun::taken(const std::string& folder, const std::string& name, std::string_view from) const
{
    if (const std::optional<bool> answer = known(name, from))
        return *answer;
    return files::nameExists(files::pathInFolder(folder, name));
}

// For a caller that already knows whether the name exists: `onDisk` counts only where the run's
// memory has no answer.
bool NamesInRun::takenKnowing(const std::string& name, std::string_view from, bool onDisk) const
{
    return known(name, from).value_or(onDisk);
}

// Keeps a name out of both sets at once. After "a" becomes "b" and "c" becomes "a", "a" is taken
// again and no longer freed. The new name is entered last, so it ends up taken even if it equals
// the old one.
void NamesInRun::renamed(std::string_view from, const std::string& to)
{
    freed_.insert(std::string(from));
    taken_.erase(std::string(from));
    taken_.insert(to);
    freed_.erase(to);
}

FilePlan nameFromTagPlan(std::string_view name, const FileRead& read, const NamesFromTagsSettings& settings,
                         const NameTaken& taken)
{
    if (read.kind == FileRead::Kind::OpenFailed)
        return stoppedPlan(read);
    FilePlan plan;
    plan.read = read;
    if (read.kind == FileRead::Kind::Unreadable)
        return plan;
    if (read.kind == FileRead::Kind::NoTag) {
        plan.status = Status::Unchanged;
        return plan;
    }
    const tag::Record fields = tag::Record::parse(read.record);
    plan.newName = nameFromTag(fields, settings);
    // Compared byte for byte, so a name differing only in letter case goes on to the checks below.
    if (plan.newName == name) {
        // The run reports the file as renamed to the name it has.
        plan.status = Status::Unchanged;
        plan.counted = true;
        return plan;
    }
    // The checks on the name itself come first, so `taken`, which may have to ask the disk, is
    // called only for a name that could be used.
    if (!files::isPlainFileName(plan.newName) || !files::fitsNameLimit(plan.newName)) {
        plan.warnings.push_back({Loss::NameImpossible});
    } else if (std::string refused = files::systemNameRefusal(plan.newName); !refused.empty()) {
        // Refused here, not by the rename: the preview must not promise it.
        plan.warnings.push_back({Loss::NameImpossible, Part::None, std::move(refused)});
    } else if (taken(plan.newName)) {
        plan.warnings.push_back({Loss::NameTaken});
    } else {
        plan.status = Status::Done;
        plan.counted = true;
    }
    // These warnings are added even when the rename was refused above; the status tells whether
    // the file changes.
    if (fields.artist.empty())
        plan.warnings.push_back({Loss::ArtistEmpty});
    if (fields.title.empty())
        plan.warnings.push_back({Loss::TitleEmpty});
    // A title that fills its field may be the cut of a longer one that only
    // the file name still holds.
    const std::string title = tag::cp1250::toUtf8(fields.title);
    const std::size_t at = title.size() >= tag::id3v1::kTitle.width ? name.find(title) : std::string_view::npos;
    // The 4 allows for an ending such as ".mp3". A 30-byte title found at 7 accounts for 41 bytes:
    // a name of 41 gives no warning, one of 45 does.
    if (at != std::string_view::npos && at + title.size() + 4 < name.size())
        plan.warnings.push_back({Loss::TitleLongerInName});
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // "07 Rain.mp3" becoming "Blue - Rain.mp3" warns; a new name that starts with any digit does
    // not.
    if (!name.empty() && digit(name.front()) && !digit(plan.newName.front()))
        plan.warnings.push_back({Loss::NumberDropped});
    return plan;
}

Outcome nameFromTagFile(const std::string& path, const NamesFromTagsSettings& settings, journal::Writer* journal)
{
    return runFile(path, namesFromTagsJob(settings, journal));
}

Job namesFromTagsJob(const NamesFromTagsSettings& settings, journal::Writer* journal)
{
    Job job;
    job.mode = kNamesFromTagsOpen;
    job.change = Change::Rename;
    // The settings are captured by value, since the job and its copies can outlive the caller's
    // object.
    job.plan = [settings](const Found& found) { return nameFromTagPlan(found.name, found.read, settings, found.taken); };
    job.words.summary = kNamesFromTagsSummary;
    job.words.previewSummary = "Would rename ";
    job.words.noTag = "  ==>  *** NO TAG FOUND *** !";
    job.words.previewNoTag = "*** NO TAG FOUND *** !";
    job.words.trimmedName = true;
    job.stop = Next::Stop;
    job.advancesProgress = false;
    job.journal = journal;
    return job;
}

} // namespace batch
