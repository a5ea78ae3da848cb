#pragma once

#include <functional>
#include <string>
#include <string_view>

// Taking changes back, and making them again, from the journals of a folder.
namespace batch {

struct UndoResult {
    bool found = false;   // there was a change to take back (or to make again)
    int done = 0;         // files restored (or changed again)
    int skipped = 0;      // files not restored: changed since, in the way, or failed
    bool renamed = false; // names changed: the folder must be listed again
    // Of the skipped, files the system would not let be restored (a folder
    // mounted read-only, say): their changes stay in force, for the next
    // undo (or redo) to try again. The journal was taken back only in part.
    int failed = 0;
    // Records of the journal that could not be read (or 1 for a journal
    // that could not be read at all): what they held was not seen to.
    int unreadable = 0;
    // Nothing was tried, and why: another run, undo or redo holds the folder.
    std::string refused;
    // The user stopped it: the changes after those seen to stay as they are,
    // for the next undo (or redo).
    bool stopped = false;

    bool partial() const { return failed > 0; }
    bool damaged() const { return unreadable > 0; }
    // Everything was found, read and seen to.
    bool complete() const { return found && skipped == 0 && unreadable == 0 && refused.empty() && !stopped; }
};

// What an undo or a redo tells as it goes: the report's lines, and how many
// of the journal's changes it has seen to.
class UndoObserver {
public:
    virtual ~UndoObserver() = default;
    virtual void line(std::string_view text) = 0;
    virtual void progress(int done, int total)
    {
        static_cast<void>(done);
        static_cast<void>(total);
    }
    // Asked before each change is taken on: true stops there, after the
    // changes already taken on are seen to.
    virtual bool stopAsked() { return false; }
};

using LineSink = std::function<void(std::string_view line)>;

// Takes back the newest change of `folder` not yet taken back, file by file
// in reverse order. A file is restored only while it still holds exactly
// what the change left; one changed since is left alone with a line of its
// own, and no file is ever replaced. Reports a line per file and a summary,
// as a run does. Killed half way, it can simply be started again: a file
// already restored is recognised as such. The folder's journals are locked
// meanwhile (see FolderLock): while a run, undo or redo holds them, nothing
// is tried and `refused` says so.
UndoResult undo(const std::string& state, const std::string& folder, UndoObserver& observer);
UndoResult undo(const std::string& state, const std::string& folder, const LineSink& line);

// Makes again the change the last undo took back, with the same checks.
UndoResult redo(const std::string& state, const std::string& folder, UndoObserver& observer);
UndoResult redo(const std::string& state, const std::string& folder, const LineSink& line);

// What undo (or redo) would do, file by file, with the same checks, and
// nothing changed: no file, and no journal. A file it would restore is
// "done" in the result.
UndoResult undoDryRun(const std::string& state, const std::string& folder, const LineSink& line);
UndoResult redoDryRun(const std::string& state, const std::string& folder, const LineSink& line);

} // namespace batch
