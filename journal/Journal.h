#pragma once

#include "files/Identity.h"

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
// holds and `identity` which file it is, so that the file at either name
// can be recognised; a file with the same last bytes is not taken for it.
// Either is left out when not known; the writer finds them when it can.
struct RenameChange {
    std::string from;
    std::string to;
    std::string tail;
    std::optional<files::Identity> identity = std::nullopt;
};

using Change = std::variant<TagChange, RenameChange>;

struct FileEndView {
    std::int64_t length = 0;
    std::string_view tail;
};

// Where journals are kept: $XDG_STATE_HOME/ondrel, else
// $HOME/.local/state/ondrel; empty when neither variable is set to an
// absolute path.
std::string defaultStateFolder();
// Why defaultStateFolder is empty, naming the variables it reads there:
// "neither XDG_STATE_HOME nor HOME is set", "LOCALAPPDATA is not set".
std::string_view noStateFolder();

// The folder that holds the journals of one music folder.
std::string journalFolder(const std::string& state, const std::string& folder);

// The journals of one music folder held by one run, undo or redo, from its
// start to its end, so that the order of the journals is the order of the
// changes and no undo takes a journal still being written. A second one is
// refused at once, with the reason, rather than kept waiting.
class FolderLock {
public:
    // The journal folder made when missing (with every folder above it, for
    // the user alone) and locked. Nothing, with an English sentence in
    // *error, when `state` is not an absolute path, the folder cannot be
    // made, or another holds it. With `make` false a missing folder is not
    // made: nothing, with *error left empty.
    static std::unique_ptr<FolderLock> take(const std::string& state, const std::string& folder, bool make,
                                            std::string* error);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    const std::string& dir() const { return dir_; }

private:
    FolderLock(std::string dir, int fd);
    std::string dir_;
    int fd_;
};

// Records the changes of one action. The journal file is made at the first
// change, so an action that changes nothing leaves no journal. Each change
// is in the system's hands before record() returns, so a process killed at
// any point leaves every change it made on record; the flushes to the disk
// are batched.
class Writer {
public:
    // The folder's journals locked for the run (see FolderLock) until the
    // writer is gone. Nothing, with the reason in *error, when no journal
    // can be kept: the caller must change no file then.
    static std::unique_ptr<Writer> begin(const std::string& state, const std::string& folder, std::string_view what,
                                         std::string* error = nullptr);

    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer();

    // False when the change could not be recorded: the caller must not make
    // it then.
    bool record(const Change& change);
    // The same for a tag change, without copying its texts first: a run
    // records one for every file.
    bool recordTag(std::string_view name, const FileEndView& before, const FileEndView& after);
    // The change recorded last, or `back` changes before it, was not made
    // after all (a rename found the name taken): undo and redo pass over it.
    // False when this could not be recorded; undo then finds the file as it
    // was and says so.
    bool recordNotMade(std::size_t back = 0);

    // The journal's file, empty until the first change.
    const std::string& path() const { return path_; }
    // A change could not be recorded (the disk is full, say): it, and every
    // later one, was refused.
    bool failed() const { return broken_; }

private:
    Writer(std::unique_ptr<FolderLock> lock, std::string folder, std::string what);
    bool create();
    void complete(RenameChange& rename) const;

    std::unique_ptr<FolderLock> lock_;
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
    bool durable_ = false;
    bool broken_ = false;
};

// Where a change of a journal stands.
enum class Standing : unsigned char {
    InForce,   // made, and not taken back
    TakenBack, // taken back by an undo, waiting for a redo
    Dropped,   // taken back, and a later change ended its redo
};

struct Journal {
    std::string path;
    std::string folder;
    std::string what;
    std::int64_t time = 0; // seconds since the epoch when it was begun
    bool undone = false;   // taken back, waiting for a redo
    std::vector<Change> changes;
    std::vector<Standing> standing; // one for each change
    // Stretches of the journal that could not be read (cut short, or
    // changed on the disk): each lost one change at least. The record a
    // killed process was writing when it died is not among them: its change
    // was never made.
    int unreadable = 0;
    // Where its last record ends: the room a killed writer left after it is
    // cut off before marks are added.
    std::int64_t length = 0;
    // The file runs on past its last record into room its writer had
    // reserved: the writer never closed it (killed, crashed, power lost).
    bool unfinished = false;
};

// The largest journal read or written: far more than a run over the
// largest folder records, far less than a reader can hold.
constexpr std::size_t kLargestJournal = std::size_t{64} << 20;

// Reads a journal file, passing over a record that cannot be read to the
// next that can. Nothing when the file is not a journal, is not a regular
// file, or is larger than kLargestJournal.
std::optional<Journal> read(const std::string& path);

// The journals of the folder, oldest first.
std::vector<std::string> list(const std::string& state, const std::string& folder);

// Marks changes of a journal taken back (`back`) or made again, and names
// the file after where its changes stand: ".journal" while all are in
// force, ".partial" while some are, ".undone" when none is. The journal's
// path is updated.
bool mark(Journal& journal, const std::vector<std::size_t>& changes, bool back);

} // namespace journal
