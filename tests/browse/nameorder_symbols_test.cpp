// The core's name order over symbols beyond ASCII that are no letters:
// dashes, guillemets, signs and the ellipsis. On Linux the order is the
// collation library's, the window's: symbols before digits, in the
// collation's order. The Windows build emulates that order over the C
// library and puts the symbols by code point instead, a currency sign among
// the letters: a difference that the manual page names.

#include "browse/LocaleCalls.h"
#include "browse/NameOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace browse {
namespace {

class NameOrderSymbols : public ::testing::TestWithParam<const char*> {};

std::string joined(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : " | ") + name;
    return list;
}

TEST_P(NameOrderSymbols, OtherCharactersComeBeforeDigits)
{
    const char* locale = GetParam();
#ifdef _WIN32
    const locale_t probe = newlocale(LC_COLLATE_MASK, locale, locale_t{});
    if (!probe)
        GTEST_SKIP() << locale << " is not known to the system";
    freelocale(probe);
    const std::string expected = "«Live».mp3 | 1 Live.mp3 | a b.mp3 | a©b.mp3 | a«b.mp3 | a°b.mp3 | a»b.mp3 | "
                                 "a–b.mp3 | a…b.mp3 | a1.mp3 | a€.mp3 | a-b.mp3 | ab.mp3 | Live.mp3 | Ž c.mp3 | "
                                 "Ž–c.mp3 | Žc.mp3";
#else
    const std::string expected = "«Live».mp3 | 1 Live.mp3 | a b.mp3 | a–b.mp3 | a…b.mp3 | a«b.mp3 | a»b.mp3 | "
                                 "a°b.mp3 | a©b.mp3 | a€.mp3 | a1.mp3 | a-b.mp3 | ab.mp3 | Live.mp3 | Ž c.mp3 | "
                                 "Ž–c.mp3 | Žc.mp3";
#endif
    std::vector<std::string> names = {
        "ab.mp3", "a1.mp3", "a…b.mp3", "a°b.mp3", "a-b.mp3", "a«b.mp3", "a b.mp3", "a€.mp3", "a©b.mp3",
        "a–b.mp3", "a»b.mp3", "1 Live.mp3", "«Live».mp3", "Live.mp3", "Ž–c.mp3", "Žc.mp3", "Ž c.mp3"};
    NameOrder(locale).sort(names);
    // Were the symbols letters, "«Live»" would follow "1 Live" and "a«b"
    // would follow "a1".
    EXPECT_EQ(joined(names), expected);
}

INSTANTIATE_TEST_SUITE_P(Locales, NameOrderSymbols, ::testing::Values("en_US.UTF-8", "sk_SK.UTF-8"));

} // namespace
} // namespace browse
