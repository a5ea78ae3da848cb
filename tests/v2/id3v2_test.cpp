/*
 * Checks what is found of ID3v2 and APE tags in files put together byte by byte, and the one-line
 * summary made from the values. The builders make a tag, kAudio stands for the sound, and a record
 * may follow; the result goes to id3v2Of as bytes or through a temporary file to readId3v2 or
 * readOtherTags. Whether values can be read depends on the build, so tests that need them ask
 * readsValues() first and skip, while finding a tag, its version and its size is expected without
 * TagLib too.
 */
#include "v2/Id3v2.h"

#include "Id3v2Builder.h"
#include "RecordBuilder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <span>

using namespace v2;

namespace {

// The span only points into the string, so the string has to outlive its use. A temporary passed
// within one call expression lasts long enough.
std::span<const std::uint8_t> bytesOf(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The text in UTF-16 with a byte order mark, little- or big-endian.
std::string utf16(std::u16string_view text, bool bigEndian = false)
{
    // Only the little-endian form starts with a mark. The big-endian form has none, as encoding 2
    // of ID3v2.4 wants it.
    std::string out = bigEndian ? "" : "\xFF\xFE";
    for (const char16_t c : text) {
        // Ž is U+017D: low is 7D and high is 01, written 7D 01 in little-endian and 01 7D in
        // big-endian.
        const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

// A comment frame's body: encoding, language, description, NUL, text.
std::string comment(std::uint8_t encoding, const std::string& description, const std::string& text)
{
    // The NUL that ends the description is as wide as a code unit: two bytes in the UTF-16
    // encodings 1 and 2, one byte in 0 and 3. The description and text must already be in the
    // encoding named.
    const std::string nul = encoding == 1 || encoding == 2 ? std::string(2, '\0') : std::string(1, '\0');
    return std::string(1, static_cast<char>(encoding)) + "slk" + description + nul + text;
}

// A run of one byte value cannot spell the "ID3" or "APETAGEX" that a tag is known by.
const std::string kAudio(3000, '\x55');

} // namespace

TEST(Id3v2Values, VersionsAndEncodings)
{
    if (!readsValues())
        GTEST_SKIP() << "built without TagLib: no values are read";
    struct Case {
        const char* name;
        std::string tag;
        Id3v2Values expected;
    };
    // Builds the expected values in the order version, title, artist, album, year, track, genre,
    // comment. An empty string or track 0 stands for a field the tag lacks. The values state is
    // not set here, as the loop checks it against Values::Read itself.
    const auto values = [](const char* version, std::string title, std::string artist, std::string album,
                           std::string year, unsigned track, std::string genre, std::string comment) {
        Id3v2Values v;
        v.version = version;
        v.title = std::move(title), v.artist = std::move(artist), v.album = std::move(album);
        v.year = std::move(year), v.track = track, v.genre = std::move(genre), v.comment = std::move(comment);
        return v;
    };
    // The rows also fix how raw text is reduced: "(17)" becomes Rock, "3/12" track 3, and
    // "1999-05-01" the year 1999. Version 2.2 has frame names of three letters, the later ones
    // four. The iTunNORM comment stands first in its tag, so taking simply the first comment would
    // fail that row.
    const Case cases[] = {
        {"2.2 in Latin-1, genre by number",
         Id3v2Builder(2)
             .text("TT2", 0, "Kaskad\xE9r")
             .text("TP1", 0, "El\xE1n")
             .text("TAL", 0, "Nie sme zl\xED")
             .text("TYE", 0, "1988")
             .text("TRK", 0, "3/12")
             .text("TCO", 0, "(17)")
             .frame("COM", comment(0, "", "Koment\xE1r"))
             .padding(64)
             .bytes(),
         values("ID3v2.2", "Kaskadér", "Elán", "Nie sme zlí", "1988", 3, "Rock", "Komentár")},
        {"2.3 in UTF-16 with a byte order mark",
         Id3v2Builder(3)
             .text("TIT2", 1, utf16(u"Žltý kvet"))
             .text("TPE1", 1, utf16(u"Ľudová ťažká"))
             .text("TALB", 1, utf16(u"Čučoriedky"))
             .text("TYER", 0, "2001")
             .text("TRCK", 0, "7")
             .text("TCON", 1, utf16(u"Folk"))
             .frame("COMM", comment(1, utf16(u""), utf16(u"Šťavnaté")))
             .bytes(),
         values("ID3v2.3", "Žltý kvet", "Ľudová ťažká", "Čučoriedky", "2001", 7, "Folk", "Šťavnaté")},
        {"2.4 in UTF-8 with a footer",
         Id3v2Builder(4)
             .text("TIT2", 3, "Ráno")
             .text("TPE1", 3, "Žltý kvet")
             .text("TDRC", 3, "1999-05-01")
             .text("TRCK", 3, "12/14")
             .frame("COMM", comment(3, "", "ľščťžýáíé"))
             .footer()
             .bytes(),
         values("ID3v2.4", "Ráno", "Žltý kvet", "", "1999", 12, "", "ľščťžýáíé")},
        {"2.4 in UTF-16 big-endian without a mark",
         Id3v2Builder(4).text("TIT2", 2, utf16(u"Ďaleko", true)).text("TPE1", 2, utf16(u"Ňuňo", true)).bytes(),
         values("ID3v2.4", "Ďaleko", "Ňuňo", "", "", 0, "", "")},
        {"the comment without a description comes first",
         Id3v2Builder(3)
             .frame("COMM", comment(0, "iTunNORM", " 0000 0001"))
             .frame("COMM", comment(0, "", "the comment"))
             .bytes(),
         values("ID3v2.3", "", "", "", "", 0, "", "the comment")},
        {"padding only", Id3v2Builder(3).padding(1024).bytes(), values("ID3v2.3", "", "", "", "", 0, "", "")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // From the bytes alone, and from a file whose audio and record follow.
        TempDir dir;
        const std::string path = dir.file("s\u00FAbor.mp3");
        // The record's title differs from the titles expected, so a value taken from the record
        // instead of the tag would show. The ú in the file name puts a path beyond ASCII to use as
        // well.
        writeBytes(path, c.tag + kAudio + RecordBuilder().title("Iny").bytes());
        for (const auto& found : {id3v2Of(bytesOf(c.tag)), readId3v2(path)}) {
            ASSERT_TRUE(found);
            EXPECT_EQ(found->values, Values::Read);
            EXPECT_EQ(found->version, c.expected.version);
            EXPECT_EQ(found->title, c.expected.title);
            EXPECT_EQ(found->artist, c.expected.artist);
            EXPECT_EQ(found->album, c.expected.album);
            EXPECT_EQ(found->year, c.expected.year);
            EXPECT_EQ(found->track, c.expected.track);
            EXPECT_EQ(found->genre, c.expected.genre);
            EXPECT_EQ(found->comment, c.expected.comment);
            EXPECT_EQ(found->empty(), c.expected.empty());
        }
    }
}

// A file cut off inside its tag: what is there is read, and nothing past
// the file's end is asked for.
TEST(Id3v2Values, AFileEndingInsideItsTag)
{
    if (!readsValues())
        GTEST_SKIP() << "built without TagLib: no values are read";
    TempDir dir;
    const std::string tag = Id3v2Builder(3).text("TIT2", 0, "Cel\xFD").text("TPE1", 0, "Polovica").bytes();
    // No padding was asked for, so the cut falls in the last frame, TPE1, and TIT2 before it stays
    // whole. The artist is left unchecked.
    writeBytes(dir.file("a.mp3"), tag.substr(0, tag.size() - 4));
    const auto found = readId3v2(dir.file("a.mp3"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->values, Values::Read);
    // The size comes from the header, so it is that of the uncut tag, four bytes more than the
    // file holds.
    EXPECT_EQ(found->header.totalSize(), tag.size());
    EXPECT_EQ(found->title, "Celý");
}

// What one reading finds at both ends of a file.
TEST(OtherTags, HeadAndTailOfFiles)
{
    const std::string id3v2 = Id3v2Builder(3).text("TIT2", 0, "Kaskad\xE9r").padding(200).bytes();
    const std::string record = RecordBuilder().title("Kaskader").bytes();
    struct Case {
        const char* name;
        std::string file;
        bool hasId3v2;
        bool hasApe;
    };
    // The invalid header has 0x80 among its size bytes, where the top bit must be clear. Its
    // length of 10 is given because the literal holds NULs. APE tags are placed both before a
    // record and at the very end, as they have to be found in either place.
    const Case cases[] = {
        {"ID3v2 and a record", id3v2 + kAudio + record, true, false},
        {"ID3v2 only", id3v2 + kAudio, true, false},
        {"ID3v2, APE and a record", id3v2 + kAudio + apeTag(300) + record, true, true},
        {"APE and a record", kAudio + apeTag(300) + record, false, true},
        {"APE of 131 bytes", kAudio + apeTag(131), false, true},
        {"a record only", kAudio + record, false, false},
        {"nothing", kAudio, false, false},
        {"an empty file", "", false, false},
        {"an ID3v2 header only", id3v2.substr(0, 10), true, false},
        {"an invalid header", std::string("ID3\x03\x00\x00\x00\x00\x80\x00", 10) + kAudio, false, false},
        {"ID3v2 behind the audio is none", kAudio + id3v2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeBytes(dir.file("a.mp3"), c.file);
        const OtherTags found = readOtherTags(dir.file("a.mp3"));
        EXPECT_EQ(found.id3v2.has_value(), c.hasId3v2);
        EXPECT_EQ(found.ape.has_value(), c.hasApe);
        if (found.id3v2) {
            // Holds for the row with the bare ten-byte header too, since the size is the one
            // declared there.
            EXPECT_EQ(found.id3v2->header.totalSize(), id3v2.size());
        }
    }
}

TEST(OtherTags, NoFileOrNoRegularFileHasNone)
{
    TempDir dir;
    // A missing file and a directory both have to give an empty result, not an exception.
    for (const std::string& path : {dir.file("missing.mp3"), utf8Of(dir.path())}) {
        const OtherTags found = readOtherTags(path);
        EXPECT_FALSE(found.id3v2);
        EXPECT_FALSE(found.ape);
    }
}

// A tag past the bound is reported, and its bytes are not read: here the
// file is far shorter than the header says.
TEST(Id3v2Values, ALargeTagIsReportedWithoutItsValues)
{
    TempDir dir;
    // A body of exactly kMostValueBytes is already too large, the whole tag being ten bytes more.
    // There is no skip here: TooLarge is expected with and without TagLib.
    const std::uint32_t body = static_cast<std::uint32_t>(kMostValueBytes);
    const std::string header = "ID3" + std::string("\x04\x00\x00", 3) + syncsafe(body);
    // A complete small tag follows the header, so its title "x" would turn up if the bytes were
    // read after all.
    writeBytes(dir.file("a.mp3"), header + Id3v2Builder(4).text("TIT2", 3, "x").bytes() + kAudio);
    const auto found = readId3v2(dir.file("a.mp3"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->values, Values::TooLarge);
    EXPECT_EQ(found->version, "ID3v2.4");
    EXPECT_EQ(found->header.totalSize(), 10 + std::uint64_t{body});
    EXPECT_TRUE(found->title.empty());
    EXPECT_EQ(summary(*found), "ID3v2.4");
}

// The counterpart of the tests above that skip: it runs only in a build without TagLib, where the
// header alone must still give the version.
TEST(Id3v2Values, WithoutTagLibTheTagIsStillFound)
{
    if (readsValues())
        GTEST_SKIP() << "built with TagLib: the values are read";
    const auto found = id3v2Of(bytesOf(Id3v2Builder(3).text("TIT2", 0, "x").bytes()));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->values, Values::NotBuilt);
    EXPECT_EQ(found->version, "ID3v2.3");
    EXPECT_EQ(summary(*found), "ID3v2.3");
}

TEST(Summary, ArtistDashTitleAndWhatIsLeftOut)
{
    struct Case {
        const char* name;
        Values values;
        std::string artist, title;
        const char* line;
    };
    // The colon appears only when an artist or title follows, and the dash only between the two. A
    // line feed, tab or carriage return turns into one space, which keeps the summary on one line.
    const Case cases[] = {
        {"both", Values::Read, "Elán", "Kaskadér", "ID3v2.3: Elán – Kaskadér"},
        {"no artist", Values::Read, "", "Kaskadér", "ID3v2.3: Kaskadér"},
        {"no title", Values::Read, "Elán", "", "ID3v2.3: Elán"},
        {"neither", Values::Read, "", "", "ID3v2.3"},
        {"line breaks and tabs", Values::Read, "El\nán", "Kas\tka\rdér", "ID3v2.3: El án – Kas ka dér"},
        {"too large", Values::TooLarge, "", "", "ID3v2.3"},
        {"not built", Values::NotBuilt, "", "", "ID3v2.3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Id3v2Values values;
        values.version = "ID3v2.3";
        values.values = c.values;
        values.artist = c.artist;
        values.title = c.title;
        EXPECT_EQ(summary(values), c.line);
    }
}
