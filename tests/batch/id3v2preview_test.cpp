/*
 * Checks the extra line a preview adds when a file's ID3v2 tag will go on showing something other
 * than what the run writes to the ID3v1 record. Mass tagging, tags from names and names from tags
 * are each previewed over one file, whose report lines fileLines cuts out of the whole report. The
 * mass tag test also runs the real job last, to show that its own report carries no such line.
 */
#include "batch/MassTag.h"
#include "batch/Preview.h"

#include "v2/Id3v2.h"

#include "BatchFixture.h"
#include "Id3v2Files.h"
#include "RunRecorder.h"

using namespace batch;

namespace {

// A file's lines of a job over it alone: without the header, the blank line
// and the summary.
std::vector<std::string> fileLines(const TempDir& dir, const std::string& name, const Job& job)
{
    RunRecorder recorder;
    run(dir.path().string(), {name}, job, recorder);
    // Drops three header lines in front and the blank line and summary behind. The report must
    // have at least five lines, or the two iterators would cross.
    return {recorder.lines.begin() + 3, recorder.lines.end() - 2};
}

MassTagSettings artist(const std::string& text)
{
    // The flag selects the field to change, and the text is taken in Windows-1250, as the record
    // stores it.
    MassTagSettings s;
    s.setArtist = true;
    s.fields.artist = text;
    return s;
}

// Differs from kRecord in title and artist but agrees in genre, since 17 is Rock; a warning about
// genre can therefore only come from a run that changes it.
const std::string kPlayersShow = id3v24({{"TIT2", "Kaskad\u00E9r"}, {"TPE1", "El\u00E1n"}, {"TCON", "Rock"}});
const std::string kRecord = RecordBuilder().title("Old title").artist("Old").genre(17).bytes();

} // namespace

// A preview warns, in one more line, where the file's ID3v2 tag holds
// another value of a field the run changes; the run's own report stays as
// it was.
TEST(Id3v2Preview, MassTagWarnsWhereTheId3v2TagKeepsAnotherValue)
{
    if (!v2::readsValues())
        GTEST_SKIP() << "this build reads no ID3v2 values";
    struct Row {
        const char* what;
        std::string head;
        MassTagSettings settings;
        std::vector<std::string> lines;
    };
    MassTagSettings genre;
    genre.setGenre = true;
    genre.fields.genre = 13;
    // Values are compared as text, not as bytes: "El\xE1n" in the settings and the UTF-8 artist in
    // the ID3v2 tag are the same name, so that row expects no warning. A tag that is absent, or
    // lacks the field, gives none either.
    const Row rows[] = {
        {"another artist", kPlayersShow, artist("Nova"),
         {"a.mp3  ==>  artist: \"Old\" -> \"Nova\"", "       [! its ID3v2 tag keeps showing artist \"El\u00E1n\"]"}},
        {"the same artist", kPlayersShow, artist("El\xE1n"), {"a.mp3  ==>  artist: \"Old\" -> \"El\u00E1n\""}},
        {"a genre by another name", kPlayersShow, genre,
         {"a.mp3  ==>  genre: \"Rock\" -> \"Pop\"", "       [! its ID3v2 tag keeps showing genre \"Rock\"]"}},
        {"no ID3v2 tag", "", artist("Nova"), {"a.mp3  ==>  artist: \"Old\" -> \"Nova\""}},
        {"an ID3v2 tag without the field", id3v24({{"TALB", "Album"}}), artist("Nova"),
         {"a.mp3  ==>  artist: \"Old\" -> \"Nova\""}},
    };
    for (const Row& row : rows) {
        TempDir dir;
        const std::string bytes = row.head + kAudio + kRecord;
        writeBytes(dir.file("a.mp3"), bytes);
        EXPECT_EQ(fileLines(dir, "a.mp3", massTagPreview(row.settings)), row.lines) << row.what;
        // The check before a run asks for the plans alone: no ID3v2 line.
        EXPECT_EQ(fileLines(dir, "a.mp3", massTagPreview(row.settings, Id3v2Lines::Skipped)),
                  std::vector<std::string>{row.lines.front()})
            << row.what;
        // Read after both previews and before the job, which does write to the file.
        EXPECT_EQ(readBytes(dir.file("a.mp3")), bytes) << row.what;
        EXPECT_EQ(fileLines(dir, "a.mp3", massTagJob(row.settings)),
                  std::vector<std::string>{"a.mp3  ==>  TAG APPLIED."})
            << row.what;
    }
}

TEST(Id3v2Preview, TagsFromNamesWarnsOfTheFieldsItChanges)
{
    if (!v2::readsValues())
        GTEST_SKIP() << "this build reads no ID3v2 values";
    TempDir dir;
    // Split at "-", the name gives the artist Elán and the title Other. The ID3v2 tag already has
    // that artist, so only the title is warned about although both fields change.
    const std::string name = "El\u00E1n - Other.mp3";
    writeBytes(dir.file(name), kPlayersShow + kAudio + kRecord);
    EXPECT_EQ(fileLines(dir, name, tagsFromNamesPreview({"-", false})),
              (std::vector<std::string>{name + "  ==>  title: \"Old title\" -> \"Other\"",
                                        "       artist: \"Old\" -> \"El\u00E1n\"",
                                        "       [! its ID3v2 tag keeps showing title \"Kaskad\u00E9r\"]"}));
}

TEST(Id3v2Preview, RenameSaysTheNameFollowsTheId3v1Tag)
{
    if (!v2::readsValues())
        GTEST_SKIP() << "this build reads no ID3v2 values";
    TempDir dir;
    writeBytes(dir.file("a.mp3"), kPlayersShow + kAudio + kRecord);
    // The new name is built from the record's "Old" and "Old title", and one line lists both
    // fields in which the ID3v2 tag differs.
    EXPECT_EQ(fileLines(dir, "a.mp3", namesFromTagsPreview({"-", false})),
              (std::vector<std::string>{"a.mp3  ==>  Old - Old title.mp3",
                                        "       [! the name follows the ID3v1 tag; its ID3v2 tag shows artist "
                                        "\"El\u00E1n\", title \"Kaskad\u00E9r\"]"}));
}
