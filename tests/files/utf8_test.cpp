#include "files/Utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using files::utf8::Surrogates;

namespace {

struct Decoding {
    std::string_view bytes;
    std::optional<char32_t> refused; // what text reads
    std::optional<char32_t> allowed; // what a Windows name reads
    std::size_t moved;               // bytes consumed when refused
};

} // namespace

// Text is refused a surrogate's bytes; a name keeps them, so that a lone
// surrogate Windows lists comes back as the same name. Everything else
// reads alike both ways.
TEST(Utf8, SurrogatesAreTextOnlyWhereAllowed)
{
    const Decoding cases[] = {
        {"A", U'A', U'A', 1},
        {"\xC5\xBD", U'Ž', U'Ž', 2},
        {"\xF0\x9F\x98\x80", U'\U0001F600', U'\U0001F600', 4},
        {"\xED\xA0\x80", std::nullopt, char32_t{0xD800}, 1},
        {"\xED\xBF\xBF", std::nullopt, char32_t{0xDFFF}, 1},
        {"\xC0\x80", std::nullopt, std::nullopt, 1},           // overlong NUL
        {"\xF4\x90\x80\x80", std::nullopt, std::nullopt, 1},   // past U+10FFFF
        {"\xE2\x82", std::nullopt, std::nullopt, 1},           // cut short
    };
    for (const Decoding& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
        std::size_t pos = 0;
        EXPECT_EQ(files::utf8::next(c.bytes, pos), c.refused);
        EXPECT_EQ(pos, c.moved);
        pos = 0;
        EXPECT_EQ(files::utf8::next(c.bytes, pos, Surrogates::Allow), c.allowed);
        if (c.allowed) {
            EXPECT_EQ(pos, c.bytes.size());
            std::string again;
            files::utf8::append(again, *c.allowed);
            EXPECT_EQ(again, c.bytes);
        }
    }
}

// File names need not be UTF-8: what is not a character is its bytes, one
// at a time, each above every character, so that such names still compare
// and sort as distinct, byte for byte.
TEST(Utf8, StrayBytesStandForThemselves)
{
    using files::utf8::kStrayByte;
    const std::string_view name = "a\xC5\xBD\xFF\xC0\x80\xED\xA0\x80";
    std::vector<char32_t> read;
    for (std::size_t pos = 0; pos < name.size();)
        read.push_back(files::utf8::nextOrByte(name, pos));
    const std::vector<char32_t> expected = {U'a', U'Ž', kStrayByte + 0xFF, kStrayByte + 0xC0, kStrayByte + 0x80,
                                            char32_t{0xD800}};
    EXPECT_EQ(read, expected);
}

// The walks the command line and the order share: how long each character
// is, how many there are, whether the whole is UTF-8, and the text a list
// shows for a name.
TEST(Utf8, WalksOverText)
{
    const struct {
        std::string_view bytes;
        std::vector<std::size_t> lengths; // one a character, a stray byte one long
        bool valid;
        std::u16string shown;
    } cases[] = {
        {"", {}, true, u""},
        {"a\xC5\xBD", {1, 2}, true, u"a\u017D"},
        {"\xF0\x9F\x8E\xB5", {4}, true, u"\U0001F3B5"},
        // A sequence cut short does not take the character after it.
        {"\xE2\x82" "b", {1, 1, 1}, false, u"\uFFFD\uFFFDb"},
        {"\xC0\xAF", {1, 1}, false, u"\uFFFD\uFFFD"},
        {"\xED\xA0\x80", {1, 1, 1}, false, u"\uFFFD\uFFFD\uFFFD"},
        {"\xF4\x90\x80\x80", {1, 1, 1, 1}, false, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        // A byte order mark at the start is no character of a shown name.
        {"\xEF\xBB\xBF" "x", {3, 1}, true, u"x"},
    };
    for (const auto& c : cases) {
        std::vector<std::size_t> lengths;
        for (std::size_t pos = 0; pos < c.bytes.size(); pos += lengths.back())
            lengths.push_back(files::utf8::characterLength(c.bytes, pos));
        EXPECT_EQ(lengths, c.lengths) << c.bytes;
        EXPECT_EQ(files::utf8::characterCount(c.bytes), c.lengths.size()) << c.bytes;
        EXPECT_EQ(files::utf8::isValid(c.bytes), c.valid) << c.bytes;
        std::u16string shown;
        files::utf8::appendShownText(shown, c.bytes);
        EXPECT_EQ(shown, c.shown) << c.bytes;
    }
}
