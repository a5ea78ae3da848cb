#include "batch/MassTag.h"
#include "batch/NamesFromTags.h"
#include "batch/TagsFromNames.h"
#include "journal/Journal.h"
#include "batch/Undo.h"

#include "BatchFixture.h"
#include "FolderSnapshot.h"
#include "InFlightWidth.h"
#include "RefusingJournal.h"
#include "RunRecorder.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace batch;

// A process killed outright (fork) and the full disk as a file size limit
// (setrlimit): POSIX only, and so are the helpers of those tests.
#ifndef _WIN32
namespace {

enum class Kind { MassTag, TagsFromNames, NamesFromTags };

Job jobOf(Kind kind, journal::Writer* writer)
{
    switch (kind) {
    case Kind::MassTag: {
        MassTagSettings settings;
        settings.setArtist = true;
        settings.fields.artist = "Someone";
        return massTagJob(settings, writer);
    }
    case Kind::TagsFromNames: return tagsFromNamesJob({"-", false}, writer);
    case Kind::NamesFromTags: return namesFromTagsJob({"-", false}, writer);
    }
    return {};
}

// Five files, tagged and not, with names the runs all change.
std::vector<std::string> makeFolder(const TempDir& dir)
{
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Band - Song " + std::to_string(i) + ".mp3";
        const std::string tag =
            i % 2 ? RecordBuilder().title("T" + std::to_string(i)).artist("A").byte(125, 0).byte(126, 3).bytes() : "";
        writeBytes(dir.file(name), kAudio + tag);
        names.push_back(name);
    }
    return names;
}

} // namespace

// A run killed outright after k of its files leaves a journal that takes
// back every change it made.
TEST(JournalledRun, KilledAfterKFilesIsUndoneCompletely)
{
    for (const Kind kind : {Kind::MassTag, Kind::TagsFromNames, Kind::NamesFromTags}) {
        for (const int k : {0, 1, 3, 5}) {
            TempDir music;
            TempDir state;
            const std::vector<std::string> names = makeFolder(music);
            const FolderContents before = folderContents(music.path());

            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                auto writer = journal::Writer::begin(state.path().string(), music.path().string(), "Run");
                Job job = jobOf(kind, writer.get());
                // One file after another, so that the kill falls between two
                // files, as the next is planned; a kill with many in flight
                // is in inflight_test.
                const InFlightWidth oneAtATime(1);
                int done = 0;
                job.plan = [inner = job.plan, &done, k](const Found& found) {
                    if (done == k)
                        raise(SIGKILL);
                    ++done;
                    return inner(found);
                };
                RunRecorder quiet;
                run(music.path().string(), names, job, quiet);
                raise(SIGKILL);
            }
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status));

            // (Maps of whole files are compared without printing them.)
            if (k == 5) {
                EXPECT_FALSE(folderContents(music.path()) == before);
            }
            batch::undo(state.path().string(), music.path().string(), [](std::string_view) {});
            EXPECT_TRUE(folderContents(music.path()) == before) << static_cast<int>(kind) << " after " << k;
        }
    }
}

// A write that failed left the file as it was: its undo finds it so and
// touches nothing.
TEST(JournalledRun, AFailedWriteIsRecordedAndUndoneAsNothing)
{
    TempDir music;
    TempDir state;
    writeBytes(music.file("a.mp3"), kAudio);
    {
        auto writer = journal::Writer::begin(state.path().string(), music.path().string(), "Mass tag");
        // The journal itself is made before the limit.
        ASSERT_TRUE(writer->record(journal::RenameChange{"x.mp3", "x.mp3", {}}));
        const FileSizeLimit limit(kAudio.size() + 10);
        MassTagSettings settings;
        settings.setTitle = true;
        EXPECT_FALSE(massTagFile(music.file("a.mp3"), massTagPatch(settings), writer.get()).counted);
    }
    EXPECT_EQ(readBytes(music.file("a.mp3")), kAudio);
    std::vector<std::string> lines;
    const auto result = batch::undo(state.path().string(), music.path().string(),
                                      [&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(result.skipped, 1); // the made-up rename of a file that is not there
    EXPECT_EQ(readBytes(music.file("a.mp3")), kAudio);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "a.mp3  ==>  UNCHANGED, AS BEFORE."), lines.end());
}
#endif

// A change that cannot be recorded is not made.
TEST(JournalledRun, NoRecordNoChange)
{
    TempDir music;
    TempDir dir;
    writeBytes(music.file("a.mp3"), kAudio);
    if (!kJournalCanBeRefused)
        GTEST_SKIP() << kNoRefusedJournal;
    auto writer = refusingWriter(dir.path().string(), music.path().string(), "Mass tag");
    ASSERT_TRUE(writer);
    MassTagSettings settings;
    settings.setTitle = true;
    const Outcome outcome = massTagFile(music.file("a.mp3"), massTagPatch(settings), writer.get());
    EXPECT_EQ(outcome.reportLine, "a.mp3  ==>  *** FAILED ***!!");
    EXPECT_EQ(readBytes(music.file("a.mp3")), kAudio);
}
