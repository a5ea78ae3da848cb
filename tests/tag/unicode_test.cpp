/*
 * Checks composed(), which joins letters and combining marks, against a table of hand-picked
 * cases, decomposed spellings of code page letters, the text of the 256 single bytes, and a data
 * file of expected results. The first two also pass the result through fromUtf8Lossy to compare
 * the final bytes. utf8Of and hexCodePoints serve the data file alone: hex numbers become code
 * points, then UTF-8, the form composed() takes.
 */
#include "tag/Cp1250.h"
#include "tag/Unicode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

using tag::unicode::composed;

namespace {

// The size of the code point decides the length: U+030C is below 0x800 and gives CC 8C, U+1EA1
// gives E1 BA A1. Surrogates and values above 0x10FFFF are not checked for, so the caller has to
// pass real characters.
std::string utf8Of(const std::vector<char32_t>& cps)
{
    std::string out;
    for (char32_t ch : cps) {
        if (ch < 0x80) {
            out += static_cast<char>(ch);
        } else if (ch < 0x800) {
            out += static_cast<char>(0xC0 | (ch >> 6));
            out += static_cast<char>(0x80 | (ch & 0x3F));
        } else if (ch < 0x10000) {
            out += static_cast<char>(0xE0 | (ch >> 12));
            out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (ch & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (ch >> 18));
            out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (ch & 0x3F));
        }
    }
    return out;
}

// Words are split at white space, so "0043 030C" gives two code points and an empty text none.
// std::stoul throws on a word that is no hex number, which fails the test.
std::vector<char32_t> hexCodePoints(const std::string& text)
{
    std::vector<char32_t> cps;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        cps.push_back(static_cast<char32_t>(std::stoul(word, nullptr, 16)));
    return cps;
}

} // namespace

// Each row: the name's text, its composed form, and the Windows-1250 bytes a
// tag field gets from that.
TEST(Compose, Cases)
{
    struct Case {
        const char* what;
        std::string input;
        std::string nfc;
        std::string cp1250;
    };
    // Marks are sorted by combining class before they join: U+0323 (220) goes before U+0301 (230),
    // so a, U+0301, U+0323 becomes U+1EA1, U+0301. Marks of one class keep their order. Literals
    // such as "\xE0" "A" are split because the hex escape would take the A as another digit.
    const Case cases[] = {
        {"decomposed Slovak", "C\u030Cuc\u030Coriedka - Ta\u0301nok", "Čučoriedka - Tánok", "\xC8u\xE8oriedka - T\xE1nok"},
        {"already composed", "Čučoriedka", "Čučoriedka", "\xC8u\xE8oriedka"},
        {"ASCII", "Artist - Title", "Artist - Title", "Artist - Title"},
        {"no byte even composed", "Man\u0303ana", "Mañana", "Ma?ana"},
        {"mark with nothing to join", "\u0301a", "\u0301a", "?a"},
        {"marks ordered by class, then composed", "a\u0301\u0323", "\u1EA1\u0301", "??"},
        {"marks ordered with no composite", "q\u0307\u0323", "q\u0323\u0307", "q??"},
        {"no composite of a composed letter", "e\u0301\u0301", "é\u0301", "\xE9?"},
        {"a mark of the same class blocks", "a\u0305\u0301", "a\u0305\u0301", "a??"},
        {"composed twice", "A\u030A\u0301", "\u01FA", "?"},
        {"precomposed taken apart to let a mark in", "é\u0323", "\u1EB9\u0301", "??"},
        {"singleton", "\u212B", "Å", "?"},
        {"excluded from composition", "\u0958", "\u0915\u093C", "??"},
        {"Hangul jamo", "\u1100\u1161\u11A8", "\uAC01", "?"},
        {"Hangul syllable and trailing jamo", "\u1100\uAC00\u11A8", "\u1100\uAC01", "??"},
        // Bytes that are not UTF-8 stay in place, one "?" each, and nothing
        // composes across them.
        {"junk between letter and mark", "C\xFF\u030C", "C\xFF\u030C", "C??"},
        {"junk before a composing pair", "\xE0" "A\u0301", "\xE0Á", "?\xC1"},
        {"mark cut off at the end", "c\xCC", "c\xCC", "c?"},
        {"overlong", "\xC0\xAF" "e\u0301", "\xC0\xAF\u00E9", "??\xE9"},
        {"surrogate", "\xED\xA0\x80", "\xED\xA0\x80", "???"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(composed(c.input), c.nfc) << c.what;
        EXPECT_EQ(tag::cp1250::fromUtf8Lossy(composed(c.input)), c.cp1250) << c.what;
    }
}

TEST(Compose, DecomposedLettersOfTheCodePageTakeTheirByte)
{
    const std::string nfd = "Z\u030Clty\u0301 ko\u0302n\u030C u\u0301pa\u0308l d\u030Ca\u0301belske\u0301 o\u0301dy, "
                            "L\u030Cubica, c\u030C t\u030C n\u030C s\u030C r\u0301 l\u0301 l\u030C o\u030B u\u030B "
                            "a\u0328 e\u0328 s\u0301 z\u0301 z\u0307 c\u0301 n\u0301 ł R\u030C U\u030A";
    const std::string nfc = "Žltý kôň úpäl ďábelské ódy, Ľubica, č ť ň š ŕ ĺ ľ ő ű ą ę ś ź ż ć ń ł Ř Ů";
    // The expected bytes come from the composed literal, without composed() having a part in them.
    // The assertion must end the test on failure, as bytes is dereferenced next.
    const auto bytes = tag::cp1250::encode(nfc, tag::cp1250::Policy::Refuse);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(tag::cp1250::fromUtf8Lossy(composed(nfd)), *bytes);
}

// Composition must never cost a character the code page holds.
TEST(Compose, EveryCodePageCharacterStaysAsItIs)
{
    for (int b = 0; b < 256; ++b) {
        const std::string utf8 = tag::cp1250::toUtf8(std::string(1, static_cast<char>(b)));
        EXPECT_EQ(composed(utf8), utf8) << "byte " << b;
    }
}

// Against the normaliser of Python's unicodedata, which we did not write:
// every character that decomposes or combines, alone and decomposed, and
// random strings of them, with the NFC form Python gave each.
TEST(Compose, AgreesWithPython)
{
    std::ifstream in(ONDREL_NFC_CASES);
    ASSERT_TRUE(in) << ONDREL_NFC_CASES;
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t semi = line.find(';');
        const std::string input = utf8Of(hexCodePoints(line.substr(0, semi)));
        // Without a semicolon, substr with npos took the whole line as input, and the same text is
        // expected back. "0043 030C;010C" expects Č.
        const std::string nfc = semi == std::string::npos ? input : utf8Of(hexCodePoints(line.substr(semi + 1)));
        EXPECT_EQ(composed(input), nfc) << line;
        ++count;
    }
    // A data file cut short, or holding only comments, would otherwise pass.
    EXPECT_GT(count, 8000);
}
