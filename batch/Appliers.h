#pragma once

#include "batch/Job.h"
#include "batch/Report.h"
#include "files/Identity.h"
#include "files/Ordered.h"
#include "tag/TagFile.h"
#include "v2/Id3v2.h"

#include <memory>
#include <optional>
#include <string>

// The two kinds of change a run makes, each with its rules for a window of
// files in flight (see files/Ordered.h). Used by the walker alone.
namespace batch {

// One file of a window, from its read to its outcome.
struct FileInFlight {
    std::string path;
    std::string name; // as listed
    tag::TagFile file;
    FileRead read;
    FilePlan plan;
    // The ID3v2 tag, for a job's plan or a preview's lines.
    std::optional<v2::Id3v2Values> id3v2;
    // Which file the name led to when it was read.
    std::optional<files::Identity> identity;
    // The plan a check made of the file before the run, if any.
    const FilePlan* planned = nullptr;
    // A cut: what the file ends in without its record.
    std::string front;
    // A preview of names: whether the name the plan asked about is on the disk.
    bool newNameExists = false;
    bool recorded = false;
    // Which of the window's records is the file's (from 0).
    int recordedAs = -1;
    Tried tried;
};

class Applier {
public:
    virtual ~Applier() = default;
    // Any thread: opens and reads the file, and plans what needs no other file.
    virtual void read(FileInFlight& f) = 0;
    // The run's thread, once for each window before its first claim.
    virtual void beginWindow() {}
    // The run's thread, in list order: settles the plan and records it.
    virtual files::Claim claim(FileInFlight& f, files::WindowClaims& claims) = 0;
    // Any thread: makes the claimed change.
    virtual void apply(FileInFlight& f) = 0;
    // The run's thread, in list order, once the window's changes are made.
    virtual void settle(FileInFlight&) {}
};

// The applier of the job's change; with applying switched off it only reads
// and plans.
std::unique_ptr<Applier> applierFor(const Job& job, const std::string& folder);

} // namespace batch
