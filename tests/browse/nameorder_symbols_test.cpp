// The core's name order over symbols beyond ASCII that are no letters:
// dashes, guillemets, signs and the ellipsis. They come among the blanks and
// punctuation, before the digits, by code point, whatever weight the
// system's collation gives them; a currency sign is weighed as the C
// library weighs it, among the letters. These cases run on Windows as on
// Linux, with the order Linux gives.

#include "browse/NameOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace browse {
namespace {

class NameOrderSymbols : public ::testing::TestWithParam<const char*> {};

bool installed(const char* locale)
{
    const locale_t probe = newlocale(LC_COLLATE_MASK, locale, locale_t{});
    if (probe)
        freelocale(probe);
    return probe != locale_t{};
}

std::string joined(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : " | ") + name;
    return list;
}

TEST_P(NameOrderSymbols, OtherCharactersComeBeforeDigitsByCodePoint)
{
    const char* locale = GetParam();
    if (!installed(locale))
        GTEST_SKIP() << locale << " is not installed (localedef -i LANG -f UTF-8 LANG.UTF-8 makes it)";
    std::vector<std::string> names = {
        "ab.mp3", "a1.mp3", "a…b.mp3", "a°b.mp3", "a-b.mp3", "a«b.mp3", "a b.mp3", "a€.mp3", "a©b.mp3",
        "a–b.mp3", "a»b.mp3", "1 Live.mp3", "«Live».mp3", "Live.mp3", "Ž–c.mp3", "Žc.mp3", "Ž c.mp3"};
    NameOrder(locale).sort(names);
    // Were the symbols letters, "«Live»" would follow "1 Live", "a«b" would
    // follow "a1", and the symbols would take the collation's order.
    EXPECT_EQ(joined(names), "«Live».mp3 | 1 Live.mp3 | a b.mp3 | a©b.mp3 | a«b.mp3 | a°b.mp3 | a»b.mp3 | "
                             "a–b.mp3 | a…b.mp3 | a1.mp3 | a€.mp3 | a-b.mp3 | ab.mp3 | Live.mp3 | Ž c.mp3 | "
                             "Ž–c.mp3 | Žc.mp3");
}

INSTANTIATE_TEST_SUITE_P(Locales, NameOrderSymbols, ::testing::Values("en_US.UTF-8", "sk_SK.UTF-8"));

} // namespace
} // namespace browse
