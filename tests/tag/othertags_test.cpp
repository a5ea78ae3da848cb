/*
 * Checks the detection of the two other tag kinds an MP3 may carry: ID3v2 at the start and APE at
 * the end. Headers are put together byte by byte or by the builders, and the parsers must report
 * the right total size or find nothing. For APE the tests also cover a following ID3v1 record,
 * which moves the tag 128 bytes away from the end. Damaged footers must not be taken for a tag.
 */
#include "tag/OtherTags.h"

#include "Id3v2Builder.h"
#include "RecordBuilder.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>

using namespace tag;

namespace {

// The span points into text and owns nothing, so a temporary passed here lasts only until the end
// of the full expression that uses it.
std::span<const std::uint8_t> bytesOf(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Ten bytes in all: the marker, two version bytes, one flag byte and four size bytes. Callers give
// the views explicit lengths because the bytes include NULs, where a plain literal would end.
std::string header(std::string_view version, std::string_view size, char flags = 0)
{
    return "ID3" + std::string(version) + std::string(1, flags) + std::string(size);
}

// The last kApeTailSize bytes of a file, and its whole size.
std::optional<ApeTag> apeAtEndOf(const std::string& file)
{
    // The smaller of the two keeps last() within the span for short and empty files. The whole
    // size goes in separately, since the tail alone cannot show whether a tag's size fits the
    // file.
    const std::size_t tail = std::min(file.size(), kApeTailSize);
    return findApeTag(bytesOf(file).last(tail), file.size());
}

} // namespace

TEST(Id3v2Header, VersionsSizesAndInvalidHeaders)
{
    struct Case {
        const char* name;
        std::string head;
        std::optional<unsigned> major; // nothing: no header
        std::uint64_t total;
    };
    // Size bytes carry seven bits each: 00 00 02 01 is 2 * 128 + 1 = 257, and the header adds 10.
    // A size byte with its top bit set makes the header invalid. Flag 0x10 adds ten bytes for the
    // footer in version 4 only.
    const Case cases[] = {
        {"2.2", header({"\x02\x00", 2}, {"\x00\x00\x02\x01", 4}), 2, 10 + 257},
        {"2.3", header({"\x03\x00", 2}, {"\x00\x00\x00\x7F", 4}), 3, 10 + 127},
        {"2.4", header({"\x04\x00", 2}, {"\x7F\x7F\x7F\x7F", 4}), 4, 10 + 0x0FFFFFFF},
        {"2.4 with a footer", header({"\x04\x00", 2}, {"\x00\x00\x01\x00", 4}, 0x10), 4, 10 + 128 + 10},
        {"the footer flag means nothing in 2.3", header({"\x03\x00", 2}, {"\x00\x00\x01\x00", 4}, 0x10), 3, 10 + 128},
        {"empty body", header({"\x03\x00", 2}, {"\x00\x00\x00\x00", 4}), 3, 10},
        {"revision 1", header({"\x04\x01", 2}, {"\x00\x00\x00\x10", 4}), 4, 26},
        {"size byte of 0x80", header({"\x03\x00", 2}, {"\x00\x00\x80\x00", 4}), std::nullopt, 0},
        {"size byte of 0xFF first", header({"\x03\x00", 2}, {"\xFF\x00\x00\x00", 4}), std::nullopt, 0},
        {"version 0xFF", header({"\xFF\x00", 2}, {"\x00\x00\x00\x10", 4}), std::nullopt, 0},
        {"revision 0xFF", header({"\x03\xFF", 2}, {"\x00\x00\x00\x10", 4}), std::nullopt, 0},
        {"version 1", header({"\x01\x00", 2}, {"\x00\x00\x00\x10", 4}), std::nullopt, 0},
        {"version 5", header({"\x05\x00", 2}, {"\x00\x00\x00\x10", 4}), std::nullopt, 0},
        {"lower case marker", "id3" + std::string("\x03\x00\x00\x00\x00\x00\x10", 7), std::nullopt, 0},
        {"nine bytes", header({"\x03\x00", 2}, {"\x00\x00\x00", 3}), std::nullopt, 0},
        {"nothing", "", std::nullopt, 0},
        {"an MPEG frame", std::string("\xFF\xFB\x90\x64\x00\x00\x00\x00\x00\x00", 10), std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = parseId3v2Header(bytesOf(c.head));
        // Must be fatal: the dereference of c.major below relies on both sides agreeing.
        ASSERT_EQ(parsed.has_value(), c.major.has_value());
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->major, *c.major);
        EXPECT_EQ(parsed->totalSize(), c.total);
    }
}

TEST(Id3v2Header, ABuiltTagSaysItsOwnLength)
{
    for (const bool footer : {false, true}) {
        Id3v2Builder builder(4);
        builder.text("TIT2", 3, "Kaskadér").padding(100);
        if (footer)
            builder.footer();
        const std::string tag = builder.bytes();
        // The bytes behind the tag make sure that the length comes from the header and not from
        // the end of the input.
        const auto parsed = parseId3v2Header(bytesOf(tag + "audio"));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->totalSize(), tag.size()) << "footer " << footer;
    }
}

// The file's end as the ID3v1 reader and the APE finder must agree on it.
TEST(ApeTag, AtTheEndWithAndWithoutARecord)
{
    // The fill is the letter U, which occurs in none of the markers, so a tag is found only where
    // a case puts one.
    const std::string audio(1000, '\x55');
    const std::string record = RecordBuilder().title("Ráno").bytes();
    const std::string ape = apeTag(200);
    struct Case {
        const char* name;
        std::string file;
        bool found;
        bool beforeRecord;
        std::uint64_t total;
    };
    const Case cases[] = {
        {"APE only", audio + ape, true, false, 200},
        {"APE and a record", audio + ape + record, true, true, 200},
        // Its header's "APE|TAG|EX" puts "TAG" at -128: the footer at the very
        // end shows that no record is there.
        {"APE of exactly 131 bytes", audio + apeTag(131), true, false, 131},
        {"APE of 131 bytes and a record", audio + apeTag(131) + record, true, true, 131},
        {"the whole file is the APE tag", apeTag(131), true, false, 131},
        {"ID3v2 and a record", Id3v2Builder(3).text("TIT2", 0, "x").bytes() + audio + record, false, false, 0},
        {"a record only", audio + record, false, false, 0},
        {"nothing", audio, false, false, 0},
        {"empty file", "", false, false, 0},
        {"a file shorter than a footer", "APETAGEX", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = apeAtEndOf(c.file);
        ASSERT_EQ(found.has_value(), c.found);
        if (!found)
            continue;
        EXPECT_EQ(found->beforeRecord, c.beforeRecord);
        EXPECT_EQ(found->totalSize(), c.total);
        EXPECT_EQ(found->version, 2000u);
        EXPECT_EQ(found->itemCount, 1u);
        // With a record behind a tag of 200 bytes the distance is 328.
        EXPECT_EQ(found->offsetFromEnd(), c.total + (c.beforeRecord ? 128 : 0));
        // The distance must lead to the header at the tag's start, not to the footer, which
        // carries the same marker.
        EXPECT_EQ(c.file.compare(c.file.size() - found->offsetFromEnd(), 8, "APETAGEX"), 0);
    }
}

TEST(ApeTag, FootersThatAreNone)
{
    const std::string audio(1000, '\x55');
    const std::string good = apeTag(100);
    // Overwrites bytes of the 32-byte footer without changing the tag's length. The position
    // counts from the footer's start: 0 is the marker, 12 the size, 20 the flags.
    const auto patched = [&](std::size_t at, std::string_view bytes) {
        std::string tag = good;
        tag.replace(good.size() - 32 + at, bytes.size(), bytes);
        return audio + tag;
    };
    struct Case {
        const char* name;
        std::string file;
    };
    // The size field counts items and footer but not the header. In the last case it says 68,
    // which fits the 99 bytes left, but 68 + 32 = 100 does not.
    const Case cases[] = {
        {"a header at the end", patched(20, littleEndian(0xA0000000u))},
        {"size smaller than the footer", patched(12, littleEndian(31))},
        {"size larger than the file", patched(12, littleEndian(5000))},
        {"marker spelled otherwise", patched(0, "APETAGEx")},
        {"size with its header larger than the file", apeTag(100).substr(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(apeAtEndOf(c.file));
    }
    // Shows that the refusals above come from the patches: if the builder's plain tag were not
    // found either, those cases would prove nothing.
    EXPECT_TRUE(apeAtEndOf(audio + good)) << "the unpatched tag";
}
