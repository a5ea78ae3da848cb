// A preview and the run it previews, over the same folder, make the same
// plan for every file: the same count, the same stop, the same warnings.

#include "batch/Report.h"
#include "batch/Journalled.h"
#include "journal/Journal.h"
#include "batch/Undo.h"

#include "BatchFixture.h"
#include "RefusingJournal.h"
#include "RunRecorder.h"

#include <filesystem>
#include <map>

using namespace batch;

namespace {

const std::string kNulPadded = RecordBuilder().title("Sky").artist("Nova").genre(255).bytes();

// A folder as collections have them: tagged files (one with the fields
// the runs write, padded with NULs), untagged ones, two with the same tag
// and one whose name from its tag another file has; `blocked` is a folder
// named like an MP3 file, which no run can open, root or not.
std::vector<std::string> makeCollection(const TempDir& dir, bool withBlocked)
{
    tag::Record written;
    written.title = "Same";
    written.artist = "Nova";
    const tag::id3v1::Bytes blank = written.render();
    const std::vector<std::pair<std::string, std::string>> files = {
        {"01 Track.mp3", kAudio + RecordBuilder().title("Track").artist("Band").byte(125, 0).byte(126, 1).bytes()},
        {"Nova - Same.mp3", kAudio + std::string(blank.begin(), blank.end())},
        {"Nova - Sky.mp3", kAudio + kNulPadded},
        {"Two - A.mp3", kAudio + RecordBuilder().title("Twin").artist("Band").bytes()},
        {"Two - B.mp3", kAudio + RecordBuilder().title("Twin").artist("Band").bytes()},
        {"taken.mp3", kAudio + RecordBuilder().title("Other").artist("Someone").bytes()},
        {"untagged.mp3", kAudio},
        {"z last.mp3", kAudio + RecordBuilder().title("Last").artist("Band").bytes()},
    };
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) {
        writeBytes(dir.file(name), bytes);
        names.push_back(name);
    }
    // Not listed: the name "taken.mp3" gets from its tag.
    writeBytes(dir.file("Someone - Other.mp3"), "in the way");
    if (withBlocked) {
        std::filesystem::create_directory(dir.file("t blocked.mp3"));
        names.insert(names.end() - 2, "t blocked.mp3");
    }
    return names;
}

MassTagSettings artistNova()
{
    MassTagSettings settings;
    settings.setArtist = true;
    settings.fields.artist = "Nova";
    return settings;
}

const Action kActions[] = {
    {artistNova()},
    {TagsFromNamesSettings{"-", false}},
    {NamesFromTagsSettings{"-", false}},
};

} // namespace

TEST(PreviewAndRun, AgreeFileByFile)
{
    for (const Action& action : kActions) {
        for (const bool blocked : {false, true}) {
            SCOPED_TRACE(std::string(action.journalName()) + (blocked ? ", with a file that cannot be opened" : ""));
            TempDir music;
            TempDir state;
            const std::string folder = music.path().string();
            const std::vector<std::string> names = makeCollection(music, blocked);

            RunRecorder preview;
            const RunResult previewed = run(folder, names, action.preview(), preview);
            RunRecorder applied;
            const JournalledResult result = runJournalled(state.path().string(), folder, names, action, applied);
            ASSERT_FALSE(result.journal.failed()) << result.journal.reason;

            // The same files, the same plans, the same stop.
            ASSERT_EQ(preview.outcomes.size(), applied.outcomes.size());
            for (std::size_t i = 0; i < applied.outcomes.size(); ++i) {
                const auto& [name, did] = applied.outcomes[i];
                const Outcome& would = preview.outcomes[i].second;
                SCOPED_TRACE(name);
                EXPECT_EQ(preview.outcomes[i].first, name);
                EXPECT_TRUE(would.plan == did.plan);
                EXPECT_EQ(would.status, did.status);
                EXPECT_EQ(would.counted, did.counted);
                EXPECT_EQ(would.warnings, did.warnings);
                EXPECT_EQ(would.next, did.next);
            }
            EXPECT_EQ(previewed.end, result.run.end);
            EXPECT_EQ(previewed.worked, result.run.worked);
            EXPECT_EQ(previewed.counted, result.run.counted);
            if (blocked) {
                EXPECT_NE(result.run.end, Next::GoOn);
                EXPECT_EQ(applied.outcomes.back().first, "t blocked.mp3");
                EXPECT_EQ(applied.outcomes.back().second.status, Status::Stopped);
            } else {
                EXPECT_EQ(result.run.end, Next::GoOn);
            }
            // The summaries, where the stop rule leaves one, give one number.
            const auto numberOf = [](const std::vector<std::string>& lines) {
                const std::string& last = lines.back();
                if (last.find(kArrow) != std::string::npos)
                    return std::string("(none)");
                const std::size_t digit = last.find_first_of("0123456789");
                return digit == std::string::npos ? std::string("(none)") : last.substr(digit);
            };
            EXPECT_EQ(numberOf(preview.lines), numberOf(applied.lines));
        }
    }
}

// The collisions of a rename run, in the preview and in the run: the two
// files with one tag give one name, and "taken.mp3" meets a file that was
// there; neither stops the run.
TEST(PreviewAndRun, RenameCollisionsFailTheFileNotTheRun)
{
    TempDir music;
    TempDir state;
    const std::string folder = music.path().string();
    const std::vector<std::string> names = makeCollection(music, false);
    const Action action{NamesFromTagsSettings{"-", false}};
    RunRecorder preview;
    run(folder, names, action.preview(), preview);
    RunRecorder applied;
    runJournalled(state.path().string(), folder, names, action, applied);
    for (const RunRecorder* seen : {&preview, &applied}) {
        std::vector<std::string> taken;
        for (const auto& [name, outcome] : seen->outcomes) {
            if (outcome.plan.warns(Loss::NameTaken)) {
                taken.push_back(name);
                EXPECT_EQ(outcome.status, Status::Failed);
                EXPECT_EQ(outcome.next, Next::GoOn);
            }
        }
        EXPECT_EQ(taken, (std::vector<std::string>{"Two - B.mp3", "taken.mp3"}));
    }
    EXPECT_EQ(applied.lines.back(), "Renamed 5 files.");
    EXPECT_EQ(preview.lines.back(), "Would rename 5 files.");
    EXPECT_EQ(readBytes(music.file("Someone - Other.mp3")), "in the way");
}

// Titles holding characters Windows keeps for itself, and an artist that
// makes a device name: on Windows the preview refuses each, saying why, as
// the run does without trying the rename; on Linux they are names like any
// other, and preview and run rename every file.
TEST(PreviewAndRun, NamesWindowsRefusesAgree)
{
    TempDir music;
    TempDir state;
    const std::string folder = music.path().string();
    const struct {
        std::string name;
        const char* artist;
        const char* title;
        std::string newName;
        std::string why; // on Windows
    } files[] = {
        {"a.mp3", "Band", "Why?", "Band - Why?.mp3", "a \"?\""},
        {"b.mp3", "Band", "Star*", "Band - Star*.mp3", "a \"*\""},
        {"c.mp3", "Band", "Quote\"", "Band - Quote\".mp3", "a \"\"\""},
        {"d.mp3", "Band", "<Less", "Band - <Less.mp3", "a \"<\""},
        {"e.mp3", "Band", "More>", "Band - More>.mp3", "a \">\""},
        {"f.mp3", "Band", "Pipe|", "Band - Pipe|.mp3", "a \"|\""},
        {"g.mp3", "Con.", "Air", "Con. - Air.mp3", "the device name \"Con\""},
        {"h.mp3", "Band", "Plain", "Band - Plain.mp3", ""},
    };
#ifdef _WIN32
    const bool windows = true;
#else
    const bool windows = false;
#endif
    std::vector<std::string> names;
    for (const auto& file : files) {
        writeBytes(music.file(file.name), kAudio + RecordBuilder().title(file.title).artist(file.artist).bytes());
        names.push_back(file.name);
    }
    const Action action{NamesFromTagsSettings{"-", false}};
    RunRecorder preview;
    const RunResult previewed = run(folder, names, action.preview(), preview);
    RunRecorder applied;
    const JournalledResult result = runJournalled(state.path().string(), folder, names, action, applied);
    ASSERT_FALSE(result.journal.failed()) << result.journal.reason;
    ASSERT_EQ(preview.outcomes.size(), std::size(files));
    ASSERT_EQ(applied.outcomes.size(), std::size(files));
    EXPECT_EQ(previewed.counted, result.run.counted);
    for (std::size_t i = 0; i < std::size(files); ++i) {
        const auto& file = files[i];
        SCOPED_TRACE(file.newName);
        const Outcome& would = preview.outcomes[i].second;
        const Outcome& did = applied.outcomes[i].second;
        EXPECT_TRUE(would.plan == did.plan);
        EXPECT_EQ(would.warnings, did.warnings);
        const bool refused = windows && !file.why.empty();
        if (refused) {
            EXPECT_EQ(would.reportLine, file.name + std::string(kArrow) + file.newName
                                            + "  [! cannot be a name on Windows (" + file.why
                                            + "): this file is not renamed]");
            EXPECT_EQ(did.reportLine, file.name + std::string(kFailed));
            EXPECT_EQ(did.status, Status::Failed);
            // The tag's fault, not the system's: no errno to show.
            EXPECT_EQ(did.error, 0);
            EXPECT_EQ(failureReason(did), "\"" + file.newName + "\" cannot be a file name on Windows (" + file.why
                                              + "): this file was not renamed.");
            EXPECT_EQ(readBytes(music.file(file.name)).substr(0, kAudio.size()), kAudio);
        } else {
            EXPECT_EQ(would.reportLine, file.name + std::string(kArrow) + file.newName);
            EXPECT_EQ(did.reportLine, file.name + std::string(kArrow) + file.newName);
            EXPECT_EQ(did.status, Status::Done);
            EXPECT_EQ(readBytes(music.file(file.newName)).substr(0, kAudio.size()), kAudio);
        }
    }
    EXPECT_EQ(preview.lines.back(), windows ? "Would rename 1 files." : "Would rename 8 files.");
    EXPECT_EQ(applied.lines.back(), windows ? "Renamed 1 files." : "Renamed 8 files.");
}

// Preview, run and undo of one tags-from-names run count alike where the
// run changes bytes; a file that holds the result already is counted by
// preview and run, and has nothing to undo.
TEST(PreviewAndRun, TagsFromNamesCountsAlike)
{
    TempDir music;
    TempDir state;
    const std::string folder = music.path().string();
    const std::vector<std::string> names = makeCollection(music, false);
    const Action action{TagsFromNamesSettings{"-", false}};
    RunRecorder preview;
    run(folder, names, action.preview(), preview);
    RunRecorder applied;
    runJournalled(state.path().string(), folder, names, action, applied);
    EXPECT_EQ(preview.lines.back(), "Would change 8 files.");
    EXPECT_EQ(applied.lines.back(), "Applied tags to 8 files.");
    const auto undone = batch::undo(state.path().string(), folder, [](std::string_view) {});
    // "Nova - Same.mp3" held its fields, blank-padded, already.
    EXPECT_EQ(undone.done, 7);
}

// Where no journal can be kept, nothing is run and nothing changes.
TEST(RunJournalled, NoJournalNoRun)
{
    for (const Action& action : kActions) {
        SCOPED_TRACE(action.journalName());
        TempDir music;
        TempDir dir;
        const std::string folder = music.path().string();
        const std::vector<std::string> names = makeCollection(music, false);
        const std::string before = readBytes(music.file("01 Track.mp3"));
        writeBytes(dir.file("not a folder"), "");
        RunRecorder seen;
        const JournalledResult result = runJournalled(dir.file("not a folder"), folder, names, action, seen);
        EXPECT_TRUE(result.journal.failed());
        EXPECT_TRUE(result.journal.folder.starts_with(dir.file("not a folder"))) << result.journal.folder;
        EXPECT_TRUE(seen.lines.empty());
        EXPECT_EQ(readBytes(music.file("01 Track.mp3")), before);
    }
}

// A journalled run goes by the name of its action, and undo takes it back.
TEST(RunJournalled, TheJournalNamesTheAction)
{
    for (const Action& action : kActions) {
        SCOPED_TRACE(action.journalName());
        TempDir music;
        TempDir state;
        const std::string folder = music.path().string();
        const std::vector<std::string> names = makeCollection(music, false);
        const std::string before = readBytes(music.file("01 Track.mp3"));
        RunRecorder seen;
        ASSERT_FALSE(runJournalled(state.path().string(), folder, names, action, seen).journal.failed());
        const auto journals = journal::list(state.path().string(), folder);
        ASSERT_EQ(journals.size(), 1u);
        EXPECT_EQ(journal::read(journals.front())->what, action.journalName());
        batch::undo(state.path().string(), folder, [](std::string_view) {});
        EXPECT_EQ(readBytes(music.file("01 Track.mp3")), before);
    }
}

// A change the journal refuses (its disk full, say) is not made, and the
// run stops there: the file's line says it failed, the observer is told
// why, and no later file is touched.
TEST(RunJournalled, ARefusedRecordStopsTheRun)
{
    if (!kJournalCanBeRefused)
        GTEST_SKIP() << kNoRefusedJournal;
    for (const Action& action : kActions) {
        SCOPED_TRACE(action.journalName());
        TempDir music;
        TempDir dir;
        const std::string folder = music.path().string();
        const std::vector<std::string> names = makeCollection(music, false);
        std::map<std::string, std::string> before;
        for (const std::string& name : names)
            before[name] = readBytes(music.file(name));
        const auto writer = refusingWriter(dir.path().string(), folder, action.journalName());
        ASSERT_TRUE(writer);
        RunRecorder seen;
        const RunResult result = run(folder, names, action.job(writer.get()), seen);
        EXPECT_EQ(result.stop, StopReason::NotRecorded);
        EXPECT_EQ(result.end, Next::StopWithSummary);
        ASSERT_EQ(seen.notRecordedPaths.size(), 1u);
        const auto& [name, outcome] = seen.outcomes.back();
        EXPECT_EQ(seen.notRecordedPaths.front(), music.file(name));
        EXPECT_EQ(outcome.status, Status::Stopped);
        EXPECT_TRUE(outcome.reportLine.ends_with(kFailed)) << outcome.reportLine;
        EXPECT_EQ(seen.lines.back().back(), '.') << "the summary is written";
        for (const std::string& listed : names)
            EXPECT_EQ(readBytes(music.file(listed)), before[listed]) << listed;
    }
}
