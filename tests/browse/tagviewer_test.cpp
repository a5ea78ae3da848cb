/*
 * Covers what the viewer shows of a file: its size as text, its path put together from folder and
 * name, and the tag read from its last 128 bytes. The two text functions are checked from tables,
 * the reading on real files in a temporary folder. A read has three outcomes to keep apart:
 * nothing at all when the file cannot be read, a size without a tag, and a size with one.
 */
#include "browse/TagViewer.h"
#include "files/FileAccess.h"
#include "files/Paths.h"

#include "RecordBuilder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

using files::pathInFolder;
using browse::readShownTag;
using browse::sizeText;

namespace {

const std::string kAudio(300, '\xAA');

// The size in bytes, and the megabytes expected with each of the two decimal separators.
struct SizeCase {
    std::int64_t size;
    const char* comma;
    const char* point;
};

} // namespace

TEST(SizeText, TwoDecimalsWhateverTheSeparator)
{
    const std::int64_t mb = 1 << 20;
    // A number that comes out exact is written short, as "1" or "1,5"; a rounded one shows both
    // decimals, so 5 MB and a byte is "5,00". 100 MB and a byte needs 27 bits where single
    // precision keeps 24, so it becomes exactly 100. The last row is above 2 GB and must not
    // overflow 32 bits.
    const SizeCase cases[] = {
        {128, "0,00", "0.00"},
        {mb, "1", "1"},
        {mb * 3 / 2, "1,5", "1.5"},
        {1500000, "1,43", "1.43"},
        {5 * mb + 1, "5,00", "5.00"},
        {100 * mb, "100", "100"},
        {100 * mb + 1, "100", "100"}, // single precision drops the byte
        {0, "0", "0"},
        {10, "0,00", "0.00"}, // no exponent, however small
        {(std::int64_t(3) << 30) + 1, "3072", "3072"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // The count in brackets is exact, also where the megabytes are rounded.
        const std::string bytes = " MBytes. (" + std::to_string(c.size) + " bytes)";
        EXPECT_EQ(sizeText(c.size, ","), std::string("File Size : ") + c.comma + bytes);
        EXPECT_EQ(sizeText(c.size, "."), std::string("File Size : ") + c.point + bytes);
    }
}

// The system's own delimiter joins them: '/' here, '\\' on Windows.
TEST(PathInFolder, OneDelimiterBetween)
{
    const std::string d(1, files::pathDelimiter());
    EXPECT_EQ(pathInFolder("/music", "a.mp3"), "/music" + d + "a.mp3");
    // A slash already at the folder's end is not doubled.
    EXPECT_EQ(pathInFolder("/music/", "a.mp3"), "/music" + d + "a.mp3");
    // The root is nothing but its delimiter, which has to stay.
    EXPECT_EQ(pathInFolder("/", "a.mp3"), d + "a.mp3");
#ifdef _WIN32
    EXPECT_EQ(pathInFolder("C:\\music\\", "a.mp3"), "C:\\music\\a.mp3");
    EXPECT_EQ(pathInFolder("C:\\", "a.mp3"), "C:\\a.mp3");
#endif
}

TEST(ReadShownTag, FileWithTag)
{
    TempDir dir;
    const std::string path = dir.file("a.mp3");
    const std::string record = RecordBuilder().title("Song").artist(std::string("A\0B", 3)).genre(17).bytes();
    writeBytes(path, kAudio + record);

    tag::TagFile file;
    const auto shown = readShownTag(file, path);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(file.isOpen());
    // The size is that of the whole file with its tag: 300 + 128 = 428.
    EXPECT_EQ(shown->size, static_cast<std::int64_t>(kAudio.size() + 128));
    ASSERT_TRUE(shown->tag);
    // A text ends at its first NUL, and is trimmed.
    EXPECT_EQ(shown->tag->title, "Song");
    EXPECT_EQ(shown->tag->artist, "A");
    EXPECT_EQ(shown->tag->comment, "");
    EXPECT_EQ(shown->tag->genre, 17);
}

TEST(ReadShownTag, TrackNumberIsNoPartOfTheComment)
{
    TempDir dir;
    struct Case {
        const char* name;
        RecordBuilder record;
        std::string comment;
        int track;
    };
    // Both records have "A", the number 65, in byte 126. Behind a NUL it is the track. Behind a
    // blank it is the comment's 30th byte: "Hi", 27 blanks and "A", where the "A" keeps the blanks
    // from being trimmed.
    const Case cases[] = {
        {"ID3v1.1 track 65", RecordBuilder().comment("Hi").byte(126, 'A'), "Hi", 65},
        {"blank before the A", RecordBuilder().comment("Hi", ' ').byte(126, 'A'), "Hi" + std::string(27, ' ') + "A", 0},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file("a.mp3");
        writeBytes(path, kAudio + c.record.bytes());
        tag::TagFile file;
        const auto shown = readShownTag(file, path);
        ASSERT_TRUE(shown && shown->tag) << c.name;
        EXPECT_EQ(shown->tag->comment, c.comment) << c.name;
        EXPECT_EQ(shown->tag->track, c.track) << c.name;
    }
}

TEST(ReadShownTag, NoTag)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        bool hasTag;
    };
    // The marker counts only in capitals and only 128 bytes before the end. A file that is just a
    // record therefore has its tag at byte 0, while one of 53 bytes beginning with "TAG" has none.
    const Case cases[] = {
        {"untagged", kAudio + std::string(128, 'x'), false},
        {"lower-case marker", kAudio + RecordBuilder().marker("tag").bytes(), false},
        {"exactly a record", RecordBuilder().bytes(), true},
        {"shorter than a record", std::string("TAG") + std::string(50, ' '), false},
        {"empty", std::string(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".mp3");
        writeBytes(path, c.bytes);
        tag::TagFile file;
        const auto shown = readShownTag(file, path);
        // A file without a tag, even an empty one, is still a successful read; only the tag inside
        // is missing.
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->size, static_cast<std::int64_t>(c.bytes.size())) << "the real size";
        EXPECT_EQ(shown->tag.has_value(), c.hasTag);
        // Reading leaves the bytes as they were.
        EXPECT_EQ(readBytes(path), c.bytes);
    }
}

TEST(ReadShownTag, MissingFileOrFolder)
{
    TempDir dir;
    tag::TagFile file;
    EXPECT_FALSE(readShownTag(file, dir.file("gone.mp3")));
    // The caller learns the reason from the file object, since the result itself is just empty.
    EXPECT_NE(file.errorCode(), 0);
    std::filesystem::create_directory(dir.file("Album.mp3"));
    EXPECT_FALSE(readShownTag(file, dir.file("Album.mp3")));
}
