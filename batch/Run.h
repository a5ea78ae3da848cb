#pragma once

#include "batch/Job.h"
#include "batch/Outcome.h"
#include "tag/TagFile.h"

#include <string>
#include <string_view>
#include <vector>

// A batch run: every listed file of one folder in turn, one job on each,
// with the report every front end shows alike.
namespace batch {

// What a run tells whoever shows it, as it goes.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // One line of the report, in file-system bytes: the header, a file's
    // line, the summary.
    virtual void line(std::string_view text) = 0;
    // The run finished file `number` (from 1) and goes on; `advanced` files
    // have moved the progress so far.
    virtual void fileDone(int number, int advanced) = 0;
    // The run stops at file `number`: it could not be opened in `mode`.
    virtual void openFailed(int number, int advanced, const std::string& path, tag::OpenMode mode) = 0;
    // The run stops at file `number`: the journal refused its change, so
    // the file was not changed. The files before it stay undoable.
    virtual void notRecorded(int /*number*/, int /*advanced*/, const std::string& /*path*/) {}
    // The step's answer for one file, before its report lines.
    virtual void fileOutcome(std::string_view /*name*/, const Outcome& /*outcome*/) {}
    // Asked on the run's thread before each file is taken on: true stops
    // the run there. The files already taken on are finished and reported,
    // with the summary; no file after them is touched.
    virtual bool stopAsked() { return false; }
};

struct RunResult {
    // GoOn when every file was worked on.
    Next end = Next::GoOn;
    // The files worked on, the failing one included.
    int worked = 0;
    // The number of the summary line.
    int counted = 0;
    StopReason stop = StopReason::None;
};

// The report's first three lines.
inline constexpr std::string_view kReportHeader[] = {"Status Report :", "----------------------", ""};

// Walks `names` in order, in `folder`, up to files::inFlight() files at a
// time: what it reports, records and changes is the same as one file after
// another. A file that cannot be opened ends the run as the job says (Stop:
// no summary; StopWithSummary: the summary of the files finished before); a
// file after the stop is not touched. A run the observer stops ends as
// StopWithSummary, with StopReason::Asked.
RunResult run(const std::string& folder, const std::vector<std::string>& names, const Job& job,
              RunObserver& observer);

// One file's outcome, as a run of it alone gives it, with no report
// around it.
Outcome runFile(const std::string& path, const Job& job);

} // namespace batch
