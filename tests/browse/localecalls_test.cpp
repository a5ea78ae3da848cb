// The character calls of the name order, made as the name order makes them:
// inside namespace browse, with its character type. A character past U+FFFF
// must reach the system whole, not cut to 16 bits (as Windows' wint_t is).

#include "browse/LocaleCalls.h"

#include <gtest/gtest.h>

namespace browse {
namespace {

class Utf8Characters : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!locale_)
            GTEST_SKIP() << "no C.UTF-8 locale on this system";
    }
    ~Utf8Characters() override
    {
        if (locale_)
            freelocale(locale_);
    }

    char32_t lowered(char32_t c) const { return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale_)); }
    bool isLetter(char32_t c) const { return iswalpha_l(static_cast<wint_t>(c), locale_) != 0; }

private:
    locale_t locale_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
};

TEST_F(Utf8Characters, LowerCaseAndLetters)
{
    struct Case {
        char32_t c;
        char32_t lower;
        bool letter;
    };
    const Case cases[] = {
        {U'A', U'a', true},
        {U'z', U'z', true},
        {U'\u010C', U'\u010D', true}, // Č
        {U'\u017D', U'\u017E', true}, // Ž
        {U'\u0414', U'\u0434', true}, // Д
        {U'7', U'7', false},
        {U'-', U'-', false},
        {U'\U0001F600', U'\U0001F600', false}, // cut to 16 bits: U+F600, another character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_EQ(lowered(c.c), c.lower);
        EXPECT_EQ(isLetter(c.c), c.letter);
    }
}

// Whether the system lowers a capital past U+FFFF is its own business; it
// must come back as itself or as its lower case, never as U+0400's.
TEST_F(Utf8Characters, CapitalsPastTheBasicPlaneStayThemselves)
{
    const char32_t deseretCapital = U'\U00010400';
    const char32_t deseretSmall = U'\U00010428';
    const char32_t lower = lowered(deseretCapital);
    EXPECT_TRUE(lower == deseretCapital || lower == deseretSmall) << std::hex << static_cast<unsigned>(lower);
}

} // namespace
} // namespace browse
