// A run, an undo and a redo stopped by the user part way: the files taken
// on before are finished and reported, none after them is touched, and the
// journal holds exactly what was changed, so undo gives back the folder as
// it was.

#include "batch/Journalled.h"
#include "batch/Undo.h"

#include "BatchFixture.h"
#include "FolderSnapshot.h"
#include "InFlightWidth.h"
#include "RunRecorder.h"

using namespace batch;

namespace {

// Says stop at the (k+1)th question, as a user pressing Escape or ^C
// while the run is at that file would.
class StopAfter : public RunRecorder, public batch::UndoObserver {
public:
    explicit StopAfter(int k)
        : k_(k)
    {
    }
    // An undo's lines are kept as a run's are.
    void line(std::string_view text) override { RunRecorder::line(text); }
    bool stopAsked() override { return asked_++ >= k_; }

private:
    int k_;
    int asked_ = 0;
};

std::vector<std::string> fortyFiles(const TempDir& dir)
{
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "Band - Song " + std::to_string(100 + i) + ".mp3";
        writeBytes(dir.file(name), i % 3 == 0 ? kAudio : kAudio + RecordBuilder().artist("Act").title("Tune").bytes());
        names.push_back(name);
    }
    return names;
}

Action massTag()
{
    MassTagSettings settings;
    settings.setArtist = true;
    settings.fields.artist = "Someone";
    return {settings};
}

Action rename() { return {NamesFromTagsSettings{"-", false}}; }

} // namespace

TEST(Stop, ARunStopsWhereAskedAndUndoGivesBackExactlyWhatItChanged)
{
    for (const int width : {1, 32}) {
        for (const Action& action : {massTag(), rename()}) {
            for (const int k : {0, 7, 39}) {
                SCOPED_TRACE(std::to_string(width) + " in flight, " + std::string(action.journalName())
                             + ", stopped before file " + std::to_string(k + 1));
                const InFlightWidth inFlight(width);
                TempDir music;
                TempDir state;
                const std::vector<std::string> names = fortyFiles(music);
                const FolderContents before = folderContents(music.path());

                StopAfter stop(k);
                const JournalledResult done =
                    runJournalled(state.path().string(), music.path().string(), names, action, stop);
                ASSERT_TRUE(done.started);
                EXPECT_EQ(done.run.stop, StopReason::Asked);
                EXPECT_EQ(done.run.end, Next::StopWithSummary);
                EXPECT_EQ(done.run.worked, k);
                ASSERT_GE(stop.lines.size(), 2u);
                EXPECT_EQ(stop.lines.back(), "Stopped after " + std::to_string(k) + " of 40 files.");
                EXPECT_TRUE(stop.lines[stop.lines.size() - 2].ends_with(" " + std::to_string(done.run.counted) + " files."));

                // The files after the stop are as they were, byte for byte.
                const FolderContents after = folderContents(music.path());
                for (std::size_t i = static_cast<std::size_t>(k); i < names.size(); ++i) {
                    ASSERT_TRUE(after.count(names[i])) << names[i];
                    EXPECT_EQ(after.at(names[i]), before.at(names[i])) << names[i];
                }
                const batch::UndoResult undone =
                    batch::undo(state.path().string(), music.path().string(), [](std::string_view) {});
                EXPECT_EQ(undone.skipped, 0);
                EXPECT_TRUE(folderContents(music.path()) == before);
            }
        }
    }
}

// An undo stopped part way restores the changes it took on and leaves the
// rest in force; the next undo takes back the rest, and the folder is as
// it was. A redo stops the same way.
TEST(Stop, AnUndoOrRedoStopsWhereAskedAndTheNextGoesOn)
{
    for (const int width : {1, 32}) {
        SCOPED_TRACE(std::to_string(width) + " in flight");
        const InFlightWidth inFlight(width);
        TempDir music;
        TempDir state;
        const std::vector<std::string> names = fortyFiles(music);
        const FolderContents before = folderContents(music.path());
        StopAfter never(1000);
        ASSERT_TRUE(runJournalled(state.path().string(), music.path().string(), names, massTag(), never).started);
        const FolderContents changed = folderContents(music.path());

        StopAfter stop(10);
        const batch::UndoResult part = batch::undo(state.path().string(), music.path().string(), stop);
        EXPECT_TRUE(part.stopped);
        EXPECT_FALSE(part.complete());
        EXPECT_EQ(stop.lines.back(), "Stopped after 10 of 40 files.");
        // Undo goes from the last file back.
        const FolderContents half = folderContents(music.path());
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(half.at(names[i]), (i >= 30 ? before : changed).at(names[i])) << names[i];

        const batch::UndoResult rest =
            batch::undo(state.path().string(), music.path().string(), [](std::string_view) {});
        EXPECT_TRUE(rest.complete());
        EXPECT_TRUE(folderContents(music.path()) == before);

        StopAfter again(4);
        const batch::UndoResult redone = batch::redo(state.path().string(), music.path().string(), again);
        EXPECT_TRUE(redone.stopped);
        EXPECT_EQ(again.lines.back(), "Stopped after 4 of 40 files.");
        const FolderContents partly = folderContents(music.path());
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(partly.at(names[i]), (i < 4 ? changed : before).at(names[i])) << names[i];
    }
}
