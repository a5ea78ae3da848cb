#include "tag/Cp1250.h"

#include <gtest/gtest.h>

#include <iconv.h>

using namespace tag::cp1250;

TEST(Cp1250, SlovakLettersBothWays)
{
    const std::string utf8 = "Žltý kôň úpäl ďábelské ódy, Ľubica, č ť ň š";
    const auto bytes = fromUtf8(utf8);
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
    const auto back = fromUtf8(toUtf8(all));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, all);
}

TEST(Cp1250, RefusesWhatItCannotStore)
{
    EXPECT_FALSE(fromUtf8("日本"));
    EXPECT_FALSE(fromUtf8("ø"));             // Danish, not in the code page
    EXPECT_FALSE(fromUtf8("\xC3"));          // cut UTF-8
    EXPECT_FALSE(fromUtf8("\xC0\xAF"));      // overlong
    EXPECT_EQ(fromUtf8Lossy("a日b\xFFç"), std::string("a?b?\xE7"));
}

// The table against the system's converter, which we did not write. The five
// bytes that the code page leaves undefined are ours to map.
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
        ASSERT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), static_cast<size_t>(-1)) << b;
        EXPECT_EQ(toUtf8(std::string(1, static_cast<char>(b))), std::string(out, outp)) << "byte " << b;
    }
    iconv_close(cd);
}
