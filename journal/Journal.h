#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The journal of the changes the program makes to a folder's files, written
// ahead of each change, so that a run can be taken back, also after the
// program was killed in the middle of it.
//
// One journal per user action (a run, an editor write, a rename), in a
// folder of its own per music folder under the state folder. A change is
// recorded with what the file held before and what it will hold after, so
// that taking it back can tell a file the change left from one that was
// changed since, or that the change never reached.
namespace journal {

// A file's end: its length and its last bytes, at most a tag record's 128.
struct FileEnd {
    std::int64_t length = 0;
    std::string tail;

    bool operator==(const FileEnd&) const = default;
};

// The tag bytes at the end of `name` go from `before` to `after`: an
// overwrite keeps the length, an appended record adds 128 bytes.
struct TagChange {
    std::string name;
    FileEnd before;
    FileEnd after;
};

// `from` is renamed to `to` in the same folder. `tail` is what the file's end
// holds, so that the file at either name can be recognised; empty when not
// known.
struct RenameChange {
    std::string from;
    std::string to;
    std::string tail;
};

using Change = std::variant<TagChange, RenameChange>;

struct FileEndView {
    std::int64_t length = 0;
    std::string_view tail;
};

// Where journals are kept: $XDG_STATE_HOME/ondrel, else
// $HOME/.local/state/ondrel; empty when neither variable is set.
std::string defaultStateFolder();

// The folder that holds the journals of one music folder.
std::string journalFolder(const std::string& state, const std::string& folder);

// Records the changes of one action. The journal file is made at the first
// change, so an action that changes nothing leaves no journal. Each change
// is in the system's hands before record() returns, so a process killed at
// any point leaves every change it made on record; the flushes to the disk
// are batched.
class Writer {
public:
    // Nothing when `state` is empty.
    static std::unique_ptr<Writer> begin(const std::string& state, const std::string& folder, std::string_view what);

    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer();

    // False when the change could not be recorded: the caller must not make
    // it then.
    bool record(const Change& change);
    // The same for a tag change, without copying its texts first: a run
    // records one for every file.
    bool recordTag(std::string_view name, const FileEndView& before, const FileEndView& after);

    // The journal's file, empty until the first change.
    const std::string& path() const { return path_; }
    // A change could not be recorded: it, and every later one, was refused.
    bool failed() const { return broken_; }

private:
    Writer(std::string state, std::string folder, std::string what);
    bool create();

    std::string state_;
    std::string folder_;
    std::string what_;
    std::string path_;
    bool reserve(std::size_t more);
    bool append(unsigned char kind);

    int fd_ = -1;
    // The file is mapped and grown in large steps: a change is copied into
    // the shared mapping, which the system keeps when the process dies,
    // without a system call of its own.
    char* map_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    std::string payload_;
    std::chrono::steady_clock::time_point lastFlush_;
    int sinceFlush_ = 0;
    bool broken_ = false;
};

struct Journal {
    std::string path;
    std::string folder;
    std::string what;
    std::int64_t time = 0; // seconds since the epoch when it was begun
    bool undone = false;   // taken back, waiting for a redo
    std::vector<Change> changes;
};

// Reads a journal file; the changes end at the first one that was not
// written whole. Nothing when the file is not a journal.
std::optional<Journal> read(const std::string& path);

// The journals of the folder, oldest first.
std::vector<std::string> list(const std::string& state, const std::string& folder);

} // namespace journal
