// A run right after the check before it carries out the check's plans
// instead of reading every file again; what it writes and reports must not
// differ from a run that plans anew, and a file changed between the two is
// refused, not written over.

#include "batch/Journalled.h"
#include "batch/Losses.h"

#include "BatchFixture.h"
#include "FolderSnapshot.h"
#include "Id3v2Files.h"
#include "InFlightWidth.h"
#include "RunRecorder.h"

#include <filesystem>

using namespace batch;

namespace {

std::string tagged(const std::string& artist, const std::string& title)
{
    return kAudio + RecordBuilder().artist(artist).title(title).byte(125, 0).byte(126, 3).bytes();
}

// Six files: tagged, untagged, one with an ID3v2 tag to fill from, and
// two names of one file (a link).
std::vector<std::string> folderOf(const TempDir& dir)
{
    writeBytes(dir.file("a.mp3"), tagged("A", "One"));
    writeBytes(dir.file("b.mp3"), kAudio);
    writeBytes(dir.file("c.mp3"), id3v24({{"TPE1", "From v2"}}) + tagged("C", "Three"));
    writeBytes(dir.file("d.mp3"), tagged("D", "Four"));
    std::filesystem::create_hard_link(dir.path() / "d.mp3", dir.path() / "e.mp3");
    writeBytes(dir.file("f.mp3"), tagged("F", "Six"));
    return {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3", "f.mp3"};
}

struct Ran {
    std::vector<std::string> lines;
    FolderContents after;
};

Ran runOf(const Action& action, bool withPlans, int width)
{
    const InFlightWidth inFlight(width);
    TempDir music;
    TempDir state;
    const std::vector<std::string> names = folderOf(music);
    std::shared_ptr<const std::vector<FilePlan>> plans;
    if (withPlans) {
        const Losses losses = findLosses(music.path().string(), names, action);
        EXPECT_TRUE(losses.plans);
        plans = losses.plans;
    }
    RunRecorder recorder({.outcomes = true, .pathsAsNames = true});
    runJournalled(state.path().string(), music.path().string(), names, action, recorder, JournalNeed::Required,
                  plans);
    return {recorder.calls, folderContents(music.path())};
}

} // namespace

TEST(PlanOnce, TheChecksPlansWriteAndReportWhatPlanningAnewDoes)
{
    MassTagSettings emptyArtist; // an empty artist ticked: the check reads every file
    emptyArtist.setArtist = true;
    const Action actions[] = {{emptyArtist}, {TagsFromNamesSettings{"-", false}}, {FromId3v2Settings{}}};
    for (const Action& action : actions) {
        for (const int width : {1, 32}) {
            SCOPED_TRACE(std::string(action.journalName()) + ", " + std::to_string(width) + " in flight");
            const Ran anew = runOf(action, false, width);
            const Ran planned = runOf(action, true, width);
            EXPECT_EQ(planned.lines, anew.lines);
            EXPECT_TRUE(planned.after == anew.after); // whole files: not printed
        }
    }
}

TEST(PlanOnce, AFileChangedSinceTheCheckIsRefusedNotWrittenOver)
{
    TempDir music;
    TempDir state;
    const std::vector<std::string> names = folderOf(music);
    MassTagSettings settings;
    settings.setArtist = true;
    const Action action{settings};
    const Losses losses = findLosses(music.path().string(), names, action);
    // Another program writes a tag between the check and the run.
    const std::string theirs = tagged("Theirs", "Own");
    writeBytes(music.file("f.mp3"), theirs);
    RunRecorder recorder;
    runJournalled(state.path().string(), music.path().string(), names, action, recorder, JournalNeed::Required,
                  losses.plans);
    EXPECT_EQ(readBytes(music.file("f.mp3")), theirs);
    EXPECT_NE(std::find(recorder.lines.begin(), recorder.lines.end(), "f.mp3  ==>  *** FAILED ***!!"),
              recorder.lines.end())
        << ::testing::PrintToString(recorder.lines);
}
