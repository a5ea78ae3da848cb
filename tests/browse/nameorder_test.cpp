// The core's order of names, which the window's list and ondrel-cli share
// (tests/forms/listorder_test.cpp lists one folder through both).

#include "browse/NameOrder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace browse {
namespace {

std::string joined(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : " | ") + name;
    return list;
}

std::vector<std::string> sorted(std::vector<std::string> names, const std::string& locale)
{
    NameOrder(locale).sort(names);
    return names;
}

TEST(NameOrder, FollowsTheLocale)
{
    struct Case {
        const char* locale;
        std::vector<std::string> names; // in the expected order
    };
    const Case cases[] = {
        // Case decides last, hyphens and apostrophes are passed over until then.
        {"en_US.UTF-8", {"1.mp3", "a.mp3", "A.mp3", "a-b.mp3", "ab.mp3", "b.mp3", "C.mp3", "it's.mp3", "its.mp3"}},
        // Without a language, English rather than code points.
        {"C", {"1.mp3", "a.mp3", "A.mp3", "a-b.mp3", "ab.mp3", "b.mp3", "C.mp3"}},
        {"", {"a.mp3", "A.mp3", "b.mp3", "C.mp3"}},
        // A locale that no collation knows: the common order.
        {"xx_NONE.UTF-8", {"1.mp3", "a.mp3", "A.mp3", "a-b.mp3", "ab.mp3", "b.mp3", "C.mp3"}},
        // Slovak: "ch" after "h", "č" after "c", "ä" after "az", "ô" after "oz".
        {"sk_SK.UTF-8", {"az.mp3", "ä.mp3", "cab.mp3", "Čaj.mp3", "hrad.mp3", "chata.mp3", "oz.mp3", "ô.mp3"}},
#ifndef _WIN32
        // Decomposed names (as a Mac writes them) go where their composed twins go.
        {"sk_SK.UTF-8", {"Cibula.mp3", "C\xCC\x8Cierna 2.mp3", "Čierna.mp3", "Dub.mp3", "Zlty.mp3",
                         "Z\xCC\x8Clty\xCC\x81 kvet.mp3", "Žltý.mp3"}},
#else
        // The emulation weighs a combining mark as a character of its own,
        // as the manual page says: a decomposed "Č" is a "C" first.
        {"sk_SK.UTF-8", {"C\xCC\x8Cierna 2.mp3", "Cibula.mp3", "Čierna.mp3", "Dub.mp3",
                         "Z\xCC\x8Clty\xCC\x81 kvet.mp3", "Zlty.mp3", "Žltý.mp3"}},
#endif
    };
    for (const Case& c : cases) {
        std::vector<std::string> shuffled(c.names.rbegin(), c.names.rend());
        EXPECT_EQ(joined(sorted(shuffled, c.locale)), joined(c.names)) << "locale " << c.locale;
    }
}

TEST(NameOrder, ManyNamesAsTwo)
{
    // A long list is keyed and sorted on every core; each neighbour in it is
    // in the order of the pair alone, keyed on one.
    static const std::vector<std::string> pieces = {"a", "A", "c", "h", "ch", "Ch", "-", "'", " ", ".", "1",
        "á", "ä", "Č", "C\xCC\x8C", "ô", "ľ", "ž", "ß", "\xFF", "Song"};
    std::mt19937 random(3);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::vector<std::string> names;
    for (int i = 0; i < 20000; ++i) {
        std::string name;
        for (int n = 0; n < 4; ++n)
            name += pieces[piece(random)];
        names.push_back(name + ".mp3");
    }
    const NameOrder order("sk_SK.UTF-8");
    order.sort(names);
    for (std::size_t i = 1; i < names.size(); ++i)
        ASSERT_FALSE(order.lessThan(names[i], names[i - 1])) << names[i - 1] << " | " << names[i];
}

TEST(NameOrder, ShownTextOfBytesThatAreNoUtf8)
{
    // As the toolkit decodes a name: each stray byte one U+FFFD, a byte
    // order mark at the start no character.
    EXPECT_EQ(NameOrder::text("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_EQ(NameOrder::text("\xE2\x82" "b"), u"\uFFFD\uFFFDb");
    EXPECT_EQ(NameOrder::text("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(NameOrder::text("\xEF\xBB\xBF" "x\xEF\xBB\xBF"), u"x\uFEFF");
    EXPECT_EQ(NameOrder::text("\xF0\x9F\x98\x80"), u"\U0001F600");
    EXPECT_EQ(NameOrder::text("\xEF\xB7\x90"), u"\uFDD0");
}

} // namespace
} // namespace browse
