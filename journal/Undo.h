#pragma once

#include <functional>
#include <string>
#include <string_view>

// Taking changes back, and making them again, from the journals of a folder.
namespace journal {

struct UndoResult {
    bool found = false;   // there was a change to take back (or to make again)
    int done = 0;         // files restored (or changed again)
    int skipped = 0;      // files changed since, or in the way: left alone
    bool renamed = false; // names changed: the folder must be listed again
};

using LineSink = std::function<void(std::string_view line)>;

// Takes back the newest change of `folder` not yet taken back, file by file
// in reverse order. A file is restored only while it still holds exactly
// what the change left; one changed since is left alone with a line of its
// own, and no file is ever replaced. Reports a line per file and a summary,
// as a run does. Killed half way, it can simply be started again: a file
// already restored is recognised as such.
UndoResult undo(const std::string& state, const std::string& folder, const LineSink& line);

// Makes again the change the last undo took back, with the same checks.
UndoResult redo(const std::string& state, const std::string& folder, const LineSink& line);

} // namespace journal
