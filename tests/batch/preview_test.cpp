#include "batch/Preview.h"

#include "BatchFixture.h"
#include "RunRecorder.h"

#include <filesystem>

using namespace batch;

namespace {

// The report of a preview over one folder, and every file's bytes before
// and after it: a preview writes nothing.
std::vector<std::string> preview(const TempDir& dir, const std::vector<std::string>& names, const Job& job)
{
    std::vector<std::string> before;
    for (const std::string& name : names)
        before.push_back(readBytes(dir.file(name)));
    RunRecorder recorder;
    run(dir.path().string(), names, job, recorder);
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(readBytes(dir.file(names[i])), before[i]) << names[i];
    return {recorder.lines.begin() + 3, recorder.lines.end()};
}

const RecordBuilder kTagged = RecordBuilder().title("Old title").artist("Old artist").album("Album").year("1999").genre(17);

} // namespace

// The names real collections are full of, read by the rules of the run: the
// preview says what each would become, and warns where something is lost.
TEST(Preview, TagsFromNamesShowsWhatTheNamesWouldGive)
{
    struct Case {
        std::string name;
        std::string delimiter;
        std::vector<std::string> report;
    };
    const std::string longTitle(40, 't');
    const Case cases[] = {
        {"01 Track.mp3", "-",
         {"01 Track.mp3  ==>  title: \"Old title\" -> \"01 Track\"",
          "       artist: \"Old artist\" -> \"\"  [! becomes empty]",
          "       the name has no delimiter: all of it is the title  [! no delimiter]"}},
        {"AC-DC - Back in Black.mp3", "-",
         {"AC-DC - Back in Black.mp3  ==>  title: \"Old title\" -> \"DC - Back in Black\"",
          "       artist: \"Old artist\" -> \"AC\""}},
        {"Mr. Big - To Be With You.mp3", ".",
         {"Mr. Big - To Be With You.mp3  ==>  title: \"Old title\" -> \"Big - To Be With You\"",
          "       artist: \"Old artist\" -> \"Mr\""}},
        {"X - " + longTitle + ".mp3", "-",
         {"X - " + longTitle + ".mp3  ==>  title: \"Old title\" -> \"" + std::string(30, 't')
              + "\"  [! cut to 30 characters from \"" + longTitle + "\"]",
          "       artist: \"Old artist\" -> \"X\""}},
        // The fixture's fields end in NULs, which the run writes as blanks.
        {"Old artist - Old title.mp3", "-",
         {"Old artist - Old title.mp3  ==>  no field changes; the tag is written again"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeBytes(dir.file(c.name), kAudio + kTagged.bytes());
        const auto report = preview(dir, {c.name}, tagsFromNamesPreview({c.delimiter, false}));
        // Each file's lines, then the blank line and the summary.
        EXPECT_EQ(std::vector<std::string>(report.begin(), report.end() - 2), c.report) << c.name;
    }
}

// The summary counts what the run's summary would: the run applies the
// fields also to a file that holds them already.
TEST(Preview, SummaryCountsTheFilesTheRunWouldCount)
{
    TempDir dir;
    writeBytes(dir.file("A - B.mp3"), kAudio);
    // Padded with blanks, as the run writes: nothing in it changes.
    tag::Record old;
    old.title = "Old title";
    old.artist = "Old artist";
    const tag::id3v1::Bytes oldBytes = old.render();
    const std::string blankPadded(oldBytes.begin(), oldBytes.end());
    writeBytes(dir.file("Old artist - Old title.mp3"), kAudio + blankPadded);
    const auto report = preview(dir, {"A - B.mp3", "Old artist - Old title.mp3"}, tagsFromNamesPreview({"-", false}));
    EXPECT_EQ(report, (std::vector<std::string>{"A - B.mp3  ==>  new tag", "       title: \"\" -> \"B\"",
                                                "       artist: \"\" -> \"A\"",
                                                "Old artist - Old title.mp3  ==>  no change", "",
                                                "Would change 2 files."}));
}

TEST(Preview, MassTagWarnsOfEmptiedFieldsAndTrackNumbers)
{
    TempDir dir;
    const RecordBuilder withTrack = RecordBuilder(kTagged).comment("Live").byte(125, 0).byte(126, 7);
    writeBytes(dir.file("a.mp3"), kAudio + withTrack.bytes());
    MassTagSettings settings;
    settings.setTitle = true;
    settings.setComment = true;
    settings.fields.comment = std::string(30, 'c');
    settings.setGenre = true;
    settings.fields.genre = tag::genreNumber("Pop");
    const auto report = preview(dir, {"a.mp3"}, massTagPreview(settings));
    EXPECT_EQ(report, (std::vector<std::string>{
                          "a.mp3  ==>  title: \"Old title\" -> \"\"  [! becomes empty]",
                          "       comment: \"Live\" -> \"" + std::string(30, 'c') + "\"",
                          "       genre: \"Rock\" -> \"Pop\"",
                          "       track: 7 -> none  [! track number overwritten]", "", "Would change 1 files."}));
}

// A genre made none is flagged as an emptied text is.
TEST(Preview, MassTagWarnsOfAGenreMadeNone)
{
    TempDir dir;
    writeBytes(dir.file("a.mp3"), kAudio + kTagged.bytes());
    MassTagSettings settings;
    settings.setGenre = true;
    EXPECT_TRUE(massTagCanDestroy(settings));
    EXPECT_EQ(preview(dir, {"a.mp3"}, massTagPreview(settings)),
              (std::vector<std::string>{"a.mp3  ==>  genre: \"Rock\" -> none  [! becomes empty]", "",
                                        "Would change 1 files."}));
}

// Names the run could not make, or that another file has (also one the run
// itself would have made from an earlier file), are warned of: the run
// leaves those files as they are and goes on.
TEST(Preview, NamesFromTagsWarnsWhereTheRunWouldFail)
{
    TempDir dir;
    writeBytes(dir.file("01 - x.mp3"), kAudio + RecordBuilder().title("Title").artist("Artist").bytes());
    writeBytes(dir.file("02 - y.mp3"), kAudio + RecordBuilder().title("Title").artist("Artist").bytes());
    writeBytes(dir.file("blank.mp3"), kAudio + RecordBuilder().bytes());
    writeBytes(dir.file("none.mp3"), kAudio);
    writeBytes(dir.file("Taken - Name.mp3"), "");
    writeBytes(dir.file("taken.mp3"), kAudio + RecordBuilder().title("Name").artist("Taken").bytes());
    const auto report = preview(dir, {"01 - x.mp3", "02 - y.mp3", "blank.mp3", "none.mp3", "taken.mp3"},
                                namesFromTagsPreview({"-", false}));
    EXPECT_EQ(report,
              (std::vector<std::string>{
                  "01 - x.mp3  ==>  Artist - Title.mp3  [! the number in front of the name is dropped]",
                  "02 - y.mp3  ==>  Artist - Title.mp3  [! another file has this name: this file is not renamed]  [! the "
                  "number in front of the name is dropped]",
                  "blank.mp3  ==>  - .mp3  [! the artist is empty]  [! the title is empty]",
                  "none.mp3  ==>  *** NO TAG FOUND *** !",
                  "taken.mp3  ==>  Taken - Name.mp3  [! another file has this name: this file is not renamed]", "",
                  "Would rename 2 files."}));
}
