#include "tag/Id3v1.h"
#include "tag/Text.h"

#include "RecordBuilder.h"

#include <gtest/gtest.h>

using namespace tag::id3v1;

TEST(Trim, RemovesControlBytesAndBlanksAtTheEndsOnly)
{
    EXPECT_EQ(tag::trim(" \t\r\n a b \x01\x1f "), "a b");
    EXPECT_EQ(tag::trim("\xa0x\xa0"), "\xa0x\xa0"); // bytes of 128 and above are text
    EXPECT_EQ(tag::trim("   "), "");
    EXPECT_EQ(tag::trim(""), "");
}

TEST(FieldText, NulsCountAsBlanksAndTheTextIsTrimmed)
{
    struct Case {
        const char* name;
        RecordBuilder record;
        Field field;
        std::string expected;
    };
    const Case cases[] = {
        {"four letters then NULs", RecordBuilder().title("Song"), kTitle, "Song"},
        {"NUL between letters", RecordBuilder().title(std::string("A\0B", 3)), kTitle, "A B"},
        {"year of four NULs", RecordBuilder().year(std::string(4, '\0')), kYear, ""},
        {"leading blanks", RecordBuilder().artist("   Nova", ' '), kArtist, "Nova"},
        {"full width", RecordBuilder().album(std::string(30, 'x')), kAlbum, std::string(30, 'x')},
        {"title does not run into artist", RecordBuilder().title(std::string(30, 't')).artist("a"), kTitle,
         std::string(30, 't')},
        {"track number byte trimmed away", RecordBuilder().comment("Hi").byte(126, 7), kComment, "Hi"},
        {"letter at 126 kept", RecordBuilder().comment("Hi").byte(126, 'A'), kComment,
         "Hi" + std::string(27, ' ') + "A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fieldText(c.record.record(), c.field), c.expected) << c.name;
}

TEST(FieldText, GenreByteIsNotText)
{
    const auto record = RecordBuilder().comment(std::string(30, 'c')).genre(0).record();
    EXPECT_EQ(fieldText(record, kComment), std::string(30, 'c'));
}

TEST(Marker, OnlyCapitalTag)
{
    EXPECT_TRUE(hasMarker(RecordBuilder().record()));
    EXPECT_FALSE(hasMarker(RecordBuilder().marker("tag").record()));
    EXPECT_FALSE(hasMarker(RecordBuilder().marker("TAX").record()));
}

TEST(TagImage, ShortTextsLandAtTheirOffsets)
{
    const std::string image = tagImage("Song", "", "", "1999", "");
    EXPECT_EQ(image.size(), 130u + 8u);
    EXPECT_EQ(image.substr(0, 127),
              "TAG" + std::string("Song") + std::string(26, ' ') + std::string(60, ' ') + "1999" +
                  std::string(30, ' '));
}

TEST(TagImage, AllEmptyIsMarkerAndBlanks)
{
    EXPECT_EQ(tagImage("", "", "", "", "").substr(0, 127), "TAG" + std::string(124, ' '));
}

TEST(TagImage, FullWidthTextsStandBackToBack)
{
    const std::string t(30, 't'), a(30, 'a'), l(30, 'l'), y(4, 'y'), c(30, 'c');
    const std::string image = tagImage(t, a, l, y, c);
    EXPECT_EQ(image.size(), 254u);
    EXPECT_EQ(image.substr(0, 127), "TAG" + t + a + l + y + c);
    EXPECT_EQ(image.substr(127), std::string(127, ' '));
}

TEST(TagImage, ShortYearKeepsTheCommentInPlace)
{
    const std::string image = tagImage("", "", "", "99", "Note");
    EXPECT_EQ(image.substr(93, 4), "99  ");
    EXPECT_EQ(image.substr(97, 4), "Note");
}

TEST(TagImage, OverlongTitlePushesItsRestBehindTheArtist)
{
    const std::string title = std::string(30, 'T') + "12345";
    const std::string image = tagImage(title, "ab", "", "", "");
    EXPECT_EQ(image.substr(3, 30), std::string(30, 'T'));
    EXPECT_EQ(image.substr(33, 30), "ab12345" + std::string(23, ' '));
    EXPECT_EQ(image.substr(63, 30), std::string(30, ' '));
}

TEST(TagImage, TitleAndArtistOnly)
{
    const std::string image = titleArtistImage("Title", "Artist");
    EXPECT_EQ(image.size(), 63u + 11u);
    EXPECT_EQ(image.substr(0, 3), "   ");
    EXPECT_EQ(image.substr(3, 30), "Title" + std::string(25, ' '));
    EXPECT_EQ(image.substr(33, 30), "Artist" + std::string(24, ' '));
}

TEST(EmptyBlocks, TheTwoBatchBlocks)
{
    const Record mass = massTagEmptyBlock();
    EXPECT_EQ(std::string(mass.begin(), mass.begin() + 126), "TAG" + std::string(123, ' '));
    EXPECT_EQ(mass[126], 0x00);
    EXPECT_EQ(mass[127], 0xFF);

    const Record names = namesTagEmptyBlock();
    EXPECT_EQ(std::string(names.begin(), names.begin() + 127), "TAG" + std::string(124, ' '));
    EXPECT_EQ(names[127], 0x00);
}

TEST(RecordFromImage, FirstBytesOfTheImageAndTheGenre)
{
    const Record r = recordFromImage(tagImage("A", "B", "C", "D", "E"), 17);
    EXPECT_EQ(fieldText(r, kTitle), "A");
    EXPECT_EQ(fieldText(r, kComment), "E");
    EXPECT_EQ(r[127], 17);
}
