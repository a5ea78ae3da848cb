/*
 * Checks how title and artist are taken from a file's name. The first tests work on bytes alone: a
 * name and its settings go in, a rendered tag block comes out, and its two fields are compared
 * byte by byte. The later ones run the same step on real files in a temporary folder and look at
 * three results together: the outcome, the report line and what is on disk afterwards, also when
 * the file cannot be opened or the write breaks off.
 */
#include "batch/TagsFromNames.h"

#include "BatchFixture.h"

using namespace batch;

namespace {

// `text` may have at most 30 bytes: the subtraction is unsigned, so longer text would wrap to a
// huge count and make std::string throw. Bytes are counted, not letters, so text must come already
// in Windows-1250: "Title" gets 25 blanks.
std::string field(std::string_view text) { return std::string(text) + std::string(30 - text.size(), ' '); }

// Repeats a whole sequence, which the fill constructor of std::string cannot: an s with its
// combining mark is 3 bytes.
std::string repeated(std::string_view text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

} // namespace

TEST(TagsFromNamesFields, NameCases)
{
    struct Case {
        std::string name;
        const char* delimiter;
        bool underscores;
        std::string title;  // the 30 bytes of the title field
        std::string artist; // the 30 bytes of the artist field
    };
    // These 28 letters and the two blanks after them make exactly 30 characters, so the cut falls
    // just before the b's and none may show.
    const std::string a28(28, 'a');
    // The first delimiter splits the name, so "A - B - C" gives A and "B - C". It is looked for
    // with the extension still there: "p" in "Song.mp3" gives the artist "Song.m". Trimming comes
    // before underscores turn into blanks, which is why " Title" keeps its leading blank.
    const Case cases[] = {
        {"Artist - Title.mp3", "-", false, field("Title"), field("Artist")},
        {"A - B - C.mp3", "-", false, field("B - C"), field("A")},
        {"Song.mp3", "-", false, field("Song"), field("")},
        {"Artist - Title.mp3", "", false, field("Artist - Title"), field("")},
        {"-Title.mp3", "-", false, field("Title"), field("")},
        {"Artist - .mp3", "-", false, field(""), field("Artist")},
        {"Artist - Title.MP3", "-", false, field("Title"), field("Artist")},
        {"Song.mp3", ".", false, field(""), field("Song")},
        {"Song.mp3", "p", false, field(""), field("Song.m")},
        // The cut keeps 30 characters, then trims the blanks it left at the end.
        {"X - " + a28 + "  bbbbbbbbbb.mp3", "-", false, field(a28), field("X")},
        {"X - " + std::string(40, 'c') + ".mp3", "-", false, std::string(30, 'c'), field("X")},
        {"Artist_-_Title.mp3", "-", true, " Title" + std::string(24, ' '), field("Artist")},
        {"My_Band-Big_Hit.mp3", "-", true, field("Big Hit"), field("My Band")},
        {"My_Band-Big_Hit.mp3", "-", false, field("Big_Hit"), field("My_Band")},
        // Names are UTF-8; the fields hold Windows-1250, "?" where it has no byte.
        {"\xC5\xBDluva - P\xC3\xADse\xC5\x88.mp3", "-", false, field("P\xEDse\xF2"), field("\x8Eluva")},
        {"\xE6\x97\xA5\xE6\x9C\xAC - \xE6\xAD\x8C.mp3", "-", false, field("?"), field("??")},
        // Names copied from some systems spell a letter as base and combining
        // marks; composed, each is one byte and one of the 30 characters.
        {"C\u030Cuc\u030Coriedka - Ta\u0301nok.mp3", "-", false, field("T\xE1nok"), field("\xC8u\xE8oriedka")},
        {"X - " + repeated("s\u030C", 40) + ".mp3", "-", false, std::string(30, '\x9A'), field("X")},
        {"Man\u0303ana - Ni\u0301n\u0303o.mp3", "-", false, field("N\xED?o"), field("Ma?ana")},
        {"A \xE2\x80\x93 B.mp3", "\xE2\x80\x93", false, field("B"), field("A")},
        {"\tTabbed\t-\tName\t.mp3", "-", false, field("Name"), field("Tabbed")},
    };
    for (const Case& c : cases) {
        TagsFromNamesSettings settings{c.delimiter, c.underscores};
        const tag::id3v1::Bytes bytes = namesFields(c.name, settings).render();
        // Title is bytes 3 to 32 and artist 33 to 62, after the 3-byte marker. The name is added
        // to the message, as the line number is the same for each row.
        EXPECT_EQ(std::string(bytes.begin() + 3, bytes.begin() + 33), c.title) << c.name;
        EXPECT_EQ(std::string(bytes.begin() + 33, bytes.begin() + 63), c.artist) << c.name;
    }
}

// The empty block ends in genre 0, while a file that had no tag ends up with 0xFF, as the next
// test expects.
TEST(NamesTagEmptyBlock, MarkerBlanksAndGenre0)
{
    const tag::id3v1::Bytes block = namesTagEmptyBlock();
    EXPECT_EQ(std::string(block.begin(), block.begin() + 127), "TAG" + std::string(124, ' '));
    EXPECT_EQ(block[127], 0x00);
}

TEST(TagsFromNamesFile, NewTagGetsGenre255AndOldTagKeepsTheRest)
{
    TempDir dir;
    const RecordBuilder old = RecordBuilder().title("Was").artist("Who").album("Album").year("1999").comment("Hi").genre(17);
    writeBytes(dir.file("Nova - Jazz.mp3"), kAudio);
    writeBytes(dir.file("Kmen - Rock.mp3"), kAudio + old.bytes());
    const TagsFromNamesSettings settings{"-", false};

    for (const char* name : {"Nova - Jazz.mp3", "Kmen - Rock.mp3"}) {
        const Outcome outcome = tagsFromNameFile(dir.file(name), settings);
        EXPECT_EQ(outcome.next, Next::GoOn);
        EXPECT_TRUE(outcome.counted);
        EXPECT_EQ(outcome.reportLine, std::string(name) + "  ==>  TAG Fields APPLIED.");
    }
    // The 64 blanks are album, year and comment (30 + 4 + 30); with marker, two fields and genre
    // that makes 128 bytes.
    EXPECT_EQ(readBytes(dir.file("Nova - Jazz.mp3")),
              kAudio + "TAG" + field("Jazz") + field("Nova") + std::string(64, ' ') + "\xFF");
    EXPECT_EQ(readBytes(dir.file("Kmen - Rock.mp3")),
              kAudio + RecordBuilder(old).title("Rock", ' ').artist("Kmen", ' ').bytes());
}

TEST(TagsFromNamesFile, ReportLineTrimsTheCaption)
{
    TempDir dir;
    writeBytes(dir.file(" x.mp3"), kAudio);
    // Only the report drops the leading blank; the file itself must be opened under its full name.
    EXPECT_EQ(tagsFromNameFile(dir.file(" x.mp3"), {"-", false}).reportLine, "x.mp3  ==>  TAG Fields APPLIED.");
}

TEST(TagsFromNamesFile, OpenFailureStopsWithoutSummary)
{
    TempDir dir;
    const Outcome outcome = tagsFromNameFile(dir.file("gone.mp3"), {"-", false});
    EXPECT_EQ(outcome.next, Next::Stop);
    // Asserted, not just expected, because the next line dereferences the optional.
    ASSERT_TRUE(outcome.failedOpen);
    EXPECT_EQ(*outcome.failedOpen, tag::OpenMode::Update);
    EXPECT_TRUE(outcome.reportLine.empty());
    // Opening for update must not create the missing file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("gone.mp3")));
}

// The full disk is a file size limit (setrlimit): POSIX only.
#ifndef _WIN32
TEST(TagsFromNamesFile, FailedAppendIsUndoneAndReported)
{
    TempDir dir;
    const std::string path = dir.file("A - B.mp3");
    writeBytes(path, kAudio);
    Outcome outcome;
    {
        // Leaves room for 10 of the tag's 128 bytes, so the append can start but not finish. The
        // file must then be back to its audio alone. The outcome is declared outside the block
        // because it is checked after the limit's scope has ended.
        FileSizeLimit limit(kAudio.size() + 10);
        outcome = tagsFromNameFile(path, {"-", false});
    }
    EXPECT_EQ(outcome.reportLine, "A - B.mp3  ==>  *** FAILED ***!!");
    EXPECT_FALSE(outcome.counted);
    EXPECT_EQ(readBytes(path), kAudio);
}
#endif
