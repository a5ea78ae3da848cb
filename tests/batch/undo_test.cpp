#include "batch/Undo.h"

#include "journal/Journal.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace journal;
using namespace batch;

namespace {

const std::string kAudio = std::string(3000, '\xAA');
const std::string kOldTag = "TAG" + std::string(124, 'o') + '\x11';
const std::string kNewTag = "TAG" + std::string(124, 'n') + '\x22';

// A music folder and a state folder, and changes made the way the program
// makes them: recorded first, then done.
class UndoTest : public ::testing::Test {
protected:
    TempDir music;
    TempDir stateDir;
    std::string state = stateDir.path().string();
    std::string folder = music.path().string();
    std::vector<std::string> lines;

    LineSink sink()
    {
        lines.clear();
        return [this](std::string_view line) { lines.emplace_back(line); };
    }

    std::string bytes(const std::string& name) { return readBytes(music.file(name)); }

    static FileEnd endOf(const std::string& content)
    {
        const std::size_t tail = std::min<std::size_t>(content.size(), 128);
        return {static_cast<std::int64_t>(content.size()), content.substr(content.size() - tail)};
    }

    // Writes `after` over the file, recorded in `writer` first.
    void changeTag(Writer& writer, const std::string& name, const std::string& after)
    {
        const std::string before = bytes(name);
        ASSERT_TRUE(writer.record(TagChange{name, endOf(before), endOf(after)}));
        writeBytes(music.file(name), after);
    }

    void rename(Writer& writer, const std::string& from, const std::string& to)
    {
        ASSERT_TRUE(writer.record(RenameChange{from, to, endOf(bytes(from)).tail}));
        std::filesystem::rename(music.file(from), music.file(to));
    }

    std::vector<std::string> body() const
    {
        // Without the header, the "Undoing :" line and the blank after it.
        return {lines.begin() + 5, lines.end()};
    }
};

} // namespace

TEST_F(UndoTest, EachKindOfChangeComesBackExactlyAndGoesAgain)
{
    writeBytes(music.file("tagged.mp3"), kAudio + kOldTag);
    writeBytes(music.file("bare.mp3"), kAudio);
    writeBytes(music.file("short.mp3"), "ab");
    writeBytes(music.file("old.mp3"), kAudio + kOldTag);
    {
        auto writer = Writer::begin(state, folder, "Mass tag");
        changeTag(*writer, "tagged.mp3", kAudio + kNewTag);
        changeTag(*writer, "bare.mp3", kAudio + kNewTag);
        changeTag(*writer, "short.mp3", "ab" + kNewTag);
        rename(*writer, "old.mp3", "new.mp3");
    }

    const UndoResult back = undo(state, folder, sink());
    EXPECT_TRUE(back.found);
    EXPECT_EQ(back.done, 4);
    EXPECT_TRUE(back.renamed);
    EXPECT_EQ(bytes("tagged.mp3"), kAudio + kOldTag);
    EXPECT_EQ(bytes("bare.mp3"), kAudio);
    EXPECT_EQ(bytes("short.mp3"), "ab");
    EXPECT_EQ(bytes("old.mp3"), kAudio + kOldTag);
    EXPECT_FALSE(std::filesystem::exists(music.file("new.mp3")));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Status Report :");
    EXPECT_TRUE(lines[3].starts_with("Undoing : Mass tag, ")) << lines[3];
    EXPECT_EQ(body(), (std::vector<std::string>{"new.mp3  ==>  old.mp3", "short.mp3  ==>  TAG RESTORED.",
                                                "bare.mp3  ==>  TAG RESTORED.", "tagged.mp3  ==>  TAG RESTORED.", "",
                                                "Restored 4 files."}));

    const UndoResult again = redo(state, folder, sink());
    EXPECT_EQ(again.done, 4);
    EXPECT_EQ(bytes("tagged.mp3"), kAudio + kNewTag);
    EXPECT_EQ(bytes("bare.mp3"), kAudio + kNewTag);
    EXPECT_EQ(bytes("short.mp3"), "ab" + kNewTag);
    EXPECT_EQ(bytes("new.mp3"), kAudio + kOldTag);
    EXPECT_FALSE(std::filesystem::exists(music.file("old.mp3")));
}

// A file changed after the run, or a name taken since, is left alone.
TEST_F(UndoTest, WhatChangedSinceIsLeftAlone)
{
    writeBytes(music.file("a.mp3"), kAudio + kOldTag);
    writeBytes(music.file("b.mp3"), kAudio + kOldTag);
    writeBytes(music.file("c.mp3"), kAudio);
    {
        auto writer = Writer::begin(state, folder, "Tags from names");
        changeTag(*writer, "a.mp3", kAudio + kNewTag);
        changeTag(*writer, "b.mp3", kAudio + kNewTag);
        rename(*writer, "c.mp3", "d.mp3");
    }
    const std::string edited = kAudio + "TAG" + std::string(124, 'e') + '\x33';
    writeBytes(music.file("b.mp3"), edited);
    writeBytes(music.file("c.mp3"), "another file");

    const UndoResult back = undo(state, folder, sink());
    EXPECT_EQ(back.done, 1);
    EXPECT_EQ(back.skipped, 2);
    EXPECT_EQ(bytes("a.mp3"), kAudio + kOldTag);
    EXPECT_EQ(bytes("b.mp3"), edited);
    EXPECT_EQ(bytes("c.mp3"), "another file");
    EXPECT_EQ(bytes("d.mp3"), kAudio);
    EXPECT_EQ(body(), (std::vector<std::string>{"d.mp3  ==>  *** c.mp3 IS IN THE WAY, LEFT ALONE ***",
                                                "b.mp3  ==>  *** CHANGED SINCE, LEFT ALONE ***",
                                                "a.mp3  ==>  TAG RESTORED.", "", "Restored 1 files."}));
}

// A rename the run could not make (the name was taken) stays on record: its
// undo finds the file where it was and leaves the other file alone.
TEST_F(UndoTest, ARenameThatFailedIsAsBefore)
{
    writeBytes(music.file("a.mp3"), kAudio + kOldTag);
    writeBytes(music.file("b.mp3"), "another file");
    {
        auto writer = Writer::begin(state, folder, "File names from tags");
        ASSERT_TRUE(writer->record(RenameChange{"a.mp3", "b.mp3", endOf(bytes("a.mp3")).tail}));
    }
    const UndoResult back = undo(state, folder, sink());
    EXPECT_EQ(back.skipped, 0);
    EXPECT_FALSE(back.renamed);
    EXPECT_EQ(body()[0], "a.mp3  ==>  UNCHANGED, AS BEFORE.");
    EXPECT_EQ(bytes("a.mp3"), kAudio + kOldTag);
    EXPECT_EQ(bytes("b.mp3"), "another file");
}

// Undo walks back through the folder's changes one at a time; redo walks
// forward again; a new change ends what could be redone.
TEST_F(UndoTest, RepeatedUndoAndRedo)
{
    writeBytes(music.file("a.mp3"), kAudio);
    const std::string steps[] = {kAudio + kOldTag, kAudio + kNewTag, kAudio + kOldTag + kNewTag};
    for (const std::string& next : {steps[0], steps[1]}) {
        auto writer = Writer::begin(state, folder, "Editor");
        changeTag(*writer, "a.mp3", next);
    }
    undo(state, folder, sink());
    EXPECT_EQ(bytes("a.mp3"), steps[0]);
    undo(state, folder, sink());
    EXPECT_EQ(bytes("a.mp3"), kAudio);
    EXPECT_FALSE(undo(state, folder, sink()).found);
    EXPECT_EQ(lines.back(), "Nothing to undo in this folder.");
    redo(state, folder, sink());
    EXPECT_EQ(bytes("a.mp3"), steps[0]);

    {
        auto writer = Writer::begin(state, folder, "Editor");
        changeTag(*writer, "a.mp3", steps[2]);
    }
    EXPECT_FALSE(redo(state, folder, sink()).found);
    undo(state, folder, sink());
    EXPECT_EQ(bytes("a.mp3"), steps[0]);
    undo(state, folder, sink());
    EXPECT_EQ(bytes("a.mp3"), kAudio);
}

// An undo killed half way is simply started again: files it restored are
// recognised, the rest restored.
TEST_F(UndoTest, AnUndoCutShortIsFinishedByTheNext)
{
    writeBytes(music.file("a.mp3"), kAudio);
    writeBytes(music.file("b.mp3"), kAudio);
    {
        auto writer = Writer::begin(state, folder, "Mass tag");
        changeTag(*writer, "a.mp3", kAudio + kNewTag);
        changeTag(*writer, "b.mp3", kAudio + kNewTag);
    }
    // As far as the first undo got: b restored, the journal not yet marked.
    writeBytes(music.file("b.mp3"), kAudio);
    const UndoResult back = undo(state, folder, sink());
    EXPECT_EQ(back.done, 2);
    EXPECT_EQ(back.skipped, 0);
    EXPECT_EQ(bytes("a.mp3"), kAudio);
    EXPECT_EQ(bytes("b.mp3"), kAudio);
    EXPECT_EQ(body()[0], "b.mp3  ==>  UNCHANGED, AS BEFORE.");
}

// Two files with the same tag: the run renames the first and finds the name
// taken for the second, which it records as not made. Undo takes back the
// rename that was made, says nothing of the other, and leaves every other
// file alone: also when the file that failed was deleted since.
TEST_F(UndoTest, ARenameNotMadeIsNotTakenBack)
{
    for (const bool deleted : {false, true}) {
        TempDir otherMusic;
        TempDir otherState;
        const std::string dir = otherMusic.path().string();
        const auto file = [&](const std::string& name) { return otherMusic.file(name); };
        writeBytes(file("a.mp3"), kAudio + kOldTag);
        writeBytes(file("b.mp3"), "b" + kAudio + kOldTag);
        {
            auto writer = Writer::begin(otherState.path().string(), dir, "File names from tags");
            ASSERT_TRUE(writer->record(RenameChange{"a.mp3", "Nova.mp3", kOldTag}));
            std::filesystem::rename(file("a.mp3"), file("Nova.mp3"));
            ASSERT_TRUE(writer->record(RenameChange{"b.mp3", "Nova.mp3", kOldTag}));
            ASSERT_TRUE(writer->recordNotMade());
        }
        if (deleted)
            std::filesystem::remove(file("b.mp3"));
        const UndoResult back = undo(otherState.path().string(), dir, sink());
        EXPECT_TRUE(back.complete()) << deleted;
        EXPECT_EQ(back.done, 1);
        EXPECT_EQ(body(), (std::vector<std::string>{"Nova.mp3  ==>  a.mp3", "", "Restored 1 files."}));
        EXPECT_EQ(readBytes(file("a.mp3")), kAudio + kOldTag);
        EXPECT_FALSE(std::filesystem::exists(file("Nova.mp3")));
        EXPECT_EQ(std::filesystem::exists(file("b.mp3")), !deleted);
        if (!deleted) {
            EXPECT_EQ(readBytes(file("b.mp3")), "b" + kAudio + kOldTag);
        }

        const UndoResult again = redo(otherState.path().string(), dir, sink());
        EXPECT_TRUE(again.complete());
        EXPECT_EQ(body(), (std::vector<std::string>{"a.mp3  ==>  Nova.mp3", "", "Redone 1 files."}));
        EXPECT_EQ(readBytes(file("Nova.mp3")), kAudio + kOldTag);
    }
}

// A rename whose record lost the note that it was not made (the program
// killed between) is still told from the file that had the name: by its
// identity, when both end alike.
TEST_F(UndoTest, ARenameTellsItsFileByIdentity)
{
    writeBytes(music.file("a.mp3"), kAudio + kOldTag);
    writeBytes(music.file("Nova.mp3"), "other" + kAudio + kOldTag);
    {
        auto writer = Writer::begin(state, folder, "Rename");
        ASSERT_TRUE(writer->record(RenameChange{"a.mp3", "Nova.mp3", {}}));
    }
    std::filesystem::remove(music.file("a.mp3"));
    const UndoResult back = undo(state, folder, sink());
    EXPECT_FALSE(back.renamed);
    EXPECT_EQ(bytes("Nova.mp3"), "other" + kAudio + kOldTag);
    EXPECT_FALSE(std::filesystem::exists(music.file("a.mp3")));
    EXPECT_EQ(body()[0], "Nova.mp3  ==>  *** CHANGED SINCE, LEFT ALONE ***");
}

// An undo that could not restore a file takes back only what it restored:
// the rest stays for the next undo, and both undo and redo say it was
// partial. Here the file is a folder for the first undo (the system refuses
// to open it for writing, as a folder mounted read-only would).
TEST_F(UndoTest, AnUndoThatFailedInPartLeavesTheRestForTheNext)
{
    writeBytes(music.file("a.mp3"), kAudio);
    writeBytes(music.file("b.mp3"), kAudio);
    writeBytes(music.file("c.mp3"), kAudio);
    {
        auto writer = Writer::begin(state, folder, "Earlier");
        changeTag(*writer, "c.mp3", kAudio + kOldTag);
    }
    {
        auto writer = Writer::begin(state, folder, "Mass tag");
        changeTag(*writer, "a.mp3", kAudio + kNewTag);
        changeTag(*writer, "b.mp3", kAudio + kNewTag);
    }
    std::filesystem::remove(music.file("a.mp3"));
    std::filesystem::create_directory(music.file("a.mp3"));

    UndoResult back = undo(state, folder, sink());
    EXPECT_TRUE(back.partial());
    EXPECT_FALSE(back.complete());
    EXPECT_EQ(back.done, 1);
    EXPECT_EQ(back.failed, 1);
    EXPECT_EQ(bytes("b.mp3"), kAudio);
    EXPECT_EQ(body(), (std::vector<std::string>{"b.mp3  ==>  TAG RESTORED.", "a.mp3  ==>  *** FAILED ***!!", "",
                                                "Restored 1 files.",
                                                "*** 1 FILES COULD NOT BE RESTORED: THE NEXT UNDO TRIES THEM AGAIN ***"}));

    // A redo now makes again what that undo took back.
    EXPECT_TRUE(redo(state, folder, sink()).complete());
    EXPECT_EQ(bytes("b.mp3"), kAudio + kNewTag);
    EXPECT_TRUE(undo(state, folder, sink()).partial());
    EXPECT_EQ(bytes("b.mp3"), kAudio);

    std::filesystem::remove(music.file("a.mp3"));
    writeBytes(music.file("a.mp3"), kAudio + kNewTag);
    back = undo(state, folder, sink());
    EXPECT_TRUE(back.complete());
    EXPECT_TRUE(lines[3].starts_with("Undoing : Mass tag, ")) << lines[3];
    EXPECT_EQ(body(), (std::vector<std::string>{"a.mp3  ==>  TAG RESTORED.", "", "Restored 1 files."}));
    EXPECT_EQ(bytes("a.mp3"), kAudio);
    EXPECT_EQ(bytes("c.mp3"), kAudio + kOldTag);

    undo(state, folder, sink());
    EXPECT_TRUE(lines[3].starts_with("Undoing : Earlier, ")) << lines[3];
    EXPECT_EQ(bytes("c.mp3"), kAudio);

    // Redo walks forward again: the earlier run, then both files of the
    // later one.
    redo(state, folder, sink());
    EXPECT_EQ(bytes("c.mp3"), kAudio + kOldTag);
    EXPECT_TRUE(redo(state, folder, sink()).complete());
    EXPECT_EQ(bytes("a.mp3"), kAudio + kNewTag);
    EXPECT_EQ(bytes("b.mp3"), kAudio + kNewTag);
}

// A new run after a partial undo ends what that undo could have redone; the
// part still in force can still be taken back.
TEST_F(UndoTest, ARunAfterAPartialUndoEndsItsRedo)
{
    writeBytes(music.file("a.mp3"), kAudio);
    writeBytes(music.file("b.mp3"), kAudio);
    {
        auto writer = Writer::begin(state, folder, "Mass tag");
        changeTag(*writer, "a.mp3", kAudio + kNewTag);
        changeTag(*writer, "b.mp3", kAudio + kNewTag);
    }
    std::filesystem::remove(music.file("a.mp3"));
    std::filesystem::create_directory(music.file("a.mp3"));
    EXPECT_TRUE(undo(state, folder, sink()).partial());
    std::filesystem::remove(music.file("a.mp3"));
    writeBytes(music.file("a.mp3"), kAudio + kNewTag);
    {
        auto writer = Writer::begin(state, folder, "Editor");
        changeTag(*writer, "b.mp3", kAudio + kOldTag);
    }
    EXPECT_FALSE(redo(state, folder, sink()).found);
    undo(state, folder, sink());
    EXPECT_EQ(bytes("b.mp3"), kAudio);
    EXPECT_TRUE(undo(state, folder, sink()).complete());
    EXPECT_EQ(body(), (std::vector<std::string>{"a.mp3  ==>  TAG RESTORED.", "", "Restored 1 files."}));
    redo(state, folder, sink());
    EXPECT_EQ(body(), (std::vector<std::string>{"a.mp3  ==>  TAG APPLIED AGAIN.", "", "Redone 1 files."}));
}

// Undo and redo tell an observer how far they are, change by change.
TEST_F(UndoTest, ProgressReachesTheObserver)
{
    struct Recorder : UndoObserver {
        std::vector<std::pair<int, int>> steps;
        int lines = 0;
        void line(std::string_view) override { ++lines; }
        void progress(int done, int total) override { steps.emplace_back(done, total); }
    };
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
        writeBytes(music.file(name), kAudio);
    {
        auto writer = Writer::begin(state, folder, "Mass tag");
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
            changeTag(*writer, name, kAudio + kNewTag);
    }
    Recorder recorder;
    EXPECT_EQ(undo(state, folder, recorder).done, 3);
    EXPECT_EQ(recorder.steps, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(recorder.lines, 10);
}

// Undo sees to changes that share no name at once, and names are shared as
// a case-blind folder shares them: a rename back to "Élan" waits for the one
// that takes "élan" away, as "Elan" waits for "elan". On such a folder the
// two at once would race for the name; here the order is seen in what the
// observer is told: the change after the pair is taken on only once the
// first of the pair is seen to.
TEST_F(UndoTest, ChangesTouchingOneNameInOtherLetterCaseAreSeenToOneAfterTheOther)
{
    struct Calls : UndoObserver {
        std::vector<std::string> calls;
        void line(std::string_view) override {}
        void progress(int done, int) override { calls.push_back("seen to " + std::to_string(done)); }
        bool stopAsked() override
        {
            calls.emplace_back("taken on");
            return false;
        }
    };
    struct Pair {
        const char* first; // the name the run freed
        const char* second; // the name another file took after it
    };
    const Pair pairs[] = {
        {"Elan - X.mp3", "elan - X.mp3"},
        {"\xC3\x89lan - X.mp3", "\xC3\xA9lan - X.mp3"},
        {"\xC5\xBDlt\xC3\xBD - X.mp3", "\xC5\xBElt\xC3\x9D - X.mp3"},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.first);
        TempDir otherMusic;
        TempDir otherState;
        const std::string dir = otherMusic.path().string();
        const auto file = [&](const std::string& name) { return otherMusic.file(name); };
        writeBytes(file("other.mp3"), kAudio + kOldTag);
        writeBytes(file(p.first), "first" + kAudio + kOldTag);
        writeBytes(file("q.mp3"), "second" + kAudio + kOldTag);
        {
            auto writer = Writer::begin(otherState.path().string(), dir, "File names from tags");
            ASSERT_TRUE(writer->record(TagChange{"other.mp3", endOf(kAudio + kOldTag), endOf(kAudio + kNewTag)}));
            writeBytes(file("other.mp3"), kAudio + kNewTag);
            ASSERT_TRUE(writer->record(RenameChange{p.first, "y.mp3", kOldTag}));
            std::filesystem::rename(pathOfUtf8(file(p.first)), pathOfUtf8(file("y.mp3")));
            ASSERT_TRUE(writer->record(RenameChange{"q.mp3", p.second, kOldTag}));
            std::filesystem::rename(pathOfUtf8(file("q.mp3")), pathOfUtf8(file(p.second)));
        }
        Calls calls;
        EXPECT_TRUE(undo(otherState.path().string(), dir, calls).complete());
        EXPECT_EQ(calls.calls, (std::vector<std::string>{"taken on", "taken on", "seen to 1", "taken on", "seen to 2",
                                                         "seen to 3"}));
        EXPECT_EQ(readBytes(file(p.first)), "first" + kAudio + kOldTag);
        EXPECT_EQ(readBytes(file("q.mp3")), "second" + kAudio + kOldTag);
        EXPECT_EQ(readBytes(file("other.mp3")), kAudio + kOldTag);
    }
}
