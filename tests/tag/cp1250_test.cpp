/*
 * Checks the conversion between UTF-8 and the single-byte code page 1250 in both directions.
 * Sample text and the full range of byte values go there and back, and input without a place in
 * the code page goes through both policies: Refuse gives an empty optional, Replace puts question
 * marks. The upper half of the table is then compared byte by byte with the platform's converter,
 * iconv or the Windows API.
 */
#include "tag/Cp1250.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

using namespace tag::cp1250;

namespace {
std::optional<std::string> refusing(std::string_view utf8) { return encode(utf8, Policy::Refuse); }
std::optional<std::string> replacing(std::string_view utf8) { return encode(utf8, Policy::Replace); }
} // namespace

TEST(Cp1250, SlovakLettersBothWays)
{
    const std::string utf8 = "Žltý kôň úpäl ďábelské ódy, Ľubica, č ť ň š";
    const auto bytes = refusing(utf8);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 43u); // one byte a character
    EXPECT_EQ(static_cast<unsigned char>((*bytes)[0]), 0x8E); // Ž
    EXPECT_EQ(toUtf8(*bytes), utf8);
}

TEST(Cp1250, EveryByteSurvivesARoundTrip)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // Includes the five undefined bytes: each needs a UTF-8 form of its own that encodes back to
    // it, or refusing would return nothing here.
    const auto back = refusing(toUtf8(all));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, all);
}

TEST(Cp1250, RefusesOrReplacesWhatItCannotStore)
{
    // A well-formed character that cannot be stored costs one mark, malformed input one mark a
    // byte: the six bytes of 日本 give two marks, the three bytes ED A0 80 give three.
    struct Case {
        const char* name;
        std::string utf8;
        std::string replaced;
    };
    const Case cases[] = {
        {"japanese", "日本", "??"},
        {"danish letter not in the code page", "ø", "?"},
        {"cut UTF-8", "a\xC3", "a?"},
        {"overlong", "\xC0\xAF", "??"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"mixed", "a日b\xFFç", "a?b?\xE7"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(refusing(c.utf8)) << c.name;
        EXPECT_EQ(replacing(c.utf8), c.replaced) << c.name;
    }
    EXPECT_EQ(fromUtf8Lossy("a日b"), "a?b");
    // Code points take the same road.
    EXPECT_EQ(encode(U"Štýl", Policy::Refuse), "\x8At\xFDl");
    EXPECT_FALSE(encode(U"a\xFFFD", Policy::Refuse));
    EXPECT_EQ(encode(U"a\xFFFD\x1F600", Policy::Replace), "a??");
    EXPECT_EQ(refusing(""), "");
}

// The table against the system's converter, which we did not write. The five
// bytes that the code page leaves undefined are ours to map.
#ifndef _WIN32
TEST(Cp1250, AgreesWithIconv)
{
    iconv_t cd = iconv_open("UTF-8", "CP1250");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int b = 0x80; b < 0x100; ++b) {
        if (b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98)
            continue;
        char in[1] = {static_cast<char>(b)};
        char out[8] = {};
        char* inp = in;
        char* outp = out;
        size_t inLeft = 1, outLeft = sizeof out;
        // iconv moves outp behind what it wrote, so out up to outp is the converted character.
        ASSERT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), static_cast<size_t>(-1)) << b;
        EXPECT_EQ(toUtf8(std::string(1, static_cast<char>(b))), std::string(out, outp)) << "byte " << b;
    }
    iconv_close(cd);
}
#else
// On Windows the system's own code page 1250 is the converter.
TEST(Cp1250, AgreesWithTheSystemCodePage)
{
    for (int b = 0x80; b < 0x100; ++b) {
        if (b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98)
            continue;
        const char in[1] = {static_cast<char>(b)};
        wchar_t wide[4] = {};
        const int units = MultiByteToWideChar(1250, MB_ERR_INVALID_CHARS, in, 1, wide, 4);
        ASSERT_GT(units, 0) << b;
        char out[8] = {};
        // With the unit count passed instead of -1, no terminating NUL is added and length counts
        // the character's bytes alone.
        const int length = WideCharToMultiByte(CP_UTF8, 0, wide, units, out, sizeof out, nullptr, nullptr);
        ASSERT_GT(length, 0) << b;
        EXPECT_EQ(toUtf8(std::string(1, static_cast<char>(b))), std::string(out, length)) << "byte " << b;
    }
}
#endif
