/*
 * Runs one job over a list of file names and tells an observer what came of each.
 * files::walkOrdered drives a Walk, whose hooks take the files of a window through the job's
 * applier: read, claim, apply, then report. The hooks share the window's slots by index, while the
 * result and the progress count build up across windows in report. A full run puts header and
 * summary around the walk; a single file goes through the same walk, with an observer that just
 * keeps its outcome.
 */
#include "batch/Run.h"

#include "batch/Appliers.h"
#include "batch/Report.h"
#include "files/Ordered.h"
#include "files/Paths.h"

#include <memory>
#include <vector>

namespace batch {

namespace {

// The walk of one run: each file read, claimed, changed and reported
// through the job's applier and words.
class Walk : public files::OrderedWork {
public:
    // The walk keeps references to its arguments, so they must outlive it.
    Walk(const std::string& folder, const std::vector<std::string>& names, const Job& job, RunObserver& observer)
        : folder_(folder)
        , names_(names)
        , job_(job)
        , observer_(observer)
        , applier_(applierFor(job, folder))
    {
    }

    RunResult result;

    void beginWindow(std::size_t first, std::size_t count) override
    {
        // Not moved once made: each holds its file open.
        files_ = std::vector<FileInFlight>(count);
        for (std::size_t i = 0; i < count; ++i) {
            files_[i].name = names_[first + i];
            files_[i].path = files::pathInFolder(folder_, files_[i].name);
            // The planned list is indexed by place in the whole run, not in the window: with first
            // 64, slot 3 takes entry 67. A name past its end keeps the slot's default.
            if (job_.planned && first + i < job_.planned->size())
                files_[i].planned = &(*job_.planned)[first + i];
        }
        applier_->beginWindow();
    }

    void read(std::size_t i) override { applier_->read(files_[i]); }
    files::Claim claim(std::size_t i, files::WindowClaims& claims) override
    {
        return applier_->claim(files_[i], claims);
    }
    void apply(std::size_t i) override { applier_->apply(files_[i]); }
    bool stopAsked() override { return observer_.stopAsked(); }

    bool report(std::size_t i) override
    {
        FileInFlight& f = files_[i];
        applier_->settle(f);
        const Outcome outcome = job_.applies ? runOutcome(job_, f.name, f.plan, f.tried)
                                             : previewOutcome(job_, f.name, f.plan, f.id3v2);
        ++result.worked;
        observer_.fileOutcome(f.name, outcome);
        if (!outcome.reportLine.empty())
            observer_.line(outcome.reportLine);
        for (const std::string& detail : outcome.details)
            observer_.line(detail);
        // Comes before the stop check, so a file that ends the run can still count in the summary.
        if (outcome.counted)
            ++result.counted;
        // A stop returns before the progress moves: if the third file fails after two that
        // advanced it, the observer gets number 3 and advanced 2.
        if (outcome.next != Next::GoOn) {
            result.end = outcome.next;
            result.stop = outcome.stop;
            if (outcome.failedOpen)
                observer_.openFailed(result.worked, advanced_, f.path, *outcome.failedOpen);
            else if (outcome.stop == StopReason::NotRecorded)
                observer_.notRecorded(result.worked, advanced_, f.path);
            return false;
        }
        if (job_.advancesProgress)
            ++advanced_;
        observer_.fileDone(result.worked, advanced_);
        return true;
    }

private:
    const std::string& folder_;
    const std::vector<std::string>& names_;
    const Job& job_;
    RunObserver& observer_;
    std::unique_ptr<Applier> applier_;
    std::vector<FileInFlight> files_;
    int advanced_ = 0;
};

// Keeps the one outcome of a run of one file.
class OneOutcome : public RunObserver {
public:
    void line(std::string_view) override {}
    void fileDone(int, int) override {}
    void openFailed(int, int, const std::string&, tag::OpenMode) override {}
    void fileOutcome(std::string_view, const Outcome& given) override { outcome = given; }

    Outcome outcome;
};

} // namespace

RunResult run(const std::string& folder, const std::vector<std::string>& names, const Job& job,
              RunObserver& observer)
{
    for (const std::string_view line : kReportHeader)
        observer.line(line);

    Walk walk(folder, names, job, observer);
    if (files::walkOrdered(names.size(), walk) == files::Walked::Stopped) {
        walk.result.end = Next::StopWithSummary;
        walk.result.stop = StopReason::Asked;
    }
    const RunResult& result = walk.result;
    // Next::Stop alone leaves out the summary; a run stopped by the observer was just given
    // StopWithSummary and so gets one.
    if (result.end != Next::Stop) {
        observer.line("");
        observer.line(summaryLine(job.summary(), result.counted));
    }
    if (result.stop == StopReason::Asked)
        observer.line(stoppedLine(result.worked, static_cast<int>(names.size())));
    return result;
}

Outcome runFile(const std::string& path, const Job& job)
{
    const std::string_view name = files::fileNameOf(path);
    // Keeps the separator: with a name of 5 bytes, the 11-byte path music/a.mp3 gives the folder
    // music/.
    const std::string folder = path.substr(0, path.size() - name.size());
    const std::vector<std::string> names{std::string(name)};
    // Declared before the walk, which refers to it. It stays a default outcome if the file is
    // never reported.
    OneOutcome one;
    Walk walk(folder, names, job, one);
    files::walkOrdered(1, walk);
    return one.outcome;
}

} // namespace batch
