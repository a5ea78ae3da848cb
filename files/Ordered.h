#pragma once

#include "files/Identity.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

// Many files in flight with the result of one file after another: the
// files are taken a window at a time, read all at once, claimed one by one
// in list order (where what a file's change depends on is settled and
// recorded), changed all at once, and reported in list order.
namespace files {

class InFlight;

enum class Claim {
    Go,   // the file's change is made with the window's
    Last, // as Go, and no file after it is claimed: the walk stops at it
    Wait, // what the file is or becomes depends on a change of the window
          // not yet made: it begins the next window, read afresh
};

// What the changes claimed in one window touch, so that a later file of
// the window that depends on them waits for them to be made.
class WindowClaims {
public:
    // False when the window already changes this file under another name
    // (a link): this name must be read again after that change.
    bool takeFile(const Identity& identity);
    // Whether a rename of the window frees or makes this name, as a folder
    // blind to letter case sees it: two renames to one name there must not
    // race in one window, though a folder that keeps case tells them apart.
    bool nameInPlay(std::string_view name) const;
    void takeNames(std::string_view from, std::string_view to);

private:
    std::set<std::pair<std::uint64_t, std::uint64_t>> files_;
    std::set<std::string> names_;
};

// The work on each file of a walk. `i` counts the files of the window
// from 0; the window's files are `first` to `first + count - 1` of the
// list.
class OrderedWork {
public:
    virtual ~OrderedWork() = default;
    // The run's thread: the window's files are about to be read.
    virtual void beginWindow(std::size_t first, std::size_t count) = 0;
    // Any thread, many files at once: nothing is changed.
    virtual void read(std::size_t i) = 0;
    // The run's thread, in list order. The first file of a window never
    // waits.
    virtual Claim claim(std::size_t i, WindowClaims& claims) = 0;
    // Any thread, many files at once: makes the claimed change.
    virtual void apply(std::size_t i) = 0;
    // The run's thread, in list order: false ends the walk there.
    virtual bool report(std::size_t i) = 0;
    // The run's thread, once for each file before it is claimed: true
    // stops the walk there, the files claimed before being finished.
    virtual bool stopAsked() { return false; }
};

enum class Walked {
    Whole,   // every file was reported
    Ended,   // a report ended the walk
    Stopped, // it stopped as asked
};

// Walks `total` files with up to inFlight() calls at once, sharing the
// process's threads. With a width of 1 the window is one file: one file
// after another, its read, claim, change and report before the next.
Walked walkOrdered(std::size_t total, OrderedWork& work);

namespace testing {

enum class Call { Read, Apply };

// Called before each read and each change of a walk, on the thread that
// makes it: a test slows the files there as a share would, or kills the
// run part way. Empty in the program.
void setBeforeEachCall(std::function<void(Call)> hook);

} // namespace testing

} // namespace files
