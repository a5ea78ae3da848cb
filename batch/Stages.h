#pragma once

#include "batch/Outcome.h"
#include "batch/Plan.h"
#include "files/Identity.h"
#include "tag/TagFile.h"
#include "v2/Id3v2.h"

#include <optional>
#include <string>

// A run's work on one file cut into stages, so that the run can keep many
// files in flight and still show, record and change exactly what it shows,
// records and changes one file after another. The run takes the files a
// window at a time: it reads all of them at once, claims them one by one in
// list order (the plan is settled and its change recorded in the journal
// there, so the journal holds the changes in list order, each before its
// change), makes the claimed changes at once, and then reports them in
// list order.
namespace batch {

// One file of a window, from its read to its outcome.
struct FileInFlight {
    std::string path;
    std::string name; // as listed
    tag::TagFile file;
    FileRead read;
    FilePlan plan;
    // Which file the name led to when it was read.
    std::optional<files::Identity> identity;
    // The change was recorded, or the journal refused it.
    bool recorded = false;
    bool refused = false;
    // Which of the window's records is the file's (from 0).
    int recordedAs = -1;
    // What making the change came to, in the stages' own terms, and the
    // system's reason when it failed.
    int result = 0;
    int error = 0;
    // A preview of names: whether the new name is already on the disk.
    bool newNameExists = false;
    // A preview: the file's ID3v2 tag, where its lines need it.
    std::optional<v2::Id3v2Values> id3v2;
};

enum class Claim {
    Go,   // the file's change is made with the window's
    Last, // as Go, and no file after it is claimed: the run stops at it
    Wait, // what the file is or becomes depends on a change of the window
          // not yet made: it begins the next window, read afresh
};

class Stages {
public:
    virtual ~Stages() = default;
    // Any thread, many files at once: opens the file and reads what its plan
    // needs. Nothing is changed.
    virtual void read(FileInFlight& file) const = 0;
    // The run's thread, before the first claim of a window.
    virtual void beginWindow() {}
    // The run's thread, in list order. The first file of a window never
    // waits.
    virtual Claim claim(FileInFlight& file) = 0;
    // Any thread, many files at once: makes the claimed change.
    virtual void apply(FileInFlight& /*file*/) const {}
    // The run's thread, in list order, once the window's changes are made:
    // the file's outcome, as the one-file step answers it.
    virtual Outcome finish(FileInFlight& file) = 0;
};

} // namespace batch
