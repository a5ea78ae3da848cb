#include "batch/Run.h"

#include "files/Paths.h"

namespace batch {

std::string summaryLine(std::string_view summary, int counted)
{
    std::string line(summary);
    line += std::to_string(counted);
    line += " files.";
    return line;
}

RunResult run(const std::string& folder, const std::vector<std::string>& names, const Job& job,
              RunObserver& observer)
{
    for (const std::string_view line : kReportHeader)
        observer.line(line);

    RunResult result;
    int advanced = 0;
    for (const std::string& name : names) {
        const std::string path = files::pathInFolder(folder, name);
        const Outcome outcome = job.step(path, name);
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
            break;
        }
        if (job.advancesProgress)
            ++advanced;
        observer.fileDone(result.worked, advanced);
    }
    if (result.end != Next::Stop) {
        observer.line("");
        observer.line(summaryLine(job.summary, result.counted));
    }
    return result;
}

} // namespace batch
