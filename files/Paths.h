#pragma once

#include <string>
#include <string_view>

// Paths of listed files, as file-system bytes.
namespace files {

// The folder without one trailing delimiter (any the system takes), the
// system's delimiter, the name: the root "/" and a.mp3 give "/a.mp3".
std::string pathInFolder(std::string_view folder, std::string_view name);

// The bare name behind the last delimiter.
std::string_view fileNameOf(std::string_view path);

// A name that stays a name inside its folder: no delimiter to move the file
// elsewhere, no colon naming a drive or a stream on Windows, and no NUL that
// would cut it short where the system reads it.
bool isPlainFileName(std::string_view name);

// Why Windows refuses `name` (UTF-8) as the name of a file, in a few words
// for a report line: "a \"?\"", "a control character (U+0009)", "the
// device name \"CON\"", "a dot at the end", "a blank at the end"; empty
// when it takes the name. The rule is the same on every system, so it can
// be checked anywhere; only a Windows build applies it (systemNameRefusal).
// Device names count with any extension ("con.mp3") and in any letter
// case; the length is fitsNameLimit's to judge.
std::string windowsNameRefusal(std::string_view name);

// Why this system refuses a name that isPlainFileName and fitsNameLimit
// take: windowsNameRefusal on Windows; empty on Linux, whose names may hold
// every other byte.
std::string systemNameRefusal(std::string_view name);

// Whether the system takes a name of this length: 255 bytes on Linux, 255
// UTF-16 units on Windows.
bool fitsNameLimit(std::string_view name);

// A name (UTF-8) as a file system blind to letter case tells it: two names
// are one name there when their folded names are equal, so É and é are one,
// as E and e are. This is the core's one rule for it, each character folded
// by the system's own table: on Linux the lower case of the C.UTF-8 locale
// (ASCII letters alone where the system lacks that locale), on Windows the
// upper case by which it compares names. Nothing is normalised: é composed
// (NFC) and e followed by U+0301 (NFD) stay two names, as they are to file
// systems that keep names as given. A byte that begins no well-formed
// sequence is kept as it is. The result is for comparing only: it is never
// shown, nor made a name.
std::string foldedName(std::string_view utf8Name);

} // namespace files
