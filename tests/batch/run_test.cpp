#include "batch/Run.h"
#include "files/FileAccess.h"

#include "RunRecorder.h"

#include <gtest/gtest.h>

#include <map>

using namespace batch;

namespace {

// A step that answers per name from a table and records the paths it saw.
struct Scripted {
    std::map<std::string, Outcome> answers;
    std::vector<std::string> seen;

    Step step()
    {
        return [this](const std::string& path, std::string_view name) {
            seen.push_back(path);
            const auto found = answers.find(std::string(name));
            if (found != answers.end())
                return found->second;
            return Outcome{Next::GoOn, std::nullopt, std::string(name) + "  ==>  ok", true, {}};
        };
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

TEST(Run, EveryFileInOrderThenTheSummary)
{
    Scripted script;
    script.answers["b.mp3"] = {Next::GoOn, std::nullopt, "b.mp3  ==>  *** FAILED ***!!", false, {}};
    RunRecorder recorder;
    const RunResult result = run("/music/", {"a.mp3", "b.mp3", "c.mp3"}, {script.step(), true, "Applied tags to ", false},
                                 recorder);
    EXPECT_EQ(script.seen, (std::vector<std::string>{joined("/music", "a.mp3"), joined("/music", "b.mp3"),
                                                      joined("/music", "c.mp3")}));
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
    RunRecorder recorder;
    run("/", {}, {script.step(), false, "Renamed ", true}, recorder);
    EXPECT_EQ(recorder.calls, withHeader({"line ", "line Renamed 0 files."}));
}

// The two stops differ only in the summary; neither touches a later file.
TEST(Run, StopsAtAFailedOpen)
{
    struct Case {
        Next stop;
        bool advances;
        std::vector<std::string> events;
    };
    const std::string b = joined("/m", "b.mp3");
    const Case cases[] = {
        {Next::Stop, true, withHeader({"line a.mp3  ==>  ok", "done 1 1", "open failed 2 1 " + b + " 2"})},
        {Next::StopWithSummary, true,
         withHeader({"line a.mp3  ==>  ok", "done 1 1", "open failed 2 1 " + b + " 2", "line ",
                     "line Applied tags to 1 files."})},
        {Next::Stop, false, withHeader({"line a.mp3  ==>  ok", "done 1 0", "open failed 2 0 " + b + " 2"})},
    };
    for (const Case& c : cases) {
        Scripted script;
        script.answers["b.mp3"] = {c.stop, tag::OpenMode::Update, {}, false, {}};
        RunRecorder recorder;
        const RunResult result =
            run("/m", {"a.mp3", "b.mp3", "c.mp3"}, {script.step(), c.advances, "Applied tags to ", false}, recorder);
        EXPECT_EQ(recorder.calls, c.events);
        EXPECT_EQ(script.seen.size(), 2u);
        EXPECT_EQ(result.end, c.stop);
        EXPECT_EQ(result.worked, 2);
    }
}
