#include "batch/Appliers.h"

#include "batch/NamesFromTags.h"
#include "batch/TagPatch.h"
#include "files/FileRename.h"
#include "files/Paths.h"
#include "journal/Journal.h"

#include <cerrno>
#include <set>

namespace batch {

namespace {

const NameTaken kNoNames = [](const std::string&) { return false; };

// The file's ID3v2 tag, when it has one whose values were read.
std::optional<v2::Id3v2Values> readableId3v2(const std::string& path)
{
    std::optional<v2::Id3v2Values> tag = v2::readId3v2(path);
    if (tag && tag->values != v2::Values::Read)
        tag.reset();
    return tag;
}

std::string_view bytesOf(const tag::id3v1::Bytes& record)
{
    return {reinterpret_cast<const char*>(record.data()), record.size()};
}

// The record at the end of the file: overwritten, appended or cut off.
// Two names of one file (a link) in one window: the second is read again
// once the first's change is made, as one file after another would find it.
class TagEnd : public Applier {
public:
    explicit TagEnd(const Job& job)
        : job_(job)
    {
    }

    void read(FileInFlight& f) override
    {
        if (job_.applies && f.planned && f.planned->read.kind == FileRead::Kind::Tag
            && f.file.open(f.path, job_.mode) && !changedInRun(f.file.identity())
            && f.file.expectTail(f.planned->read.record)) {
            // Planned by the check just before: the write's guard finds out
            // whether the record is still the one planned from. A file the
            // run changed already under another name (a link) is read again.
            f.read = f.planned->read;
            f.identity = f.file.identity();
            f.plan = *f.planned;
        } else {
            readAndPlan(f);
        }
        if (!job_.applies)
            return;
        if (f.plan.cut && f.plan.status == Status::Done && !f.file.readFront(f.front)) {
            f.tried = {Applied::Failed, f.file.errorCode()};
            f.file.close();
        }
    }

    void readAndPlan(FileInFlight& f) const
    {
        f.read = readForPlan(f.file, f.path, job_.mode);
        if (f.read.kind != FileRead::Kind::OpenFailed)
            f.identity = f.file.identity();
        const bool hasEnd = f.read.kind == FileRead::Kind::Tag || f.read.kind == FileRead::Kind::NoTag;
        if (job_.readsId3v2 && hasEnd)
            f.id3v2 = v2::readId3v2(f.path);
        f.plan = job_.plan({f.name, f.read, f.id3v2, kNoNames});
        if (!job_.applies) {
            f.file.close();
            // Read here with the file's other reads in flight, and only where
            // a line can follow: the file changes a field.
            if (!job_.readsId3v2 && job_.lines == Id3v2Lines::Shown && !changedParts(f.plan).empty())
                f.id3v2 = readableId3v2(f.path);
        }
    }

    files::Claim claim(FileInFlight& f, files::WindowClaims& claims) override
    {
        if (!job_.applies)
            return f.plan.status == Status::Stopped ? files::Claim::Last : files::Claim::Go;
        if (f.identity && !claims.takeFile(*f.identity))
            return files::Claim::Wait;
        if (f.plan.status == Status::Stopped)
            return files::Claim::Last;
        if (f.plan.status != Status::Done || f.tried.applied != Applied::None)
            return files::Claim::Go;
        errno = 0;
        if (!record(f)) {
            int reason = errno;
            f.file.close();
            if (reason == 0)
                reason = f.file.errorCode();
            f.tried = {Applied::Refused, reason};
            return files::Claim::Last;
        }
        f.recorded = true;
        if (f.identity)
            changed_.insert({f.identity->device, f.identity->inode});
        return files::Claim::Go;
    }

    void apply(FileInFlight& f) override
    {
        if (!job_.applies || f.tried.applied != Applied::None || f.plan.status == Status::Stopped)
            return;
        if (f.plan.cut && f.plan.status == Status::Done) {
            const bool cut = f.file.cutRecord(f.front);
            const bool closed = f.file.close();
            f.tried = {cut && closed ? Applied::Made : Applied::Failed, cut && closed ? 0 : f.file.errorCode()};
            return;
        }
        int error = 0;
        const bool written = writeTagPlan(f.file, f.plan, error);
        f.tried = {written ? Applied::Made : Applied::Failed, error};
    }

private:
    // Asked by the reads of a window, while the claims, which add to the
    // set, wait for them.
    bool changedInRun(const std::optional<files::Identity>& identity) const
    {
        return !identity || changed_.count({identity->device, identity->inode}) != 0;
    }

    // The change in the journal, before it is made.
    bool record(const FileInFlight& f) const
    {
        if (!job_.journal || f.read.kind == FileRead::Kind::Unreadable)
            return true;
        if (!f.plan.cut)
            return recordTagPlan(f.file, f.path, f.plan, job_.journal);
        const std::int64_t length = f.file.size();
        return job_.journal->recordTag(f.name, {length, bytesOf(f.read.record)},
                                       {length - static_cast<std::int64_t>(tag::id3v1::kRecordSize), f.front});
    }

    const Job& job_;
    std::set<std::pair<std::uint64_t, std::uint64_t>> changed_;
};

// The file's name. A name that a rename of the window frees or makes is
// settled once that rename is made: the file under it, or whether it is
// taken, depends on it.
class Rename : public Applier {
public:
    Rename(const Job& job, std::string folder)
        : job_(job)
        , folder_(std::move(folder))
        , names_(!job.applies)
    {
    }

    void read(FileInFlight& f) override
    {
        f.read = readForPlan(f.file, f.path, job_.mode);
        // The file read is the one recorded: its opening tells which it is
        // without another look at the name.
        if (f.read.kind == FileRead::Kind::Tag && job_.journal)
            f.identity = f.file.identity();
        // The rename happens with the file closed.
        f.file.close();
        if (job_.applies)
            return;
        if (job_.lines == Id3v2Lines::Shown && f.read.kind == FileRead::Kind::Tag)
            f.id3v2 = readableId3v2(f.path);
        // Whether the name the plan would take is on the disk is asked
        // here, with the file's other reads in flight; the names the run
        // makes and frees before it are settled in list order.
        std::string asked;
        f.plan = job_.plan({f.name, f.read, f.id3v2, [&](const std::string& name) {
                                asked = name;
                                return false;
                            }});
        if (!asked.empty())
            f.newNameExists = files::nameExists(files::pathInFolder(folder_, asked));
        f.plan.newName = asked;
    }

    void beginWindow() override { recorded_ = 0; }

    files::Claim claim(FileInFlight& f, files::WindowClaims& claims) override
    {
        if (!job_.applies) {
            const std::string asked = f.plan.newName;
            f.plan = job_.plan({f.name, f.read, f.id3v2, [&](const std::string& name) {
                                    return names_.takenKnowing(name, f.name, name == asked && f.newNameExists);
                                }});
            if (f.plan.status == Status::Done)
                names_.renamed(f.name, f.plan.newName);
            return f.plan.status == Status::Stopped ? files::Claim::Last : files::Claim::Go;
        }
        // Another rename of the window makes this name: the file read under
        // it was not yet the one the run finds there.
        if (claims.nameInPlay(f.name))
            return files::Claim::Wait;
        f.plan = job_.plan({f.name, f.read, f.id3v2,
                            [&](const std::string& name) { return names_.taken(folder_, name, f.name); }});
        if (!f.plan.newName.empty() && claims.nameInPlay(f.plan.newName))
            return files::Claim::Wait;
        if (f.plan.status == Status::Stopped)
            return files::Claim::Last;
        if (f.plan.status != Status::Done)
            return files::Claim::Go;
        errno = 0;
        if (job_.journal
            && !job_.journal->record(journal::RenameChange{f.name, f.plan.newName,
                                                           std::string(f.read.record.begin(), f.read.record.end()),
                                                           f.identity})) {
            f.tried = {Applied::Refused, errno};
            return files::Claim::Last;
        }
        f.recorded = true;
        f.recordedAs = recorded_++;
        claims.takeNames(f.name, f.plan.newName);
        return files::Claim::Go;
    }

    void apply(FileInFlight& f) override
    {
        if (!f.recorded)
            return;
        errno = 0;
        const files::RenameResult result = files::renameNoReplace(f.path, files::pathInFolder(folder_, f.plan.newName));
        const int error = errno;
        switch (result) {
        case files::RenameResult::Renamed: f.tried = {Applied::Made, 0}; break;
        case files::RenameResult::Exists: f.tried = {Applied::Exists, EEXIST}; break;
        case files::RenameResult::Failed: f.tried = {Applied::Failed, error}; break;
        }
    }

    void settle(FileInFlight& f) override
    {
        if (!f.recorded)
            return;
        if (f.tried.applied == Applied::Made)
            names_.renamed(f.name, f.plan.newName);
        else if (job_.journal)
            // Recorded ahead, not made: undo must neither replay nor report it.
            job_.journal->recordNotMade(static_cast<std::size_t>(recorded_ - 1 - f.recordedAs));
    }

private:
    const Job& job_;
    std::string folder_;
    // The run itself does not ask the disk (see NamesInRun); its preview does.
    NamesInRun names_;
    int recorded_ = 0;
};

} // namespace

std::unique_ptr<Applier> applierFor(const Job& job, const std::string& folder)
{
    if (job.change == Change::Rename)
        return std::make_unique<Rename>(job, folder);
    return std::make_unique<TagEnd>(job);
}

} // namespace batch
