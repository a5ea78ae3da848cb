/*
 * Drives the batch run with a scripted job whose plans come from a table, and checks the exact
 * sequence of observer calls along with the totals returned. A small set of real tagged files is
 * written to a temporary folder, the scripted plan answers for each by name, and a recorder turns
 * what the run reports into strings. Those strings are compared whole, so a missing, extra or
 * reordered call fails the test.
 */
#include "batch/Run.h"
#include "files/FileAccess.h"

#include "BatchFixture.h"
#include "InFlightWidth.h"
#include "RunRecorder.h"

#include <gtest/gtest.h>

#include <map>

using namespace batch;

namespace {

// A job that only reads and plans each file from a table by its name,
// recording the names it planned: the frame's own behaviour shows alone.
struct Scripted {
    // A name missing from the table is planned as Unchanged, which the run reports as ok and
    // counts.
    std::map<std::string, Status> answers;
    std::vector<std::string> seen;
    bool advances = true;
    Next stop = Next::Stop;

    // The plan captures this, so the Scripted object must outlive the job and every run that uses
    // it. The advances and stop fields are copied here, so set them before the call; answers is
    // looked up at planning time.
    Job job()
    {
        Job job;
        job.mode = tag::OpenMode::Update;
        job.plan = [this](const Found& found) {
            // Recorded before the answer is looked up, so a file that stops the run appears in
            // seen too.
            seen.emplace_back(found.name);
            const auto answer = answers.find(std::string(found.name));
            if (answer != answers.end() && answer->second == Status::Stopped)
                return stoppedPlan(found.read);
            FilePlan plan;
            plan.read = found.read;
            plan.status = answer != answers.end() ? answer->second : Status::Unchanged;
            return plan;
        };
        job.words.summary = "Applied tags to ";
        job.words.made = "  ==>  ok";
        job.advancesProgress = advances;
        job.stop = stop;
        return job;
    }
};

const std::vector<std::string> kHeader = {"line Status Report :", "line ----------------------", "line "};

// The path of a name in the folder, joined as the system joins it.
std::string joined(const std::string& folder, const std::string& name)
{
    return folder + files::pathDelimiter() + name;
}

std::vector<std::string> withHeader(std::vector<std::string> rest)
{
    std::vector<std::string> all = kHeader;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

} // namespace

// Three tagged files of a folder.
std::vector<std::string> abc(const TempDir& dir)
{
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
        writeBytes(dir.file(name), kAudio + RecordBuilder().title(name).bytes());
    return {"a.mp3", "b.mp3", "c.mp3"};
}

TEST(Run, EveryFileInOrderThenTheSummary)
{
    TempDir dir;
    Scripted script;
    // A failed file is worked and moves the progress on, but is not counted: three files with one
    // failure give worked 3 and counted 2.
    script.answers["b.mp3"] = Status::Failed;
    RunRecorder recorder;
    const RunResult result = run(dir.path().string(), abc(dir), script.job(), recorder);
    EXPECT_EQ(script.seen, (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
    EXPECT_EQ(recorder.calls, withHeader({"line a.mp3  ==>  ok", "done 1 1", "line b.mp3  ==>  *** FAILED ***!!",
                                          "done 2 2", "line c.mp3  ==>  ok", "done 3 3", "line ",
                                          "line Applied tags to 2 files."}));
    EXPECT_EQ(result.end, Next::GoOn);
    EXPECT_EQ(result.worked, 3);
    EXPECT_EQ(result.counted, 2);
}

TEST(Run, AnEmptyListStillHasHeaderAndSummary)
{
    Scripted script;
    script.advances = false;
    Job job = script.job();
    job.words.summary = "Renamed ";
    RunRecorder recorder;
    run("/", {}, job, recorder);
    EXPECT_EQ(recorder.calls, withHeader({"line ", "line Renamed 0 files."}));
}

// The two stops differ only in the summary; neither touches a later file,
// nor, one file at a time, reads one.
TEST(Run, StopsAtAFailedOpen)
{
    // With more files in flight, c.mp3 could be planned before the stop at b.mp3 is known, and the
    // size of seen would no longer be certain to be 2.
    const InFlightWidth oneAtATime(1);
    struct Case {
        Next stop;
        bool advances;
        std::vector<std::string> events;
    };
    TempDir dir;
    const std::vector<std::string> names = abc(dir);
    const std::string b = joined(dir.path().string(), "b.mp3");
    const Case cases[] = {
        {Next::Stop, true, withHeader({"line a.mp3  ==>  ok", "done 1 1", "open failed 2 1 " + b + " 2"})},
        {Next::StopWithSummary, true,
         withHeader({"line a.mp3  ==>  ok", "done 1 1", "open failed 2 1 " + b + " 2", "line ",
                     "line Applied tags to 1 files."})},
        {Next::Stop, false, withHeader({"line a.mp3  ==>  ok", "done 1 0", "open failed 2 0 " + b + " 2"})},
    };
    for (const Case& c : cases) {
        Scripted script;
        script.answers["b.mp3"] = Status::Stopped;
        script.advances = c.advances;
        script.stop = c.stop;
        RunRecorder recorder;
        const RunResult result = run(dir.path().string(), names, script.job(), recorder);
        EXPECT_EQ(recorder.calls, c.events);
        EXPECT_EQ(script.seen.size(), 2u);
        EXPECT_EQ(result.end, c.stop);
        // The file that stopped the run is included: a.mp3 and b.mp3 make 2, though the summary
        // counts only a.mp3.
        EXPECT_EQ(result.worked, 2);
    }
}
