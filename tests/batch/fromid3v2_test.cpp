/*
 * Checks the run that fills a file's ID3v1 record from its ID3v2 tag, together with its preview,
 * its genre lookup and its undo. The table of fixtures serves two tests: one compares the plan,
 * the report line and the bytes file by file, the other sends the whole table through a journalled
 * run and back. Files are put together as ID3v2 head, audio and record in temporary folders, and a
 * RunRecorder collects the report lines and losses to compare. Where preview and run share a file,
 * the preview goes first, since the run changes what it would read. Every test skips itself in a
 * build that reads no ID3v2 values.
 */
#include "batch/FromId3v2.h"
#include "batch/Journalled.h"
#include "batch/Preview.h"
#include "batch/Undo.h"

#include "v2/Id3v2.h"

#include "BatchFixture.h"
#include "Id3v2Files.h"
#include "RunRecorder.h"

#include <filesystem>
#include <map>

using namespace batch;

namespace {

// The record a run makes for a file without one: "TAG", blanks, genre 255.
RecordBuilder blankRecord()
{
    return RecordBuilder().title("", ' ').artist("", ' ').album("", ' ').year("", ' ').comment("", ' ').genre(255);
}

// Has 45 characters, so the 30 that a title field holds end inside a word, at "does no".
const std::string kLongTitle = "A very long title that does not fit in thirty";

struct Case {
    const char* name;
    std::string head;   // the ID3v2 tag in front of the audio, or nothing
    std::string record; // the record behind it, or nothing
    std::string after;  // the record the run leaves; empty when the file is left as it was
    std::string line;   // the run's report line after the file's name
    // Expected losses of the file's plan, in this order; the preview and the run must both report
    // exactly these.
    std::vector<Loss> warnings;
};

// Also tells the rows that write from those that do not: the plans test expects a count of 1 in
// the summary exactly when a row's line equals this text.
const std::string kFilled = "  ==>  TAG FILLED FROM ID3v2.";

// Five of the rows end in kFilled. The undo test counts on that number three times, so a new row
// that fills a tag means raising the fives there too.
std::vector<Case> cases()
{
    // A zero at offset 125 with a number behind it at 126 is how ID3v1.1 stores a track, here
    // track 7. A row that brings no TRCK must leave both bytes as they are.
    const RecordBuilder own = RecordBuilder()
                                  .title("Old title")
                                  .artist("Old artist")
                                  .album("Old album")
                                  .year("1999")
                                  .comment("Old comment")
                                  .byte(125, 0)
                                  .byte(126, 7)
                                  .genre(0);
    // Fills the comment field to its last byte, offsets 97 to 126. A track then overwrites the
    // final "9" and "0" at 125 and 126, which is why that row expects TextCut although the ID3v2
    // tag has no comment.
    const std::string thirty = "123456789012345678901234567890";
    return {
        {"ID3v2 only: every field, the track makes it ID3v1.1",
         id3v24({{"TIT2", "Kaskad\u00E9r"},
                 {"TPE1", "El\u00E1n"},
                 {"TALB", "Nie sme zl\u00ED"},
                 {"TDRC", "1985"},
                 {"COMM", "prv\u00FD album"},
                 {"TCON", "17"},
                 {"TRCK", "3/12"}}),
         "",
         blankRecord()
             .title("Kaskad\xE9r", ' ')
             .artist("El\xE1n", ' ')
             .album("Nie sme zl\xED", ' ')
             .year("1985")
             .comment("prv\xFD album", ' ')
             .byte(125, 0)
             .byte(126, 3)
             .genre(17)
             .bytes(),
         kFilled,
         {}},
        {"both: the ID3v2 fields over the record's, the others and the track kept",
         id3v24({{"TIT2", "New title"}, {"TPE1", "New artist"}}), own.bytes(),
         RecordBuilder(own).title("New title", ' ').artist("New artist", ' ').bytes(), kFilled, {}},
        {"ID3v2 with empty values is left alone", id3v24({{"TIT2", ""}, {"TPE1", "   "}}), own.bytes(), "",
         "  ==>  ID3v2 TAG EMPTY, left alone.", {}},
        {"no ID3v2 tag is left alone", "", own.bytes(), "", "  ==>  NO ID3v2 TAG, left alone.", {}},
        {"neither tag: no record is made", "", "", "", "  ==>  NO ID3v2 TAG, left alone.", {}},
        {"a text cut to its field, a character Windows-1250 lacks",
         id3v24({{"TIT2", kLongTitle}, {"TPE1", "\u0414\u0438\u0441\u043A\u043E"}}), "",
         blankRecord().title(kLongTitle.substr(0, 30)).artist("?????", ' ').bytes(), kFilled,
         {Loss::TextCut, Loss::CharacterReplaced}},
        {"a track ends a comment of 30 characters", id3v24({{"TRCK", "5"}}),
         RecordBuilder().title("T").comment(thirty).bytes(),
         RecordBuilder().title("T").comment(thirty).byte(125, 0).byte(126, 5).bytes(), kFilled, {Loss::TextCut}},
        {"a genre the ID3v1 list lacks leaves the genre", id3v24({{"TIT2", "X"}, {"TCON", "Synthpop"}}),
         RecordBuilder().title("Y").genre(9).bytes(), RecordBuilder().title("X", ' ').genre(9).bytes(), kFilled,
         {Loss::GenreNotInList}},
        {"a track the ID3v1 tag cannot hold, alone, is left alone", id3v24({{"TRCK", "300"}}), "", "",
         "  ==>  NO ID3v2 VALUE FITS THE TAG, left alone.", {}},
    };
}

} // namespace

// Each fixture through the preview and the run: the preview writes nothing
// and warns as the run's plan does; the run writes the record and nothing
// else.
TEST(FromId3v2, PlansOfTheFixtures)
{
    // Without ID3v2 values a run leaves every file alone, so none of the filled rows could match.
    if (!v2::readsValues())
        GTEST_SKIP() << "this build reads no ID3v2 values";
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string name = "a.mp3";
        const std::string before = c.head + kAudio + c.record;
        writeBytes(dir.file(name), before);

        RunRecorder preview;
        run(dir.path().string(), {name}, fromId3v2Preview({}), preview);
        EXPECT_EQ(readBytes(dir.file(name)), before);
        // Must stop the test on failure, because the next line indexes the first entry.
        ASSERT_EQ(preview.losses().size(), 1u);
        EXPECT_EQ(preview.losses()[0], c.warnings);

        RunRecorder ran;
        run(dir.path().string(), {name}, fromId3v2Job({}), ran);
        // Three header lines come first (title, rule, blank), so the line of the only file is at
        // index 3.
        ASSERT_GE(ran.lines.size(), 4u);
        EXPECT_EQ(ran.lines[3], name + c.line);
        EXPECT_EQ(ran.losses(), preview.losses());
        // An empty `after` stands for an unchanged record, which may itself be empty, as in the
        // row with neither tag.
        const std::string expected = c.head + kAudio + (c.after.empty() ? c.record : c.after);
        const std::string now = readBytes(dir.file(name));
        // The part in front of the tail and the tail itself are compared separately, so a failure
        // shows whether the head and audio were disturbed or the record came out wrong.
        EXPECT_EQ(now.substr(0, now.size() - tailOf(now).size()),
                  expected.substr(0, expected.size() - tailOf(expected).size()));
        EXPECT_EQ(tailOf(now), tailOf(expected));
        const bool filled = c.line == kFilled;
        EXPECT_EQ(ran.lines.back(), std::string("Filled tags from ID3v2 in ") + (filled ? "1" : "0") + " files.");
    }
}

// What the preview says of the fixtures, line by line.
TEST(FromId3v2, PreviewLines)
{
    if (!v2::readsValues())
        GTEST_SKIP() << "this build reads no ID3v2 values";
    TempDir dir;
    writeBytes(dir.file("1.mp3"), id3v24({{"TIT2", "Kaskad\u00E9r"}, {"TPE1", "El\u00E1n"}, {"TRCK", "3"}}) + kAudio);
    writeBytes(dir.file("2.mp3"), id3v24({{"TIT2", kLongTitle}, {"TPE1", "\u0414\u0438"}, {"TCON", "Synthpop"}}) + kAudio);
    writeBytes(dir.file("3.mp3"), kAudio);
    RunRecorder seen;
    run(dir.path().string(), {"1.mp3", "2.mp3", "3.mp3"}, fromId3v2Preview({}), seen);
    // The whole report is compared, header and summary included. The second file is still filled
    // although its genre is refused, so the summary counts 2 of the 3 files.
    const std::vector<std::string> expected = {
        "Status Report :", "----------------------", "",
        "1.mp3  ==>  new tag",
        "       title: \"\" -> \"Kaskad\u00E9r\"",
        "       artist: \"\" -> \"El\u00E1n\"",
        "       track: none -> 3",
        "2.mp3  ==>  new tag",
        "       title: \"\" -> \"A very long title that does no\"  [! cut to 30 characters from \"" + kLongTitle + "\"]",
        "       artist: \"\" -> \"??\"  [! a character Windows-1250 cannot hold becomes \"?\"]",
        "       genre: no change  [! the ID3v2 genre \"Synthpop\" is not in the list: the genre stays]",
        "3.mp3  ==>  NO ID3v2 TAG, left alone.",
        "",
        "Would fill 2 files.",
    };
    EXPECT_EQ(seen.lines, expected);
}

TEST(FromId3v2, GenreOfTheList)
{
    if (!v2::readsValues())
        GTEST_SKIP() << "this build reads no ID3v2 values";
    // A genre may be a number, a number in parentheses, or a name in either case with blanks
    // around it. 144 is accepted and 145 is not; both spellings of Thrash Metal give 144. Empty
    // parentheses and a number too large for a byte give no genre rather than a wrong one.
    const std::pair<const char*, std::optional<std::uint8_t>> rows[] = {
        {"17", 17},          {"(17)", 17},      {"Rock", 17},         {" rock ", 17}, {"Psychedelic", 67},
        {"Jazz-Funk", 29},   {"Trash Metal", 144}, {"Thrash Metal", 144}, {"144", 144}, {"145", std::nullopt},
        {"Synthpop", std::nullopt}, {"", std::nullopt}, {"()", std::nullopt}, {"99999", std::nullopt},
    };
    for (const auto& [text, number] : rows)
        EXPECT_EQ(id3v1Genre(text), number) << text;
}

// The run through the journal, then undo: every file holds its bytes again,
// the files left alone were never touched.
TEST(FromId3v2, UndoRestoresEveryByte)
{
    if (!v2::readsValues())
        GTEST_SKIP() << "this build reads no ID3v2 values";
    TempDir music;
    // The journal gets a folder of its own, apart from the music files that are compared.
    TempDir state;
    // Keyed by name, so the order of the run is the order of the names as text. With ten rows or
    // more, "10.mp3" would come before "2.mp3"; the checks look files up by name and do not mind.
    std::map<std::string, std::string> before;
    int i = 0;
    for (const Case& c : cases()) {
        const std::string name = std::to_string(i++) + ".mp3";
        before[name] = c.head + kAudio + c.record;
        writeBytes(music.file(name), before[name]);
    }
    std::vector<std::string> names;
    for (const auto& [name, bytes] : before)
        names.push_back(name);

    RunRecorder seen;
    const JournalledResult result =
        runJournalled(state.path().string(), music.path().string(), names, Action{FromId3v2Settings{}}, seen);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.run.counted, 5);
    int changed = 0;
    for (const auto& [name, bytes] : before)
        changed += readBytes(music.file(name)) != bytes;
    // Counted from the bytes on disk, independently of the run's own count above.
    EXPECT_EQ(changed, 5);

    std::vector<std::string> lines;
    const batch::UndoResult undone = batch::undo(state.path().string(), music.path().string(),
                                                     [&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_TRUE(undone.complete());
    EXPECT_EQ(undone.done, 5);
    // Compares inside EXPECT_TRUE so that a failure prints the file's name and not its whole
    // contents.
    for (const auto& [name, bytes] : before)
        EXPECT_TRUE(readBytes(music.file(name)) == bytes) << name;
    ASSERT_GE(lines.size(), 4u);
    // Only the start is checked, as the rest of the line holds the time of the journal.
    EXPECT_TRUE(lines[3].starts_with("Undoing : ID3v1 from ID3v2, ")) << lines[3];
}

// A file that cannot be opened for update (here a folder) stops the run and
// its preview there, with the summary of the files before it.
TEST(FromId3v2, AFileThatCannotBeOpenedStopsTheRun)
{
    if (!v2::readsValues())
        GTEST_SKIP() << "this build reads no ID3v2 values";
    TempDir dir;
    const std::string tagged = id3v24({{"TIT2", "T"}}) + kAudio;
    writeBytes(dir.file("a.mp3"), tagged);
    std::filesystem::create_directory(dir.path() / "b.mp3");
    writeBytes(dir.file("c.mp3"), tagged);
    // The preview has to come first: it leaves a.mp3 unfilled, so the run after it meets the same
    // folder.
    for (const bool preview : {true, false}) {
        RunRecorder seen;
        const RunResult result =
            run(dir.path().string(), {"a.mp3", "b.mp3", "c.mp3"}, preview ? fromId3v2Preview({}) : fromId3v2Job({}), seen);
        EXPECT_EQ(result.end, Next::StopWithSummary);
        // The file that fails to open counts as worked, so a.mp3 and b.mp3 make 2, while the
        // summary counts only a.mp3.
        EXPECT_EQ(result.worked, 2);
        EXPECT_EQ(seen.lines.back(), preview ? "Would fill 1 files." : "Filled tags from ID3v2 in 1 files.");
    }
    EXPECT_NE(readBytes(dir.file("a.mp3")), tagged);
    // c.mp3 would have been filled like a.mp3; unchanged bytes show that the run never went on
    // past the folder.
    EXPECT_EQ(readBytes(dir.file("c.mp3")), tagged);
}
