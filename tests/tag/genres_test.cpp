/*
 * Checks the genre table both ways: genreNumber drops blanks around the text but is strict about
 * case and inner spaces, giving 255 for no match, and genreName gives an empty string for numbers
 * past 144.
 */
#include "tag/Genres.h"

#include <gtest/gtest.h>

#include <string>

using tag::genreName;
using tag::genreNumber;

TEST(Genres, NumberOfText)
{
    const std::pair<std::string, int> cases[] = {
        {"Rock", 17},
        {"  Rock ", 17},
        {"\tRock\n", 17},
        {"rock", 255},
        {"Instrumental Pop ", 46},
        {"Techno-Industrial ", 51},
        {"JazzHouse", 255},
        {"", 255},
        {"Trash Metal", 144},
        {"Trash metal", 255},
        {"Trash  Metal", 255},
        {"Blues", 0},
        {"R&B", 14},
        {"Rock & Roll", 78},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(genreNumber(text), number) << '"' << text << '"';
}

TEST(Genres, NameOfNumber)
{
    EXPECT_EQ(genreName(0), "Blues");
    EXPECT_EQ(genreName(144), "Trash Metal");
    EXPECT_EQ(genreName(145), "");
    EXPECT_EQ(genreName(200), "");
    EXPECT_EQ(genreName(255), "");
}

TEST(Genres, EveryNameGivesItsOwnNumber)
{
    // Also guards against a name entered twice, since one text cannot give two numbers.
    for (int n = 0; n < 145; ++n)
        EXPECT_EQ(genreNumber(genreName(static_cast<std::uint8_t>(n))), n);
}
