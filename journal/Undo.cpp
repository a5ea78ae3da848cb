#include "journal/Undo.h"

#include "files/FileAccess.h"
#include "files/InFlight.h"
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

namespace journal {

namespace {

enum class Way { Back, Again };

// A dry run looks at every file as the walk would, and changes nothing: no
// file, no journal's name or marks.
enum class Mode { Apply, DryRun };

constexpr std::string_view kArrow = "  ==>  ";

// A descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd)
        : fd_(fd)
    {
    }
    ~Fd()
    {
        if (fd_ >= 0)
            files::closeFile(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::optional<FileEnd> readEnd(int fd, std::size_t tailSize)
{
    FileEnd end;
    if (files::regularLength(fd, end.length) != 0)
        return std::nullopt;
    const std::size_t size = std::min<std::size_t>(tailSize, static_cast<std::size_t>(end.length));
    end.tail.resize(size);
    if (size > 0 && files::readAt(fd, end.tail.data(), size, end.length - static_cast<std::int64_t>(size))
                        != static_cast<long long>(size))
        return std::nullopt;
    return end;
}

// Puts the file's end to `target`: an appended record is cut off again (the
// bytes in front of it were never touched), an overwritten one laid back.
// Either is harmless to repeat.
bool writeEnd(int fd, const FileEnd& current, const FileEnd& target)
{
    if (target.length < current.length)
        return files::cutFile(fd, target.length);
    const auto size = static_cast<std::int64_t>(target.tail.size());
    return files::writeAt(fd, target.tail.data(), target.tail.size(), target.length - size) == size;
}

enum class Outcome { Done, Already, ChangedSince, InTheWay, Missing, Failed };

// Puts the end of the file open as `fd` back (or forward) as the change
// says, when it still holds what the change left.
Outcome restoreTagAt(int fd, const TagChange& change, Way way, Mode mode)
{
    const FileEnd& from = way == Way::Back ? change.after : change.before;
    const FileEnd& to = way == Way::Back ? change.before : change.after;
    const std::size_t tailSize = std::max(from.tail.size(), to.tail.size());
    const auto current = readEnd(fd, tailSize);
    if (!current)
        return Outcome::Failed;
    const auto holds = [&](const FileEnd& end) {
        return current->length == end.length
               && std::string_view(current->tail).ends_with(end.tail);
    };
    if (holds(from))
        return mode == Mode::DryRun || writeEnd(fd, *current, to) ? Outcome::Done : Outcome::Failed;
    if (holds(to))
        return Outcome::Already;
    return Outcome::ChangedSince;
}

bool endsWith(const system::Folder& folder, const std::string& name, const std::string& tail)
{
    if (tail.empty())
        return true;
    Fd fd(folder.open(name, files::Access::Read));
    if (fd.get() < 0)
        return false;
    const auto end = readEnd(fd.get(), tail.size());
    return end && end->tail == tail;
}

// Whether the file with the name is the one the change renamed: by its
// identity where that was recorded and can still be compared (the same
// device: numbers of a file system mounted again say nothing), and by its
// last bytes where they are known.
bool isRenamedFile(const system::Folder& folder, const std::string& name, const RenameChange& change)
{
    if (!folder.has(name))
        return false;
    if (change.identity) {
        const auto now = folder.identity(name);
        if (now && now->device == change.identity->device && now->inode != change.identity->inode)
            return false;
    }
    return endsWith(folder, name, change.tail);
}

Outcome restoreName(const system::Folder& place, const std::string& folder, const RenameChange& change, Way way,
                    Mode mode)
{
    const std::string& from = way == Way::Back ? change.to : change.from;
    const std::string& to = way == Way::Back ? change.from : change.to;
    // Where the file is now. A rename that failed (another file had the
    // name) left the file where it was: that is already as before, and the
    // other file is not touched.
    const bool atFrom = isRenamedFile(place, from, change);
    const bool atTo = isRenamedFile(place, to, change);
    if (atTo && !atFrom)
        return Outcome::Already;
    if (!place.has(from))
        return Outcome::Missing;
    if (!atFrom)
        return Outcome::ChangedSince;
    if (mode == Mode::DryRun)
        return place.has(to) ? Outcome::InTheWay : Outcome::Done;
    switch (files::renameNoReplace(files::pathInFolder(folder, from), files::pathInFolder(folder, to))) {
    case files::RenameResult::Renamed: return Outcome::Done;
    case files::RenameResult::Exists: return Outcome::InTheWay;
    case files::RenameResult::Failed: break;
    }
    return Outcome::Failed;
}

// One change of a stretch taken back (or made again) at once with others.
struct InFlight {
    int fd = -1;
    std::optional<files::Identity> identity;
    Outcome outcome = Outcome::Failed;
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
        if (!closed && outcome == Outcome::Done && mode == Mode::Apply)
            outcome = Outcome::Failed;
    }
};

// The names a change touches, as a folder that ignores letter case may
// take them: changes that share none can be seen to at once.
std::vector<std::string> touched(const Change& change)
{
    if (const auto* tag = std::get_if<TagChange>(&change))
        return {files::foldedName(tag->name)};
    const auto& rename = std::get<RenameChange>(change);
    return {files::foldedName(rename.from), files::foldedName(rename.to)};
}

std::string when(std::int64_t time)
{
    const std::time_t t = time;
    std::tm local {};
    char text[32] = "";
    if (system::localTime(t, local))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string reportLine(const Change& change, Way way, Outcome outcome, Mode mode)
{
    std::string line;
    if (const auto* tag = std::get_if<TagChange>(&change)) {
        line = tag->name;
        line += kArrow;
        switch (outcome) {
        case Outcome::Done:
            if (mode == Mode::DryRun)
                line += way == Way::Back ? "WOULD BE RESTORED." : "WOULD BE APPLIED AGAIN.";
            else
                line += way == Way::Back ? "TAG RESTORED." : "TAG APPLIED AGAIN.";
            break;
        case Outcome::Already: line += way == Way::Back ? "UNCHANGED, AS BEFORE." : "UNCHANGED, AS AFTER."; break;
        case Outcome::ChangedSince: line += "*** CHANGED SINCE, LEFT ALONE ***"; break;
        case Outcome::Missing: line += "*** NOT FOUND ***"; break;
        case Outcome::InTheWay:
        case Outcome::Failed: line += "*** FAILED ***!!"; break;
        }
        return line;
    }
    const auto& rename = std::get<RenameChange>(change);
    const std::string& from = way == Way::Back ? rename.to : rename.from;
    const std::string& to = way == Way::Back ? rename.from : rename.to;
    line = from;
    line += kArrow;
    switch (outcome) {
    case Outcome::Done: line += to; break;
    case Outcome::Already: line = to + std::string(kArrow) + "UNCHANGED, AS " + (way == Way::Back ? "BEFORE." : "AFTER."); break;
    case Outcome::ChangedSince: line += "*** CHANGED SINCE, LEFT ALONE ***"; break;
    case Outcome::InTheWay: line += "*** " + to + " IS IN THE WAY, LEFT ALONE ***"; break;
    case Outcome::Missing: line += "*** NOT FOUND ***"; break;
    case Outcome::Failed: line += "*** FAILED ***!!"; break;
    }
    return line;
}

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
        observer.line("*** THE JOURNAL " + nameOf(path) + " CANNOT BE READ ***");
        result.found = true;
        result.unreadable = 1;
        return;
    }
    system::renameFile(path, aside);
    observer.line("*** THE JOURNAL " + nameOf(path) + " CANNOT BE READ: IT IS SET ASIDE AS " + nameOf(aside) + " ***");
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
    void add(const Change& change, Way way, Outcome outcome)
    {
        std::string before;
        std::string after;
        if (const auto* tag = std::get_if<TagChange>(&change)) {
            before = after = tag->name;
        } else {
            const auto& rename = std::get<RenameChange>(change);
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
        if (outcome != Outcome::Done && outcome != Outcome::Already)
            files_[file].left = true;
        if (outcome == Outcome::Failed)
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

UndoResult walk(const std::string& state, const std::string& folder, UndoObserver& observer, Way way,
                Mode mode = Mode::Apply)
{
    const bool dry = mode == Mode::DryRun;
    observer.line("Status Report :");
    observer.line("----------------------");
    observer.line("");
    UndoResult result;
    const char* nothing = way == Way::Back ? "Nothing to undo in this folder." : "Nothing to redo in this folder.";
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
    observer.line((dry ? (way == Way::Back ? "Would undo : " : "Would redo : ")
                       : (way == Way::Back ? "Undoing : " : "Redoing : "))
                  + journal->what + ", " + when(journal->time));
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
    FileCount files;
    std::vector<std::size_t> seenTo;
    const int total = static_cast<int>(todo.size());
    // The changes a stretch at a time: a stretch touches no name twice, so
    // its changes are independent of one another, and they are seen to at
    // once; their lines follow in the journal's order.
    files::InFlight pool;
    const std::size_t widest = pool.window();
    std::size_t at = 0;
    std::size_t asked = 0;
    while (at < todo.size()) {
        std::set<std::string> names;
        std::size_t end = at;
        while (end < todo.size() && end - at < widest) {
            // A change that begins the next stretch is asked about once.
            if (end == asked) {
                ++asked;
                if (observer.stopAsked()) {
                    result.stopped = true;
                    break;
                }
            }
            const std::vector<std::string> keys = touched(journal->changes[todo[end]]);
            if (std::any_of(keys.begin(), keys.end(), [&](const std::string& key) { return names.count(key) > 0; }))
                break;
            names.insert(keys.begin(), keys.end());
            ++end;
        }
        if (end == at)
            break;
        std::vector<InFlight> stretch(end - at);
        const auto changeOf = [&](std::size_t k) -> const Change& { return journal->changes[todo[at + k]]; };
        // The files of the tag changes opened first: two names of one file
        // (a link) are seen to one after the other, as the run changed them.
        pool.forEach(stretch.size(), [&](std::size_t k) {
            const auto* tag = std::get_if<TagChange>(&changeOf(k));
            if (!tag || !place.isOpen())
                return;
            stretch[k].fd = place.open(tag->name, mode == Mode::DryRun ? files::Access::Read : files::Access::Update);
            if (stretch[k].fd < 0) {
                stretch[k].outcome = errno == ENOENT ? Outcome::Missing : Outcome::Failed;
                stretch[k].settled = true;
            } else {
                stretch[k].identity = files::identityOf(stretch[k].fd);
            }
        });
        std::set<std::pair<std::uint64_t, std::uint64_t>> opened;
        std::size_t count = 0;
        for (; count < stretch.size(); ++count) {
            const auto& identity = stretch[count].identity;
            if (count > 0 && identity && opened.count({identity->device, identity->inode}))
                break;
            if (identity)
                opened.insert({identity->device, identity->inode});
        }
        pool.forEach(count, [&](std::size_t k) {
            InFlight& one = stretch[k];
            if (!one.settled && place.isOpen()) {
                if (const auto* tag = std::get_if<TagChange>(&changeOf(k)))
                    one.outcome = restoreTagAt(one.fd, *tag, way, mode);
                else
                    one.outcome = restoreName(place, folder, std::get<RenameChange>(changeOf(k)), way, mode);
            }
            one.close(mode);
        });
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t index = todo[at + k];
            const Change& change = journal->changes[index];
            const Outcome outcome = stretch[k].outcome;
            if (outcome == Outcome::Done && std::holds_alternative<RenameChange>(change))
                result.renamed = true;
            // A file changed since, or in the way, stays as it is for good; one
            // the system would not let be restored is tried again next time.
            if (outcome != Outcome::Failed)
                seenTo.push_back(index);
            files.add(change, way, outcome);
            observer.line(reportLine(change, way, outcome, mode));
            observer.progress(static_cast<int>(at + k + 1), total);
        }
        at += count;
        if (result.stopped)
            break;
    }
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
    observer.line((dry ? (way == Way::Back ? "Would restore " : "Would redo ")
                       : (way == Way::Back ? "Restored " : "Redone "))
                  + std::to_string(result.done) + " files.");
    if (result.partial())
        observer.line("*** " + std::to_string(result.failed)
                      + (way == Way::Back ? " FILES COULD NOT BE RESTORED: THE NEXT UNDO TRIES THEM AGAIN ***"
                                          : " FILES COULD NOT BE CHANGED AGAIN: THE NEXT REDO TRIES THEM AGAIN ***"));
    if (result.damaged())
        observer.line("*** THE JOURNAL IS DAMAGED: " + std::to_string(result.unreadable)
                      + " RECORDS COULD NOT BE READ ***");
    if (result.stopped)
        observer.line(stoppedLine(static_cast<int>(at), total));
    return result;
}

} // namespace

std::string stoppedLine(int done, int total)
{
    return "Stopped after " + std::to_string(done) + " of " + std::to_string(total) + " files.";
}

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

} // namespace journal
