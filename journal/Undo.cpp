#include "journal/Undo.h"

#include "files/FileAccess.h"
#include "files/FileRename.h"
#include "files/Paths.h"
#include "journal/Journal.h"
#include "journal/System.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>

namespace journal {

namespace {

enum class Way { Back, Again };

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

Outcome restoreTag(const system::Folder& folder, const TagChange& change, Way way)
{
    const FileEnd& from = way == Way::Back ? change.after : change.before;
    const FileEnd& to = way == Way::Back ? change.before : change.after;
    Fd fd(folder.open(change.name, files::Access::Update));
    if (fd.get() < 0)
        return errno == ENOENT ? Outcome::Missing : Outcome::Failed;
    const std::size_t tailSize = std::max(from.tail.size(), to.tail.size());
    const auto current = readEnd(fd.get(), tailSize);
    if (!current)
        return Outcome::Failed;
    const auto holds = [&](const FileEnd& end) {
        return current->length == end.length
               && std::string_view(current->tail).ends_with(end.tail);
    };
    if (holds(from))
        return writeEnd(fd.get(), *current, to) ? Outcome::Done : Outcome::Failed;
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

Outcome restoreName(const system::Folder& place, const std::string& folder, const RenameChange& change, Way way)
{
    const std::string& from = way == Way::Back ? change.to : change.from;
    const std::string& to = way == Way::Back ? change.from : change.to;
    // Where the file is now, recognised by its last bytes when they are
    // known. A rename that failed (another file had the name) left the file
    // where it was: that is already as before, and the other file is not
    // touched.
    const bool atFrom = place.has(from) && endsWith(place, from, change.tail);
    const bool atTo = place.has(to) && endsWith(place, to, change.tail);
    if (atTo && !atFrom)
        return Outcome::Already;
    if (!place.has(from))
        return Outcome::Missing;
    if (!atFrom)
        return Outcome::ChangedSince;
    switch (files::renameNoReplace(files::pathInFolder(folder, from), files::pathInFolder(folder, to))) {
    case files::RenameResult::Renamed: return Outcome::Done;
    case files::RenameResult::Exists: return Outcome::InTheWay;
    case files::RenameResult::Failed: break;
    }
    return Outcome::Failed;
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

std::string reportLine(const Change& change, Way way, Outcome outcome)
{
    std::string line;
    if (const auto* tag = std::get_if<TagChange>(&change)) {
        line = tag->name;
        line += kArrow;
        switch (outcome) {
        case Outcome::Done: line += way == Way::Back ? "TAG RESTORED." : "TAG APPLIED AGAIN."; break;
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

UndoResult walk(const std::string& state, const std::string& folder, const LineSink& line, Way way)
{
    line("Status Report :");
    line("----------------------");
    line("");
    UndoResult result;
    // Undo takes the newest change still in force, redo the oldest of those
    // taken back: the one the last undo took.
    std::optional<Journal> journal;
    const std::vector<std::string> paths = state.empty() ? std::vector<std::string>{} : list(state, folder);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = way == Way::Back ? paths[paths.size() - 1 - i] : paths[i];
        const bool undone = path.ends_with(".undone");
        if ((way == Way::Back) == undone)
            continue;
        journal = read(path);
        if (journal && journal->folder == folder)
            break;
        journal.reset();
    }
    if (!journal) {
        line(way == Way::Back ? "Nothing to undo in this folder." : "Nothing to redo in this folder.");
        return result;
    }
    result.found = true;
    line((way == Way::Back ? "Undoing : " : "Redoing : ") + journal->what + ", " + when(journal->time));
    line("");

    const system::Folder place(folder);
    const auto count = journal->changes.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Change& change = journal->changes[way == Way::Back ? count - 1 - i : i];
        Outcome outcome = Outcome::Failed;
        if (place.isOpen()) {
            if (const auto* tag = std::get_if<TagChange>(&change))
                outcome = restoreTag(place, *tag, way);
            else
                outcome = restoreName(place, folder, std::get<RenameChange>(change), way);
        }
        if (outcome == Outcome::Done || outcome == Outcome::Already) {
            ++result.done;
            if (outcome == Outcome::Done && std::holds_alternative<RenameChange>(change))
                result.renamed = true;
        } else {
            ++result.skipped;
        }
        line(reportLine(change, way, outcome));
    }

    if (place.isOpen())
        place.flush();
    // Marked only once every file was seen to: an undo cut short is
    // simply started again.
    const std::string base = journal->path.substr(0, journal->path.rfind('.'));
    const std::string marked = base + (way == Way::Back ? ".undone" : ".journal");
    system::renameFile(journal->path, marked);

    line("");
    line((way == Way::Back ? "Restored " : "Redone ") + std::to_string(result.done) + " files.");
    return result;
}

} // namespace

UndoResult undo(const std::string& state, const std::string& folder, const LineSink& line)
{
    return walk(state, folder, line, Way::Back);
}

UndoResult redo(const std::string& state, const std::string& folder, const LineSink& line)
{
    return walk(state, folder, line, Way::Again);
}

} // namespace journal
