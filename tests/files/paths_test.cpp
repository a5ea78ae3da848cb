// The names a rename may make: what stays a name in its folder everywhere,
// and what Windows refuses besides, checked on every system.

#include "files/Paths.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

struct Refusal {
    std::string_view name;
    std::string_view why; // empty: Windows takes it
};

} // namespace

TEST(Paths, WhatWindowsRefusesAsAName)
{
    using namespace std::string_view_literals;
    const Refusal cases[] = {
        {"Band - Song.mp3", ""},
        {"\xC5\xBDlt\xC3\xBD kvet - R\xC3\xA1no.mp3", ""},
        {"AC-DC - Back 'n' Forth (live) [1979] #1 & 2%.mp3", ""},
        // Each character Windows keeps for itself, wherever it stands.
        {"Band - Why?.mp3", "a \"?\""},
        {"Band - Star*.mp3", "a \"*\""},
        {"Band - \"Quoted\".mp3", "a \"\"\""},
        {"<Band> - Song.mp3", "a \"<\""},
        {"Band - >.mp3", "a \">\""},
        {"Band | Other - Song.mp3", "a \"|\""},
        {"AC/DC - Back.mp3", "a \"/\""},
        {"AC\\DC - Back.mp3", "a \"\\\""},
        {"Band - 12:30.mp3", "a \":\""},
        // The first one found names the refusal.
        {"Who? | What*.mp3", "a \"?\""},
        // Control characters 1 to 31, NUL included; DEL and beyond are letters to it.
        {"Band\t- Song.mp3", "a control character (U+0009)"},
        {"Band - \x01.mp3", "a control character (U+0001)"},
        {"Band - \x1F.mp3", "a control character (U+001F)"},
        {"Band\n.mp3", "a control character (U+000A)"},
        {"Band - \0.mp3"sv, "a control character (U+0000)"},
        {"Band - \x7F.mp3", ""},
        // The devices, with an extension or none, in any letter case.
        {"CON", "the device name \"CON\""},
        {"con.mp3", "the device name \"con\""},
        {"Nul.tar.gz", "the device name \"Nul\""},
        {"PRN.mp3", "the device name \"PRN\""},
        {"aux.mp3", "the device name \"aux\""},
        {"AUX  .mp3", "the device name \"AUX\""},
        {"COM1.mp3", "the device name \"COM1\""},
        {"com9.mp3", "the device name \"com9\""},
        {"LPT1", "the device name \"LPT1\""},
        {"lpt9.mp3", "the device name \"lpt9\""},
        {"COM\xC2\xB9.mp3", "the device name \"COM\xC2\xB9\""},
        {"LPT\xC2\xB3.mp3", "the device name \"LPT\xC2\xB3\""},
        // Near them, plain names.
        {"COM0.mp3", ""},
        {"COM10.mp3", ""},
        {"LPT.mp3", ""},
        {"CONSOLE.mp3", ""},
        {"Con - Air.mp3", ""},
        {" CON.mp3", ""},
        {"my con.mp3", ""},
        {"CO.mp3", ""},
        // A dot or a blank at the end is taken off by the system.
        {"Band - Song.", "a dot at the end"},
        {"Band - Song.mp3 ", "a blank at the end"},
        {"..", "a dot at the end"},
        {"Band. - Song.mp3", ""},
        {" Band - Song.mp3", ""},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.name)));
        EXPECT_EQ(files::windowsNameRefusal(c.name), c.why);
    }
}

// Only a Windows build refuses these: Linux takes every byte of a name but
// "/" and NUL, and its runs rename to them as they always did.
TEST(Paths, OnlyWindowsAppliesItsRefusal)
{
    for (const std::string_view name : {"Band - Why?.mp3", "con.mp3", "Band - Song.", "Band\t- Song.mp3"}) {
        SCOPED_TRACE(std::string(name));
        EXPECT_TRUE(files::isPlainFileName(name));
#ifdef _WIN32
        EXPECT_EQ(files::systemNameRefusal(name), files::windowsNameRefusal(name));
#else
        EXPECT_EQ(files::systemNameRefusal(name), "");
#endif
    }
}

// Two names are one on a case-blind file system when their folded names are
// equal: letter case alone, beyond ASCII too, and nothing else.
TEST(Paths, FoldedNamesAreOneForLetterCaseAlone)
{
    struct Pair {
        std::string_view a;
        std::string_view b;
        bool one;
    };
    using namespace std::string_view_literals;
    const Pair pairs[] = {
        {"Band - Song.mp3", "band - SONG.MP3", true},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", true},
        {"Band - Song.mp3", "Band - Song.mp3", true},
        {"", "", true},
        // Beside the letters ASCII has no case: "@" is not "`", "[" is not "{".
        {"@[\\]^_", "`{|}~\x7F", false},
        {"Band - Song.mp3", "Band - Song 2.mp3", false},
        // Latin letters with accents, composed (NFC), and other alphabets.
        {"\xC3\x89lan - X.mp3", "\xC3\xA9lan - x.mp3", true},                                    // É é
        {"\xC5\xBDlt\xC3\xBD kvet - R\xC3\xA1no", "\xC5\xBElt\xC3\x9D KVET - r\xC3\x81NO", true}, // Ž ž, ý Ý, á Á
        {"\xC4\x8C\xC5\x98\xC5\xA0", "\xC4\x8D\xC5\x99\xC5\xA1", true},                           // Č Ř Š, č ř š
        {"\xC3\x84\xC3\x96\xC3\x9C\xC3\x91\xC3\x85", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xB1\xC3\xA5", true}, // Ä Ö Ü Ñ Å
        {"\xC5\x81\xC5\x90\xC5\xB0\xC4\x9A", "\xC5\x82\xC5\x91\xC5\xB1\xC4\x9B", true},             // Ł Ő Ű Ě
        {"\xCE\xA3\xCE\xA9", "\xCF\x83\xCF\x89", true},                                           // Σ Ω, σ ω
        {"\xD0\x96\xD0\xAF", "\xD0\xB6\xD1\x8F", true},                                           // Ж Я, ж я
        // Another letter, not another case of it.
        {"\xC3\x89lan", "Elan", false},
        {"\xC3\xA9lan", "elan", false},
        {"\xC5\xBDlt\xC3\xBD", "\xC5\xBDlty", false},
        {"Stra\xC3\x9F" "e", "STRASSE", false}, // ß is no pair of s
        // Nothing is normalised: "e" and U+0301 (NFD) is not é (NFC) in
        // either case; its letter folds as any other.
        {"E\xCC\x81lan", "\xC3\x89lan", false},
        {"e\xCC\x81lan", "\xC3\xA9lan", false},
        {"E\xCC\x81lan", "e\xCC\x81lan", true},
        // Bytes of broken UTF-8 (here Windows-1250's É and é) are bytes, not
        // letters; the letters beside them fold.
        {"\xC9lan.mp3", "\xC9LAN.MP3", true},
        {"\xC9lan.mp3", "\xE9lan.mp3", false},
        {"\xC9lan.mp3", "\xC3\x89lan.mp3", false},
        {"\xC3" "A", "\xC3" "a", true}, // a sequence cut short before a letter
        {"a\xE2\x82", "A\xE2\x82", true},
        {"a\xFF", "a", false},
        {"a\xFF", "a\xFE", false},
        {"\xC0\x81", "\xC0\x81", true}, // an overlong "A" is no A
        {"\xC0\x81", "a", false},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(::testing::PrintToString(std::string(p.a)) + " and " + ::testing::PrintToString(std::string(p.b)));
        EXPECT_EQ(files::foldedName(p.a) == files::foldedName(p.b), p.one);
    }
}

// What has no letters comes out byte for byte: broken UTF-8 is neither
// dropped nor replaced, and a surrogate's three bytes (a name Windows may
// list) stay as they are.
TEST(Paths, FoldingKeepsWhatIsNoLetter)
{
    using namespace std::string_view_literals;
    for (const std::string_view name :
         {"01 - 02.3"sv, "\xC9\xE9\xFF\xFE\x80"sv, "\xC3"sv, "\xE2\x82"sv, "\xED\xA0\x80"sv, "\xED\xBF\xBF"sv,
          "\xF0\x9F\x8E\xB5"sv, "\xC0\x81"sv, "\0\x01"sv}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(name)));
        EXPECT_EQ(files::foldedName(name), name);
    }
}
