/*
 * Compares, byte for byte, the files a mass tag run leaves behind with records built in the tests.
 * Settings come from ticked(), massTagPatch() turns them into a patch, and massTagFile() applies
 * that to one file and returns an Outcome. One table of cases gives two expectations per setting,
 * for a file that carries kOld and for a file without a tag. The other tests cover the track
 * number behind the comment, files shorter than a record, repeated runs, failed opens and writes,
 * and the blocks built in memory.
 */
#include "batch/MassTag.h"
#include "tag/Genres.h"

#include "BatchFixture.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace batch;

namespace {

// Each row both ticks its field and sets its text, so an empty text means a ticked field with
// nothing in it, not a field left alone. A row name that matches none of the six is passed over
// silently, and a misspelt one would leave its field unticked.
MassTagSettings ticked(std::initializer_list<std::pair<const char*, std::string>> rows)
{
    MassTagSettings s;
    for (const auto& [row, text] : rows) {
        const std::string name = row;
        if (name == "title") s.setTitle = true, s.fields.title = text;
        if (name == "artist") s.setArtist = true, s.fields.artist = text;
        if (name == "album") s.setAlbum = true, s.fields.album = text;
        if (name == "year") s.setYear = true, s.fields.year = text;
        if (name == "comment") s.setComment = true, s.fields.comment = text;
        // The settings hold a genre as a number, so the text is looked up here. "Rock" is expected
        // to give 17, and "JazzHouse", which is no genre, 255.
        if (name == "genre") s.setGenre = true, s.fields.genre = tag::genreNumber(text);
    }
    return s;
}

// An ID3v1.1 record, as most taggers write it: track 7 behind the comment.
const RecordBuilder kOld = RecordBuilder()
                               .title("Old title")
                               .artist("Old artist")
                               .album("Old album")
                               .year("1987")
                               .comment("Old comment")
                               .byte(125, 0)
                               .byte(126, 7)
                               .genre(17);

// Setting a comment padded with blanks fills all its 30 bytes, 97 to 126, and so wipes the track
// of the copied record. This puts the NUL and the 7 back, and must therefore come after comment().
RecordBuilder withTrack7(RecordBuilder record) { return record.byte(125, 0).byte(126, 7); }

// The empty block of the run with "TAG" and blanks, 0x00 at 126, genre 255.
RecordBuilder emptyBlock()
{
    // byte(126, 0) has to follow comment(), whose blanks reach up to 126. For the same reason a
    // case that sets a comment on this block ends with a blank at 126 instead of the NUL.
    return RecordBuilder().title("", ' ').artist("", ' ').album("", ' ').year("", ' ').comment("", ' ').byte(126, 0).genre(255);
}

struct Case {
    const char* name;
    MassTagSettings settings;
    RecordBuilder tagged;   // what kOld becomes
    RecordBuilder untagged; // what a file without a tag gets
};

// Fields a run writes are padded with blanks, hence the ' ' in the expectations, while untouched
// fields of kOld keep the NULs they were built with. "Live" leaves 125 and 126 alone, so the 7 is
// put back. A comment of 29 bytes reaches 125, and the blank behind it takes the place of the 7.
std::vector<Case> cases()
{
    return {
        {"artist only", ticked({{"artist", "Nova"}}), RecordBuilder(kOld).artist("Nova", ' '),
         emptyBlock().artist("Nova", ' ')},
        {"empty ticked field writes blanks", ticked({{"title", ""}}), RecordBuilder(kOld).title("", ' '), emptyBlock()},
        {"year of two characters", ticked({{"year", "99"}}), RecordBuilder(kOld).year("99", ' '),
         emptyBlock().year("99", ' ')},
        {"short comment keeps the track", ticked({{"comment", "Live"}}),
         withTrack7(RecordBuilder(kOld).comment("Live", ' ')),
         emptyBlock().comment("Live", ' ')},
        {"29-byte comment covers the track", ticked({{"comment", std::string(29, 'c')}}),
         RecordBuilder(kOld).comment(std::string(29, 'c'), ' '), emptyBlock().comment(std::string(29, 'c'), ' ')},
        {"genre from the list", ticked({{"genre", "Techno-Industrial "}}), RecordBuilder(kOld).genre(51),
         emptyBlock().genre(51)},
        {"genre that names none", ticked({{"genre", "JazzHouse"}}), RecordBuilder(kOld).genre(255), emptyBlock()},
        {"genre left empty", ticked({{"genre", ""}}), RecordBuilder(kOld).genre(255), emptyBlock()},
        {"all six",
         ticked({{"title", "T"}, {"artist", "A"}, {"album", "Al"}, {"year", "2001"}, {"comment", "C"}, {"genre", "Rock"}}),
         withTrack7(
             RecordBuilder().title("T", ' ').artist("A", ' ').album("Al", ' ').year("2001").comment("C", ' ').genre(17)),
         RecordBuilder().title("T", ' ').artist("A", ' ').album("Al", ' ').year("2001").comment("C", ' ').genre(17)},
        {"Windows-1250 bytes pass as they are", ticked({{"title", "\x8A\xE1l"}}),
         RecordBuilder(kOld).title("\x8A\xE1l", ' '), emptyBlock().title("\x8A\xE1l", ' ')},
    };
}

} // namespace

TEST(MassTagFile, TaggedFileChangesOnlyTickedBytes)
{
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    for (const Case& c : cases()) {
        // The file is written anew for each case, as the last one has changed its tag.
        writeBytes(path, kAudio + kOld.bytes());
        const Outcome outcome = massTagFile(path, massTagPatch(c.settings));
        EXPECT_EQ(outcome.next, Next::GoOn) << c.name;
        EXPECT_TRUE(outcome.counted) << c.name;
        EXPECT_EQ(outcome.reportLine, "a.mp3  ==>  TAG APPLIED.") << c.name;
        EXPECT_EQ(readBytes(path), kAudio + c.tagged.bytes()) << c.name;
    }
}

TEST(MassTagFile, FileWithoutTagGrowsByOneRecord)
{
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    for (const Case& c : cases()) {
        writeBytes(path, kAudio);
        EXPECT_TRUE(massTagFile(path, massTagPatch(c.settings)).counted) << c.name;
        EXPECT_EQ(readBytes(path), kAudio + c.untagged.bytes()) << c.name;
    }
}

// Bytes 125 and 126 of a record without a track number are the comment's
// last two bytes, as they have always been.
TEST(MassTagFile, TrackNumberStaysOnlyBehindAShortComment)
{
    // A track counts only where 125 is NUL and 126 is not. With 'A' (65) at 126, "Live" is padded
    // to 28 bytes and the two old bytes stay: 4 + 24 + 2 = 30. A 29th byte lands on 125, and from
    // there the comment owns both. With NUL at both, or a blank at 125, there is no track to keep
    // and the blanks run to the end.
    struct Case {
        const char* name;
        RecordBuilder old;
        std::string comment;
        std::string tail; // bytes 97 to 126 afterwards
    };
    const std::string c28(28, 'c');
    // The length is given because the literal starts with a NUL, and without it the string would
    // be empty.
    const std::string nulTrack("\0\x41", 2);
    const Case cases[] = {
        {"track, short comment", RecordBuilder().comment("Hi").byte(126, 'A'), "Live",
         "Live" + std::string(24, ' ') + nulTrack},
        {"track, 28 bytes", RecordBuilder().comment("Hi").byte(126, 'A'), c28, c28 + nulTrack},
        {"track, 29 bytes", RecordBuilder().comment("Hi").byte(126, 'A'), c28 + "d", c28 + "d "},
        {"track, 30 bytes", RecordBuilder().comment("Hi").byte(126, 'A'), c28 + "de", c28 + "de"},
        {"NUL at both", RecordBuilder().comment("Hi"), "Live", "Live" + std::string(26, ' ')},
        {"letter after a blank", RecordBuilder().comment("Hi", ' ').byte(126, 'A'), "Live",
         "Live" + std::string(26, ' ')},
    };
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    for (const Case& c : cases) {
        writeBytes(path, kAudio + c.old.bytes());
        EXPECT_TRUE(massTagFile(path, massTagPatch(ticked({{"comment", c.comment}}))).counted) << c.name;
        const std::string bytes = readBytes(path);
        // Stops here if the size is off, since substr() throws when it starts past the end of a
        // string.
        ASSERT_EQ(bytes.size(), kAudio.size() + 128) << c.name;
        EXPECT_EQ(bytes.substr(kAudio.size() + 97, 30), c.tail) << c.name;
        EXPECT_EQ(bytes.substr(0, kAudio.size() + 97), kAudio + c.old.bytes().substr(0, 97)) << c.name;
    }
}

// The second file is 63 bytes long and begins with "TAG", yet a record is the last 128 bytes of a
// file, so this is no tag. It must grow to 63 + 128 = 191 bytes with its own bytes unchanged in
// front.
TEST(MassTagFile, ShortAndEmptyFilesGetTheRecordBehindTheirBytes)
{
    TempDir dir;
    const TagPatch patch = massTagPatch(ticked({{"title", "Short"}}));
    // Shorter than a record: it cannot hold a tag, and nothing of it is overwritten.
    for (const std::string& bytes : {std::string(), std::string("TAG") + std::string(60, 'x')}) {
        const std::string path = dir.file("s.mp3");
        writeBytes(path, bytes);
        EXPECT_TRUE(massTagFile(path, patch).counted);
        EXPECT_EQ(readBytes(path), bytes + emptyBlock().title("Short", ' ').bytes());
    }
}

// The second run has to find the record the first one appended and change it in place: the artist
// is replaced, the genre goes from 255 to 0, and the file stays one record longer than the audio.
TEST(MassTagFile, SecondRunAppendsNoSecondTag)
{
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    writeBytes(path, kAudio);
    massTagFile(path, massTagPatch(ticked({{"artist", "First"}})));
    massTagFile(path, massTagPatch(ticked({{"artist", "Second"}, {"genre", "Blues"}})));
    EXPECT_EQ(readBytes(path), kAudio + emptyBlock().artist("Second", ' ').genre(0).bytes());
}

TEST(MassTagFile, CaptionIsReportedUntrimmed)
{
    TempDir dir;
    const std::string path = dir.file(" x.mp3");
    writeBytes(path, kAudio);
    EXPECT_EQ(massTagFile(path, massTagPatch(ticked({{"title", "x"}}))).reportLine, " x.mp3  ==>  TAG APPLIED.");
}

// A path that is missing, a folder or a pipe ends the whole run, unlike a failed write, after
// which the run goes on. The report line stays empty, and the failure is carried in failedOpen
// with the mode that was tried.
TEST(MassTagFile, OpenFailureStopsWithSummaryAndCreatesNothing)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder.mp3"));
    std::vector<const char*> names = {"missing.mp3", "folder.mp3"};
#ifndef _WIN32
    // Windows keeps its named pipes out of folders.
    ASSERT_EQ(mkfifo(dir.file("pipe.mp3").c_str(), 0600), 0);
    names.push_back("pipe.mp3");
#endif
    for (const char* name : names) {
        const Outcome outcome = massTagFile(dir.file(name), massTagPatch(ticked({{"title", "x"}})));
        EXPECT_EQ(outcome.next, Next::StopWithSummary) << name;
        // Must hold before the next line dereferences failedOpen.
        ASSERT_TRUE(outcome.failedOpen) << name;
        EXPECT_EQ(*outcome.failedOpen, tag::OpenMode::Update) << name;
        EXPECT_TRUE(outcome.reportLine.empty()) << name;
        EXPECT_FALSE(outcome.counted) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.mp3")));
}

// The full disk is a file size limit (setrlimit): POSIX only.
#ifndef _WIN32
TEST(MassTagFile, FailedAppendIsUndoneAndReported)
{
    TempDir dir;
    const std::string path = dir.file("full.mp3");
    writeBytes(path, kAudio);
    Outcome outcome;
    {
        // Room for 64 of the record's 128 bytes, so the append breaks off in the middle and the
        // part already written has to be taken away again. The inner block ends the limit before
        // the results are checked.
        FileSizeLimit limit(kAudio.size() + 64);
        outcome = massTagFile(path, massTagPatch(ticked({{"title", "x"}})));
    }
    EXPECT_EQ(outcome.next, Next::GoOn);
    EXPECT_FALSE(outcome.counted);
    EXPECT_EQ(outcome.reportLine, "full.mp3  ==>  *** FAILED ***!!");
    EXPECT_EQ(readBytes(path), kAudio) << "no part of a record stays at the end";
}
#endif

TEST(MassTagEmptyBlock, MarkerBlanksNulAndNoGenre)
{
    const tag::id3v1::Bytes block = massTagEmptyBlock();
    EXPECT_EQ(std::string(block.begin(), block.begin() + 126), "TAG" + std::string(123, ' '));
    EXPECT_EQ(block[126], 0x00);
    EXPECT_EQ(block[127], 0xFF);
}

// The title is not ticked but still appears, with its outer blanks kept, and "99" is filled up to
// four bytes. The comparison takes 3 + 30 + 60 + 4 + 30 = 127 bytes, which leaves out the genre.
// Byte 126 is a blank here, where massTagEmptyBlock() has a NUL.
TEST(MassTagImage, TextsAsTheyStandTickedOrNot)
{
    MassTagSettings s;
    s.fields.title = " Ti ";
    s.fields.year = "99";
    s.setYear = true;
    const std::string image = massTagImage(s);
    EXPECT_EQ(image.substr(0, 127), "TAG Ti " + std::string(26, ' ') + std::string(60, ' ') + "99  " + std::string(30, ' '));
}
