#include "batch/Run.h"

#include "batch/Stages.h"
#include "files/InFlight.h"
#include "files/Paths.h"
#include "journal/Undo.h"

#include <algorithm>
#include <memory>

namespace batch {

std::string summaryLine(std::string_view summary, int counted)
{
    std::string line(summary);
    line += std::to_string(counted);
    line += " files.";
    return line;
}

namespace {

void stopAsAsked(RunResult& result)
{
    result.end = Next::StopWithSummary;
    result.stop = StopReason::Asked;
}

// Shows one file's outcome; false when the run ends at it.
bool report(const Outcome& outcome, const std::string& path, std::string_view name, const Job& job,
            RunObserver& observer, RunResult& result, int& advanced)
{
    ++result.worked;
    observer.fileOutcome(name, outcome);
    if (!outcome.reportLine.empty())
        observer.line(outcome.reportLine);
    for (const std::string& detail : outcome.details)
        observer.line(detail);
    if (outcome.counted)
        ++result.counted;
    if (outcome.next != Next::GoOn) {
        result.end = outcome.next;
        result.stop = outcome.stop;
        if (outcome.failedOpen)
            observer.openFailed(result.worked, advanced, path, *outcome.failedOpen);
        else if (outcome.stop == StopReason::NotRecorded)
            observer.notRecorded(result.worked, advanced, path);
        return false;
    }
    if (job.advancesProgress)
        ++advanced;
    observer.fileDone(result.worked, advanced);
    return true;
}

void oneAfterAnother(const std::string& folder, const std::vector<std::string>& names, const Job& job,
                     RunObserver& observer, RunResult& result)
{
    int advanced = 0;
    for (const std::string& name : names) {
        if (observer.stopAsked()) {
            stopAsAsked(result);
            break;
        }
        const std::string path = files::pathInFolder(folder, name);
        if (!report(job.step(path, name), path, name, job, observer, result, advanced))
            break;
    }
}

void inFlight(const std::string& folder, const std::vector<std::string>& names, const Job& job,
              RunObserver& observer, RunResult& result, files::InFlight& pool)
{
    Stages& stages = *job.stages;
    const std::size_t window = pool.window();
    int advanced = 0;
    std::size_t at = 0;
    std::size_t asked = 0;
    while (at < names.size()) {
        const std::size_t count = std::min(window, names.size() - at);
        // Not moved once made: each holds its file open.
        std::vector<FileInFlight> files(count);
        for (std::size_t i = 0; i < count; ++i) {
            files[i].name = names[at + i];
            files[i].path = files::pathInFolder(folder, files[i].name);
        }
        pool.forEach(count, [&](std::size_t i) { stages.read(files[i]); });

        stages.beginWindow();
        std::size_t claimed = 0;
        bool stopped = false;
        while (claimed < count) {
            // A file that waited is claimed again in the next window; the
            // question is asked once for each file.
            if (at + claimed == asked) {
                ++asked;
                if (observer.stopAsked()) {
                    stopped = true;
                    break;
                }
            }
            const Claim claim = stages.claim(files[claimed]);
            if (claim == Claim::Wait && claimed > 0)
                break;
            ++claimed;
            if (claim == Claim::Last)
                break;
        }
        pool.forEach(claimed, [&](std::size_t i) { stages.apply(files[i]); });

        for (std::size_t i = 0; i < claimed; ++i) {
            if (!report(stages.finish(files[i]), files[i].path, files[i].name, job, observer, result, advanced))
                return;
        }
        if (stopped) {
            stopAsAsked(result);
            return;
        }
        at += claimed;
    }
}

} // namespace

RunResult run(const std::string& folder, const std::vector<std::string>& names, const Job& job,
              RunObserver& observer)
{
    for (const std::string_view line : kReportHeader)
        observer.line(line);

    RunResult result;
    const int width = files::inFlight();
    if (job.stages && width > 1 && names.size() > 1) {
        files::InFlight pool(std::min<int>(width, static_cast<int>(names.size())));
        inFlight(folder, names, job, observer, result, pool);
    } else {
        oneAfterAnother(folder, names, job, observer, result);
    }
    if (result.end != Next::Stop) {
        observer.line("");
        observer.line(summaryLine(job.summary, result.counted));
    }
    if (result.stop == StopReason::Asked)
        observer.line(journal::stoppedLine(result.worked, static_cast<int>(names.size())));
    return result;
}

} // namespace batch
