/*
 * Checks Record in both directions between its fields and the 128 bytes of an ID3v1 record. parse
 * cuts texts at their first NUL, trims them and decides whether byte 126 is a track. image lays
 * the texts out as a longer string, and render takes the first 127 bytes from that layout and adds
 * track and genre. The last test joins the two: what was rendered must parse back to an equal
 * Record.
 */
#include "tag/Record.h"

#include "RecordBuilder.h"

#include <gtest/gtest.h>

using tag::Record;
namespace id3v1 = tag::id3v1;

namespace {

// The range must lie within the 128 bytes, as nothing here checks it.
std::string text(const id3v1::Bytes& bytes, std::size_t offset, std::size_t count)
{
    return std::string(bytes.begin() + offset, bytes.begin() + offset + count);
}

Record withComment(std::string comment, std::uint8_t track)
{
    Record r;
    r.comment = std::move(comment);
    r.track = track;
    return r;
}

} // namespace

TEST(RecordParse, TextsEndAtTheirFirstNulAndAreTrimmed)
{
    struct Case {
        const char* name;
        RecordBuilder bytes;
        // A pointer to member, so that one table can check a different text in each case.
        std::string Record::*field;
        std::string expected;
    };
    // Strings with a NUL inside are built with an explicit length, as a plain literal would end at
    // the NUL and the bytes behind it would not be tested.
    const Case cases[] = {
        {"four letters then NULs", RecordBuilder().title("Song"), &Record::title, "Song"},
        {"NUL between letters", RecordBuilder().title(std::string("A\0B", 3)), &Record::title, "A"},
        {"junk behind the NULs another tool left", RecordBuilder().album(std::string("12345\0\0\0junk", 12)),
         &Record::album, "12345"},
        {"NUL first", RecordBuilder().artist(std::string("\0Nova", 5)), &Record::artist, ""},
        {"year of four NULs", RecordBuilder().year(std::string(4, '\0')), &Record::year, ""},
        {"leading blanks", RecordBuilder().artist("   Nova", ' '), &Record::artist, "Nova"},
        {"full width", RecordBuilder().album(std::string(30, 'x')), &Record::album, std::string(30, 'x')},
        {"title does not run into artist", RecordBuilder().title(std::string(30, 't')).artist("a"), &Record::title,
         std::string(30, 't')},
        {"genre byte is not comment", RecordBuilder().comment(std::string(30, 'c')).genre(0), &Record::comment,
         std::string(30, 'c')},
        // Records without the ID3v1.1 pattern keep bytes 125 and 126 in the comment.
        {"letter at 126 after a blank", RecordBuilder().comment("Hi", ' ').byte(126, 'A'), &Record::comment,
         "Hi" + std::string(27, ' ') + "A"},
        {"control byte at 126 after a blank is trimmed", RecordBuilder().comment("Hi", ' ').byte(126, 7),
         &Record::comment, "Hi"},
        {"letter at 125 and NUL at 126", RecordBuilder().comment(std::string(28, 'c') + "d"), &Record::comment,
         std::string(28, 'c') + "d"},
        // With it, the track is no part of the comment.
        {"track 65 is no letter A", RecordBuilder().comment("Hi").byte(126, 'A'), &Record::comment, "Hi"},
        {"28-byte comment beside a track", RecordBuilder().comment(std::string(28, 'c')).byte(126, 3),
         &Record::comment, std::string(28, 'c')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Record::parse(c.bytes.record()).*c.field, c.expected) << c.name;
}

TEST(RecordParse, EmptyTextAgreesWithTheParsedText)
{
    // " \0" and "1999" are separate literals because \01 would be read as one octal escape. The
    // set covers texts that are empty for different reasons: NUL first, only blanks, only control
    // bytes, or a comment followed by nothing but a track.
    const RecordBuilder records[] = {
        RecordBuilder(),
        RecordBuilder().title("Song").artist("   ", ' ').album(std::string("\t\n\x01", 3)),
        RecordBuilder().artist(std::string("\0Nova", 5)).year(std::string(" \0" "1999", 6)),
        RecordBuilder().album(std::string(30, 'x')).comment(std::string(30, ' ')),
        RecordBuilder().title(std::string("\x9a", 1)).comment("Hi", ' ').byte(126, 'A'),
        RecordBuilder().comment("", ' ').byte(126, 7),
        RecordBuilder().comment(std::string(28, ' ')).byte(126, 3),
        RecordBuilder().comment(std::string(28, ' ') + "d"),
    };
    for (std::size_t i = 0; i < std::size(records); ++i) {
        const id3v1::Bytes bytes = records[i].record();
        const Record parsed = Record::parse(bytes);
        EXPECT_EQ(Record::emptyText(bytes, id3v1::kTitle), parsed.title.empty()) << i;
        EXPECT_EQ(Record::emptyText(bytes, id3v1::kArtist), parsed.artist.empty()) << i;
        EXPECT_EQ(Record::emptyText(bytes, id3v1::kAlbum), parsed.album.empty()) << i;
        EXPECT_EQ(Record::emptyText(bytes, id3v1::kYear), parsed.year.empty()) << i;
        // The comment's field is asked for per record: where byte 126 is a track, it must not make
        // an empty comment look filled.
        EXPECT_EQ(Record::emptyText(bytes, Record::commentField(bytes)), parsed.comment.empty()) << i;
    }
}

TEST(RecordParse, GenreAndTrackBytes)
{
    // Genre 200 has no name in the table, but parse keeps the byte as it is.
    const Record r = Record::parse(RecordBuilder().comment("Hi").byte(126, 'A').genre(200).record());
    EXPECT_EQ(r.genre, 200);
    EXPECT_EQ(r.track, 'A');
    EXPECT_EQ(Record::parse(RecordBuilder().comment("Hi", ' ').byte(126, 'A').record()).track, 0);
}

TEST(RecordImage, ShortTextsLandAtTheirOffsets)
{
    Record r;
    r.title = "Song";
    r.year = "1999";
    const std::string image = r.image();
    // The image is 130 bytes plus the length of each text, here 4 for the title and 4 for the
    // year.
    EXPECT_EQ(image.size(), 130u + 8u);
    EXPECT_EQ(image.substr(0, 127),
              "TAG" + std::string("Song") + std::string(26, ' ') + std::string(60, ' ') + "1999" +
                  std::string(30, ' '));
}

TEST(RecordRender, AllEmptyIsMarkerBlanksAndNoGenre)
{
    // Unset texts come out as blanks, not NULs, and a default Record has genre 255.
    const id3v1::Bytes bytes = Record().render();
    EXPECT_EQ(text(bytes, 0, 127), "TAG" + std::string(124, ' '));
    EXPECT_EQ(bytes[127], 0xFF);
}

TEST(RecordRender, FullWidthTextsStandBackToBack)
{
    const std::string t(30, 't'), a(30, 'a'), l(30, 'l'), y(4, 'y'), c(30, 'c');
    const Record r{t, a, l, y, c, 17};
    EXPECT_EQ(r.image().size(), 254u);
    // The texts fill bytes 3 to 126 and push the blanks behind them. From this rest render takes
    // nothing, as byte 127 of the record is the genre.
    EXPECT_EQ(r.image().substr(127), std::string(127, ' '));
    const id3v1::Bytes bytes = r.render();
    EXPECT_EQ(text(bytes, 0, 127), "TAG" + t + a + l + y + c);
    EXPECT_EQ(bytes[127], 17);
}

TEST(RecordRender, ShortYearKeepsTheCommentInPlace)
{
    const id3v1::Bytes bytes = Record{.year = "99", .comment = "Note"}.render();
    // The year's slot is bytes 93 to 96. Without the two blanks the comment would start at 95.
    EXPECT_EQ(text(bytes, 93, 4), "99  ");
    EXPECT_EQ(text(bytes, 97, 4), "Note");
}

TEST(RecordRender, OverlongTextsSpillIntoTheNextSlot)
{
    const std::string title = std::string(30, 'T') + "12345";
    const id3v1::Bytes bytes = Record{.title = title, .artist = "ab"}.render();
    EXPECT_EQ(text(bytes, 3, 30), std::string(30, 'T'));
    // The artist goes in at its own offset, in front of the five bytes the title left over: 2 + 5
    // + 23 blanks fill the slot, so the album still starts at 63.
    EXPECT_EQ(text(bytes, 33, 30), "ab12345" + std::string(23, ' '));
    EXPECT_EQ(text(bytes, 63, 30), std::string(30, ' '));

    // What is pushed behind byte 126 never reaches the record.
    const id3v1::Bytes cut = Record{.comment = std::string(35, 'c'), .genre = 3}.render();
    EXPECT_EQ(text(cut, 97, 30), std::string(30, 'c'));
    // The genre is set apart from the texts, so five bytes too many in the comment cannot reach
    // it.
    EXPECT_EQ(cut[127], 3);
}

TEST(RecordRender, TrackTakesBytes125And126WhenTheCommentLeavesThemFree)
{
    struct Case {
        const char* name;
        Record record;
        std::string tail; // bytes 97 to 126
    };
    const std::string c28(28, 'c');
    // 28 bytes of comment end at 124 and leave room for the NUL and the track. A 29th byte takes
    // 125, so the comment wins and track 9 is dropped.
    const Case cases[] = {
        {"short comment", withComment("Hi", 7), "Hi" + std::string(26, ' ') + std::string("\0\x07", 2)},
        {"empty comment", withComment("", 7), std::string(28, ' ') + std::string("\0\x07", 2)},
        {"28 bytes", withComment(c28, 9), c28 + std::string("\0\x09", 2)},
        {"29 bytes: written as typed", withComment(c28 + "d", 9), c28 + "d "},
        {"30 bytes: written as typed", withComment(c28 + "de", 9), c28 + "de"},
        {"no track", withComment("Hi", 0), "Hi" + std::string(28, ' ')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(c.record.render(), 97, 30), c.tail) << c.name;
}

TEST(RecordRender, ParseGivesBackWhatWasRendered)
{
    // These records fit their slots, as only such ones come back equal: no text is too long or has
    // blanks at its ends, and a comment beside a track has at most 28 bytes.
    const Record records[] = {
        {"Blue Sky", "Nova", "Night Songs", "2001", "made by our tagger", 17, 0},
        {"Blue Sky", "Nova", "Night Songs", "2001", "made by our tagger", 17, 12},
        {std::string(30, 't'), "a", "", "99", std::string(30, 'c'), 255, 0},
        {"\x8A\xE1l", "", "", "", std::string(28, 'c'), 0, 255},
    };
    for (const Record& r : records)
        EXPECT_EQ(Record::parse(r.render()), r) << r.title << " track " << int(r.track);
}
