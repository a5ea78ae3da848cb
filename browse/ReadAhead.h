#pragma once

#include "browse/TagViewer.h"
#include "files/Stamp.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace browse {

// The viewer's reads, made before they are asked for. On a network share
// every call into the file system is a round trip, and reading a file for
// the viewer takes nine of them one after another (the record's open, stat,
// read and close, then those of the tags at the file's ends); a user walking
// the list waits for all of them at each step. So while one file is looked
// at, the next one is read on a thread of its own, and a step to it costs
// one stat, which tells whether what was read is still true of the file.
//
// A tag shown from a stale read could be saved back over newer values, so
// a read is handed over only when the file is provably as it was: the read
// found the same stamp before and after it, the file had not changed for
// `settled` before the read began (a later change then cannot leave the
// times as they were), and a stamp taken at the hand-over is still the
// same. Anything else, a failed read included, hands over nothing and the
// caller reads the file afresh, so its errors are told as always.
//
// One read at most is in flight. The thread touches nothing but its own
// read, and is waited for by drop() and by the destructor.
class ReadAhead {
public:
    // Coarser than any file system's clock the program meets (FAT keeps
    // times to two seconds), and than the steps of the system's clock.
    static constexpr std::chrono::nanoseconds kSettled = std::chrono::seconds(2);

    explicit ReadAhead(std::chrono::nanoseconds settled = kSettled);
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    ~ReadAhead();

    // Starts reading the file at path, once a read of another file still in
    // flight has ended; a read of that very path, running or done, is kept.
    void start(const std::string& path);

    // What a read of path made before found, when the file is as it was
    // then; nothing otherwise. A read of path still in flight is waited for.
    // The read handed over is kept, so that reading the shown file again
    // costs one stat too.
    std::optional<ShownTag> take(const std::string& path);

    // take(), else a fresh read through `file` (see readShownTag).
    std::optional<ShownTag> read(tag::TagFile& file, const std::string& path);

    // Forgets every read made so far, once one in flight has ended. Called
    // on every write, rename, run and listing, after which nothing read
    // before is trusted, and no thread reads in a folder left.
    void drop();

private:
    // What a read found: its fields, and the stamp the file had then; no
    // stamp when the read is not to be trusted.
    struct Found {
        std::optional<ShownTag> shown;
        std::optional<files::Stamp> stamp;
    };

    static Found readNow(const std::string& path, std::chrono::nanoseconds settled);
    void finish();

    std::chrono::nanoseconds settled_;
    // The read in flight, or done and not yet handed over; no path when
    // there is none. The thread writes only `ahead_`, which is read once the
    // thread was joined.
    std::string aheadPath_;
    Found ahead_;
    std::thread thread_;
    // The read last handed over.
    std::string shownPath_;
    Found shown_;
};

} // namespace browse
