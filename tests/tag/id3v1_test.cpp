/*
 * Checks the basics of reading an ID3v1 record: trimming a text, recognising the marker, and
 * telling a track number from comment text.
 */
#include "tag/Id3v1.h"
#include "tag/Text.h"

#include "RecordBuilder.h"

#include <gtest/gtest.h>

using namespace tag::id3v1;

TEST(Trim, RemovesControlBytesAndBlanksAtTheEndsOnly)
{
    EXPECT_EQ(tag::trim(" \t\r\n a b \x01\x1f "), "a b");
    // 0xA0 is the no-break space of code page 1250, yet it stays at both ends.
    EXPECT_EQ(tag::trim("\xa0x\xa0"), "\xa0x\xa0"); // bytes of 128 and above are text
    EXPECT_EQ(tag::trim("   "), "");
    EXPECT_EQ(tag::trim(""), "");
}

TEST(Marker, OnlyCapitalTag)
{
    EXPECT_TRUE(hasMarker(RecordBuilder().record()));
    EXPECT_FALSE(hasMarker(RecordBuilder().marker("tag").record()));
    EXPECT_FALSE(hasMarker(RecordBuilder().marker("TAX").record()));
}

TEST(TrackNumber, OnlyANulAt125AndAByteOtherThanNulAt126)
{
    struct Case {
        const char* name;
        RecordBuilder record;
        int track;
    };
    // The comment starts at byte 97, so 29 letters reach 125 (97 + 28). Without a NUL there, byte
    // 126 belongs to the comment and the track is 0.
    const Case cases[] = {
        {"NUL-filled comment and a track", RecordBuilder().comment("Hi").byte(126, 7), 7},
        {"track 255", RecordBuilder().comment("Hi").byte(126, 255), 255},
        {"a letter after the NUL is a track", RecordBuilder().comment("Hi").byte(126, 'A'), 'A'},
        {"NUL at both", RecordBuilder().comment("Hi"), 0},
        {"blank at 125", RecordBuilder().comment("Hi", ' ').byte(126, 7), 0},
        {"comment up to 125", RecordBuilder().comment(std::string(29, 'c')).byte(126, 7), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trackNumber(c.record.record()), c.track) << c.name;
}
