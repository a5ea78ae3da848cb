#include "batch/NamesFromTags.h"
#include "files/Paths.h"

#include "files/FileRename.h"
#include "journal/Journal.h"
#include "tag/Cp1250.h"
#include "tag/TagFile.h"
#include "tag/Text.h"

#include <algorithm>
#include <cerrno>
#include <memory>

namespace batch {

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

bool NamesInRun::taken(const std::string& folder, const std::string& name, std::string_view from) const
{
    if (taken_.count(name))
        return true;
    if (freed_.count(name) || !asksDisk_)
        return false;
    // A change of letter case alone is left to the rename, which allows it
    // where the file system ignores case and never replaces another file.
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    if (std::equal(name.begin(), name.end(), from.begin(), from.end(),
                   [&](char a, char b) { return lower(a) == lower(b); }))
        return false;
    return files::nameExists(files::pathInFolder(folder, name));
}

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
    if (plan.newName == name) {
        // The run reports the file as renamed to the name it has.
        plan.status = Status::Unchanged;
        plan.counted = true;
        return plan;
    }
    if (!files::isPlainFileName(plan.newName) || !files::fitsNameLimit(plan.newName)) {
        plan.warnings.push_back({Loss::NameImpossible});
    } else if (taken(plan.newName)) {
        plan.warnings.push_back({Loss::NameTaken});
    } else {
        plan.status = Status::Done;
        plan.counted = true;
    }
    if (fields.artist.empty())
        plan.warnings.push_back({Loss::ArtistEmpty});
    if (fields.title.empty())
        plan.warnings.push_back({Loss::TitleEmpty});
    // A title that fills its field may be the cut of a longer one that only
    // the file name still holds.
    const std::string title = tag::cp1250::toUtf8(fields.title);
    const std::size_t at = title.size() >= tag::id3v1::kTitle.width ? name.find(title) : std::string_view::npos;
    if (at != std::string_view::npos && at + title.size() + 4 < name.size())
        plan.warnings.push_back({Loss::TitleLongerInName});
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!name.empty() && digit(name.front()) && !digit(plan.newName.front()))
        plan.warnings.push_back({Loss::NumberDropped});
    return plan;
}

Outcome nameFromTagFile(const std::string& path, const NamesFromTagsSettings& settings, journal::Writer* journal,
                        NamesInRun& names)
{
    const std::string_view oldName = files::fileNameOf(path);
    const std::string folder(path.substr(0, path.size() - oldName.size()));
    FileRead read;
    {
        tag::TagFile file;
        read = readForPlan(file, path, kNamesFromTagsOpen);
        // The rename happens with the file closed.
    }
    const FilePlan plan = nameFromTagPlan(oldName, read, settings, [&](const std::string& name) {
        return names.taken(folder, name, oldName);
    });

    Outcome outcome;
    outcome.plan = plan;
    outcome.warnings = plan.warnings;
    outcome.status = plan.status;
    outcome.error = read.error;
    if (plan.status == Status::Stopped) {
        outcome.next = Next::Stop;
        outcome.failedOpen = kNamesFromTagsOpen;
        outcome.stop = StopReason::OpenFailed;
        return outcome;
    }
    outcome.reportLine.append(tag::trimmed(oldName));
    if (read.kind == FileRead::Kind::NoTag) {
        outcome.reportLine.append("  ==>  *** NO TAG FOUND *** !");
        return outcome;
    }
    if (plan.status == Status::Unchanged) {
        outcome.reportLine.append(kArrow).append(tag::trimmed(plan.newName));
        outcome.counted = true;
        return outcome;
    }
    if (plan.status == Status::Done) {
        errno = 0;
        const bool recorded =
            !journal
            || journal->record(journal::RenameChange{
                std::string(oldName), plan.newName, std::string(read.record.begin(), read.record.end())});
        if (!recorded) {
            outcome.error = errno != 0 ? errno : EIO;
            outcome.reportLine.append(kFailed);
            outcome.next = Next::StopWithSummary;
            outcome.status = Status::Stopped;
            outcome.stop = StopReason::NotRecorded;
            return outcome;
        }
        switch (files::renameNoReplace(path, folder + plan.newName)) {
        case files::RenameResult::Renamed:
            names.renamed(oldName, plan.newName);
            outcome.reportLine.append(kArrow).append(tag::trimmed(plan.newName));
            outcome.counted = true;
            return outcome;
        case files::RenameResult::Exists:
            // The plan as the preview makes it, which looked at the disk.
            outcome.error = EEXIST;
            outcome.plan.status = Status::Failed;
            outcome.plan.counted = false;
            outcome.plan.warnings.insert(outcome.plan.warnings.begin(), Warning(Loss::NameTaken));
            outcome.warnings = outcome.plan.warnings;
            break;
        case files::RenameResult::Failed: outcome.error = errno != 0 ? errno : EIO; break;
        }
        // Recorded ahead, not made: undo must neither replay nor report it.
        if (journal)
            journal->recordNotMade();
        outcome.status = Status::Failed;
    } else if (plan.warns(Loss::NameTaken)) {
        outcome.error = EEXIST;
    } else if (plan.warns(Loss::NameImpossible) && files::isPlainFileName(plan.newName)) {
        // Plain, but longer than the system takes.
        outcome.error = ENAMETOOLONG;
    }
    outcome.reportLine.append(kFailed);
    return outcome;
}

Outcome nameFromTagFile(const std::string& path, const NamesFromTagsSettings& settings, journal::Writer* journal)
{
    NamesInRun names(false);
    return nameFromTagFile(path, settings, journal, names);
}

Job namesFromTagsJob(const NamesFromTagsSettings& settings, journal::Writer* journal)
{
    return {[settings, journal, names = std::make_shared<NamesInRun>(false)](const std::string& path, std::string_view) {
                return nameFromTagFile(path, settings, journal, *names);
            },
            false, std::string(kNamesFromTagsSummary), true};
}

} // namespace batch
