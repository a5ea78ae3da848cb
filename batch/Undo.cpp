#include "batch/Undo.h"

#include "batch/Report.h"
#include "batch/Restore.h"
#include "batch/Run.h"

#include "files/FileAccess.h"
#include "files/Ordered.h"
#include "files/FileRename.h"
#include "files/Paths.h"
#include "journal/Journal.h"
#include "journal/System.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <ctime>
#include <optional>
#include <set>

namespace batch {

using namespace journal;

namespace {

// One change of a stretch taken back (or made again) at once with others.
struct InFlight {
    int fd = -1;
    std::optional<files::Identity> identity;
    Restored outcome = Restored::Failed;
    bool settled = false;

    InFlight() = default;
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
    ~InFlight()
    {
        if (fd >= 0)
            files::closeFile(fd);
    }

    // Closed by the thread that saw to the file, side by side with the
    // others: on a share a close is a round trip of its own. A close that
    // fails after a write may mean the write never reached the file, so
    // that file is tried again by the next undo, as any that failed.
    void close(Mode mode)
    {
        if (fd < 0)
            return;
        const bool closed = files::closeFile(fd) == 0;
        fd = -1;
        if (!closed && outcome == Restored::Done && mode == Mode::Apply)
            outcome = Restored::Failed;
    }
};

// One line sink as an observer.
class SinkObserver : public UndoObserver {
public:
    explicit SinkObserver(const LineSink& sink)
        : sink_(sink)
    {
    }
    void line(std::string_view text) override { sink_(text); }

private:
    const LineSink& sink_;
};

std::string nameOf(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

// A journal that cannot be read is put aside under a name the listing
// passes over, so the next undo goes on to the one before it.
void setAside(const std::string& path, UndoObserver& observer, UndoResult& result, Mode mode)
{
    const std::string aside = path.substr(0, path.rfind('.')) + ".damaged";
    if (mode == Mode::DryRun) {
        observer.line(unreadableJournalLine(nameOf(path), {}));
        result.found = true;
        result.unreadable = 1;
        return;
    }
    system::renameFile(path, aside);
    observer.line(unreadableJournalLine(nameOf(path), nameOf(aside)));
    result.found = true;
    result.unreadable = 1;
}

bool holds(const Journal& journal, Standing standing)
{
    return std::find(journal.standing.begin(), journal.standing.end(), standing) != journal.standing.end();
}

// Undo takes the newest journal with changes in force; redo the one the
// last undo took: the newest in force, while an undo has taken back part
// of it, else the oldest taken back. Journals of another folder under the
// same key are passed over, and so is a journal whose name says less than
// its marks (a process died between the two): it is named right on the way.
std::optional<Journal> choose(const std::vector<std::string>& paths, Way way, const std::string& folder,
                              UndoObserver& observer, UndoResult& result, Mode mode)
{
    const Standing wanted = way == Way::Back ? Standing::InForce : Standing::TakenBack;
    std::vector<std::string> order;
    if (way == Way::Back) {
        for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
            if (!it->ends_with(".undone"))
                order.push_back(*it);
        }
    } else {
        for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
            if (!it->ends_with(".undone")) {
                if (it->ends_with(".partial"))
                    order.push_back(*it);
                break;
            }
        }
        for (const std::string& path : paths) {
            if (path.ends_with(".undone"))
                order.push_back(path);
        }
    }
    for (const std::string& path : order) {
        std::optional<Journal> journal = read(path);
        if (!journal) {
            setAside(path, observer, result, mode);
            return std::nullopt;
        }
        if (journal->folder != folder)
            continue;
        if (holds(*journal, wanted))
            return journal;
        if (mode == Mode::Apply)
            mark(*journal, {}, way == Way::Back);
    }
    return std::nullopt;
}

// The changes of one file, followed through its renames: the editor's
// rename records a tag write and a rename of one file, which is one file
// restored, not two.
class FileCount {
public:
    void add(const journal::Change& change, Way way, Restored outcome)
    {
        std::string before;
        std::string after;
        if (const auto* tag = std::get_if<journal::TagChange>(&change)) {
            before = after = tag->name;
        } else {
            const auto& rename = std::get<journal::RenameChange>(change);
            before = way == Way::Back ? rename.to : rename.from;
            after = way == Way::Back ? rename.from : rename.to;
        }
        std::size_t file = files_.size();
        if (const auto it = byName_.find(before); it != byName_.end()) {
            file = it->second;
            byName_.erase(it);
        } else {
            files_.push_back({});
        }
        byName_[after] = file;
        if (outcome != Restored::Done && outcome != Restored::Already)
            files_[file].left = true;
        if (outcome == Restored::Failed)
            files_[file].failed = true;
    }

    void count(UndoResult& result) const
    {
        for (const File& file : files_) {
            ++(file.left ? result.skipped : result.done);
            result.failed += file.failed ? 1 : 0;
        }
    }

private:
    struct File {
        bool left = false;
        bool failed = false;
    };
    std::vector<File> files_;
    std::map<std::string, std::size_t> byName_;
};

// The changes of a journal a window at a time: a window touches no name
// twice and no file under two names (a link), so its changes are
// independent of one another and are seen to at once; their lines follow
// in the journal's order.
class UndoWalk : public files::OrderedWork {
public:
    UndoWalk(const Journal& journal, const std::vector<std::size_t>& todo, const system::Folder& place,
             const std::string& folder, Way way, Mode mode, UndoObserver& observer)
        : journal_(journal)
        , todo_(todo)
        , place_(place)
        , folder_(folder)
        , way_(way)
        , mode_(mode)
        , observer_(observer)
    {
    }

    FileCount files;
    std::vector<std::size_t> seenTo;
    bool renamed = false;
    int reported = 0;

    void beginWindow(std::size_t first, std::size_t count) override
    {
        first_ = first;
        window_ = std::vector<InFlight>(count);
    }

    // The file of a tag change is opened here, with the others of the
    // window: its identity tells two names of one file apart.
    void read(std::size_t i) override
    {
        const auto* tag = std::get_if<journal::TagChange>(&changeOf(i));
        if (!tag || !place_.isOpen())
            return;
        InFlight& one = window_[i];
        one.fd = place_.open(tag->name, mode_ == Mode::DryRun ? files::Access::Read : files::Access::Update);
        if (one.fd < 0) {
            one.outcome = errno == ENOENT ? Restored::Missing : Restored::Failed;
            one.settled = true;
        } else {
            one.identity = files::identityOf(one.fd);
        }
    }

    files::Claim claim(std::size_t i, files::WindowClaims& claims) override
    {
        const InFlight& one = window_[i];
        if (one.identity && !claims.takeFile(*one.identity))
            return files::Claim::Wait;
        const auto [from, to] = namesOf(changeOf(i));
        if (claims.nameInPlay(from) || claims.nameInPlay(to))
            return files::Claim::Wait;
        claims.takeNames(from, to);
        return files::Claim::Go;
    }

    void apply(std::size_t i) override
    {
        InFlight& one = window_[i];
        if (!one.settled && place_.isOpen()) {
            if (const auto* tag = std::get_if<journal::TagChange>(&changeOf(i)))
                one.outcome = restoreTagAt(one.fd, *tag, way_, mode_);
            else
                one.outcome = restoreName(place_, folder_, std::get<journal::RenameChange>(changeOf(i)), way_, mode_);
        }
        one.close(mode_);
    }

    bool report(std::size_t i) override
    {
        const std::size_t index = todo_[first_ + i];
        const journal::Change& change = journal_.changes[index];
        const Restored outcome = window_[i].outcome;
        if (outcome == Restored::Done && std::holds_alternative<journal::RenameChange>(change))
            renamed = true;
        // A file changed since, or in the way, stays as it is for good; one
        // the system would not let be restored is tried again next time.
        if (outcome != Restored::Failed)
            seenTo.push_back(index);
        files.add(change, way_, outcome);
        observer_.line(undoLine(change, way_ == Way::Back, outcome, mode_ == Mode::DryRun));
        ++reported;
        observer_.progress(reported, static_cast<int>(todo_.size()));
        return true;
    }

    bool stopAsked() override { return observer_.stopAsked(); }

private:
    const journal::Change& changeOf(std::size_t i) const { return journal_.changes[todo_[first_ + i]]; }

    // The names a change touches: a tag change its file's twice.
    static std::pair<std::string_view, std::string_view> namesOf(const journal::Change& change)
    {
        if (const auto* tag = std::get_if<journal::TagChange>(&change))
            return {tag->name, tag->name};
        const auto& rename = std::get<journal::RenameChange>(change);
        return {rename.from, rename.to};
    }

    const Journal& journal_;
    const std::vector<std::size_t>& todo_;
    const system::Folder& place_;
    const std::string& folder_;
    Way way_;
    Mode mode_;
    UndoObserver& observer_;
    std::size_t first_ = 0;
    std::vector<InFlight> window_;
};

UndoResult walk(const std::string& state, const std::string& folder, UndoObserver& observer, Way way,
                Mode mode = Mode::Apply)
{
    const bool dry = mode == Mode::DryRun;
    for (const std::string_view line : kReportHeader)
        observer.line(line);
    UndoResult result;
    const std::string nothing = nothingToUndoLine(way == Way::Back);
    // No state folder, or no journal folder yet: nothing was ever recorded.
    std::string error;
    const std::unique_ptr<FolderLock> lock =
        system::isAbsolute(state) ? FolderLock::take(state, folder, false, &error) : nullptr;
    if (!lock) {
        if (error.empty()) {
            observer.line(nothing);
        } else {
            observer.line(error);
            result.refused = error;
        }
        return result;
    }
    std::optional<Journal> journal = choose(list(state, folder), way, folder, observer, result, mode);
    if (!journal) {
        if (!result.damaged())
            observer.line(nothing);
        return result;
    }
    result.found = true;
    observer.line(undoHeading(way == Way::Back, dry, journal->what, journal->time));
    observer.line("");

    const Standing wanted = way == Way::Back ? Standing::InForce : Standing::TakenBack;
    std::vector<std::size_t> todo;
    for (std::size_t i = 0; i < journal->changes.size(); ++i) {
        if (journal->standing[i] == wanted)
            todo.push_back(i);
    }
    if (way == Way::Back)
        std::reverse(todo.begin(), todo.end());

    const system::Folder place(folder);
    UndoWalk undoing(*journal, todo, place, folder, way, mode, observer);
    if (files::walkOrdered(todo.size(), undoing) == files::Walked::Stopped)
        result.stopped = true;
    result.renamed = undoing.renamed;
    const FileCount& files = undoing.files;
    const std::vector<std::size_t>& seenTo = undoing.seenTo;
    const int total = static_cast<int>(todo.size());
    const int at = undoing.reported;
    files.count(result);
    result.unreadable = journal->unreadable;

    if (!dry) {
        if (place.isOpen())
            place.flush();
        // Marked only once every file was seen to: an undo cut short is
        // simply started again.
        mark(*journal, seenTo, way == Way::Back);
    }

    observer.line("");
    observer.line(undoSummary(way == Way::Back, dry, result.done));
    if (result.partial())
        observer.line(undoRetryLine(way == Way::Back, result.failed));
    if (result.damaged())
        observer.line(damagedJournalLine(result.unreadable));
    if (result.stopped)
        observer.line(stoppedLine(at, total));
    return result;
}

} // namespace

UndoResult undo(const std::string& state, const std::string& folder, UndoObserver& observer)
{
    return walk(state, folder, observer, Way::Back);
}

UndoResult undo(const std::string& state, const std::string& folder, const LineSink& line)
{
    SinkObserver observer(line);
    return walk(state, folder, observer, Way::Back);
}

UndoResult redo(const std::string& state, const std::string& folder, UndoObserver& observer)
{
    return walk(state, folder, observer, Way::Again);
}

UndoResult redo(const std::string& state, const std::string& folder, const LineSink& line)
{
    SinkObserver observer(line);
    return walk(state, folder, observer, Way::Again);
}

UndoResult undoDryRun(const std::string& state, const std::string& folder, const LineSink& line)
{
    SinkObserver observer(line);
    return walk(state, folder, observer, Way::Back, Mode::DryRun);
}

UndoResult redoDryRun(const std::string& state, const std::string& folder, const LineSink& line)
{
    SinkObserver observer(line);
    return walk(state, folder, observer, Way::Again, Mode::DryRun);
}

} // namespace batch
