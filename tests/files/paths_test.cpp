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
