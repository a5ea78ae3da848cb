#include "batch/NamesFromTags.h"
#include "files/Paths.h"

#include "files/FileRename.h"
#include "journal/Journal.h"
#include "tag/Cp1250.h"
#include "tag/TagFile.h"
#include "tag/Text.h"

#include "batch/Stages.h"
#include "files/Identity.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <set>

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

std::optional<bool> NamesInRun::known(const std::string& name, std::string_view from) const
{
    if (taken_.count(name))
        return true;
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

bool NamesInRun::takenKnowing(const std::string& name, std::string_view from, bool onDisk) const
{
    return known(name, from).value_or(onDisk);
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
    } else if (std::string refused = files::systemNameRefusal(plan.newName); !refused.empty()) {
        // Refused here, not by the rename: the preview must not promise it.
        plan.warnings.push_back({Loss::NameImpossible, Part::None, std::move(refused)});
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

namespace {

// What became of a planned rename.
struct RenameTried {
    bool refused = false; // the journal would not record it: not tried
    files::RenameResult result = files::RenameResult::Failed;
    int error = 0;
};

std::string folderOf(const std::string& path)
{
    return path.substr(0, path.size() - files::fileNameOf(path).size());
}

// The rename of a plan, recorded first.
journal::RenameChange renameChange(std::string_view oldName, const FileRead& read, const FilePlan& plan,
                                   std::optional<files::Identity> identity = std::nullopt)
{
    return journal::RenameChange{std::string(oldName), plan.newName,
                                 std::string(read.record.begin(), read.record.end()), identity};
}

// The file's outcome, from its plan and, when the plan renames it, what
// the rename came to.
Outcome renameOutcome(std::string_view oldName, const FileRead& read, const FilePlan& plan, const RenameTried& tried)
{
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
        if (tried.refused) {
            outcome.error = tried.error != 0 ? tried.error : EIO;
            outcome.reportLine.append(kFailed);
            outcome.next = Next::StopWithSummary;
            outcome.status = Status::Stopped;
            outcome.stop = StopReason::NotRecorded;
            return outcome;
        }
        switch (tried.result) {
        case files::RenameResult::Renamed:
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
        case files::RenameResult::Failed: outcome.error = tried.error != 0 ? tried.error : EIO; break;
        }
        outcome.status = Status::Failed;
    } else if (plan.warns(Loss::NameTaken)) {
        outcome.error = EEXIST;
    } else if (plan.warns(Loss::NameImpossible) && files::isPlainFileName(plan.newName)
               && !files::fitsNameLimit(plan.newName)) {
        outcome.error = ENAMETOOLONG;
    }
    outcome.reportLine.append(kFailed);
    return outcome;
}

class RenameStages : public Stages {
public:
    RenameStages(NamesFromTagsSettings settings, journal::Writer* journal)
        : settings_(std::move(settings))
        , journal_(journal)
    {
    }

    void read(FileInFlight& f) const override
    {
        f.read = readForPlan(f.file, f.path, kNamesFromTagsOpen);
        // The file read is the one recorded: its opening tells which it is
        // without another look at the name.
        if (f.read.kind == FileRead::Kind::Tag && journal_)
            f.identity = f.file.identity();
        // The rename happens with the file closed.
        f.file.close();
    }

    void beginWindow() override
    {
        sources_.clear();
        targets_.clear();
        recorded_ = 0;
    }

    Claim claim(FileInFlight& f) override
    {
        const std::string_view oldName = files::fileNameOf(f.path);
        const std::string folder = folderOf(f.path);
        // Another rename of the window makes this name: the file read under
        // it was not yet the one the run finds there.
        if (targets_.count(files::foldedName(oldName)))
            return Claim::Wait;
        f.plan = nameFromTagPlan(oldName, f.read, settings_,
                                 [&](const std::string& name) { return names_.taken(folder, name, oldName); });
        // The new name is one another rename of the window frees or makes:
        // whether it is taken depends on that rename.
        if (!f.plan.newName.empty()) {
            const std::string target = files::foldedName(f.plan.newName);
            if (targets_.count(target) || sources_.count(target))
                return Claim::Wait;
        }
        if (f.plan.status == Status::Stopped)
            return Claim::Last;
        if (f.plan.status != Status::Done)
            return Claim::Go;
        errno = 0;
        if (journal_ && !journal_->record(renameChange(oldName, f.read, f.plan, f.identity))) {
            f.refused = true;
            f.error = errno;
            return Claim::Last;
        }
        f.recorded = true;
        f.recordedAs = recorded_++;
        sources_.insert(files::foldedName(oldName));
        targets_.insert(files::foldedName(f.plan.newName));
        return Claim::Go;
    }

    void apply(FileInFlight& f) const override
    {
        if (!f.recorded)
            return;
        errno = 0;
        f.result = static_cast<int>(files::renameNoReplace(f.path, folderOf(f.path) + f.plan.newName));
        f.error = errno;
    }

    Outcome finish(FileInFlight& f) override
    {
        const std::string_view oldName = files::fileNameOf(f.path);
        RenameTried tried;
        tried.refused = f.refused;
        tried.error = f.error;
        if (f.recorded) {
            tried.result = static_cast<files::RenameResult>(f.result);
            if (tried.result == files::RenameResult::Renamed) {
                names_.renamed(oldName, f.plan.newName);
            } else if (journal_) {
                // Recorded ahead, not made: undo must neither replay nor report it.
                journal_->recordNotMade(static_cast<std::size_t>(recorded_ - 1 - f.recordedAs));
            }
        }
        return renameOutcome(oldName, f.read, f.plan, tried);
    }

private:
    NamesFromTagsSettings settings_;
    journal::Writer* journal_;
    // The run itself does not ask the disk (see NamesInRun).
    NamesInRun names_{false};
    // The names the window's renames free and make, folded as a folder blind
    // to case takes them: two renames to one name there must not race in
    // one window, though a case-keeping folder tells the names apart.
    std::set<std::string> sources_;
    std::set<std::string> targets_;
    int recorded_ = 0;
};

} // namespace

Outcome nameFromTagFile(const std::string& path, const NamesFromTagsSettings& settings, journal::Writer* journal,
                        NamesInRun& names)
{
    const std::string_view oldName = files::fileNameOf(path);
    const std::string folder = folderOf(path);
    FileRead read;
    {
        tag::TagFile file;
        read = readForPlan(file, path, kNamesFromTagsOpen);
        // The rename happens with the file closed.
    }
    const FilePlan plan = nameFromTagPlan(oldName, read, settings, [&](const std::string& name) {
        return names.taken(folder, name, oldName);
    });
    RenameTried tried;
    if (plan.status == Status::Done) {
        errno = 0;
        tried.refused = journal && !journal->record(renameChange(oldName, read, plan));
        if (tried.refused) {
            tried.error = errno;
        } else {
            tried.result = files::renameNoReplace(path, folder + plan.newName);
            tried.error = errno;
            if (tried.result == files::RenameResult::Renamed)
                names.renamed(oldName, plan.newName);
            else if (journal)
                // Recorded ahead, not made: undo must neither replay nor report it.
                journal->recordNotMade();
        }
    }
    return renameOutcome(oldName, read, plan, tried);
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
            false, std::string(kNamesFromTagsSummary), true, std::make_shared<RenameStages>(settings, journal)};
}

} // namespace batch
