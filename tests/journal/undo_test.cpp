#include "journal/Undo.h"

#include "journal/Journal.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace journal;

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
