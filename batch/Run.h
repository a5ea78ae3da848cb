#pragma once

#include "batch/Outcome.h"
#include "tag/TagFile.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A batch run: every listed file of one folder in turn, one job on each,
// with the report every front end shows alike.
namespace batch {

// The work on one file. It is given the file's path (the folder and the
// listed name) and the listed name itself, opens and closes the file itself
// and answers what the run does next.
class Stages;

using Step = std::function<Outcome(const std::string& path, std::string_view name)>;

struct Job {
    Step step;
    // Whether the progress moves after each file the step finished.
    bool advancesProgress = true;
    // The text in front of the number of the summary line.
    std::string summary;
    // The job changes the folder's names: its list is stale afterwards.
    bool renames = false;
    // The same work in stages, for a run with many files in flight (see
    // batch/Stages.h); without them the run takes one file after another.
    std::shared_ptr<Stages> stages = nullptr;
};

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

// The report's first three lines and the summary line of `counted` files.
inline constexpr std::string_view kReportHeader[] = {"Status Report :", "----------------------", ""};
std::string summaryLine(std::string_view summary, int counted);

// Walks `names` in order, in `folder`, up to files::inFlight() files at a
// time when the job has stages: what it reports, records and changes is
// the same as one file after another. A step that answers Stop ends the run
// with no summary; StopWithSummary ends it with the summary of the files
// finished before; a file after the stop is not touched. A run the
// observer stops ends as StopWithSummary, with StopReason::Asked.
RunResult run(const std::string& folder, const std::vector<std::string>& names, const Job& job,
              RunObserver& observer);

} // namespace batch
