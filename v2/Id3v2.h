#pragma once

#include "tag/OtherTags.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// What the players show of a file: the ID3v2 tag at its start, read for the
// fields the ID3v1 record also has. The frames are read by TagLib, from the
// tag's own bytes only: the audio behind it is never read.
namespace v2 {

// Tags larger than this (a picture of many megabytes, or a size that is a
// fault) are reported with their version and size, but their values are
// not read: a file is never read far into for them.
inline constexpr std::uint64_t kMostValueBytes = 16u << 20;

enum class Values {
    Read,       // the fields below are the tag's (some may be empty)
    TooLarge,   // the tag is larger than kMostValueBytes
    Unreadable, // its bytes could not be read, or TagLib refused them
    NotBuilt,   // this build has no TagLib (the Windows one)
};

struct Id3v2Values {
    tag::Id3v2Header header;
    std::string version; // "ID3v2.3"
    Values values = Values::NotBuilt;
    // UTF-8, as TagLib gives them: a genre given by number is its name, a
    // track "3/12" is 3, a year is the first four digits of the date.
    std::string title, artist, album, year, comment, genre;
    unsigned track = 0; // 0 when there is none

    // True when none of the fields holds anything.
    bool empty() const;
};

// An ID3v2 tag and an APEv2 tag in one file, either of them missing.
struct OtherTags {
    std::optional<Id3v2Values> id3v2;
    std::optional<tag::ApeTag> ape;
};

// Reads the file's first 10 bytes, the ID3v2 tag when there is one (only
// its bytes, and only up to kMostValueBytes) and the file's last 160 bytes.
// A file that cannot be opened or is no regular file has neither tag.
OtherTags readOtherTags(const std::string& path);
// The same through a file already open for reading: a reader that has the
// file open for its record spares the share a second opening.
OtherTags readOtherTags(int fd);
// And with the file's length already known, sparing the stat that, after a
// read, is one more round trip on a share. `length` must be that of the
// regular file open as `fd`.
OtherTags readOtherTags(int fd, std::int64_t length);
std::optional<Id3v2Values> readId3v2(const std::string& path);

// The values of a whole ID3v2 tag held in `bytes` (header, body and
// footer), or nothing when they do not begin with a valid header.
std::optional<Id3v2Values> id3v2Of(std::span<const std::uint8_t> bytes);

// Whether this build reads the values at all (false without TagLib).
bool readsValues();

// The ID3v1 genre number of a genre name as TagLib spells the names it makes
// of genre numbers ("Psychedelic" for 67, where the ID3v1 list has
// "Psychadelic"), so a genre the tag gave by number finds it again; 255 for
// any other name, and always without TagLib.
std::uint8_t taglibGenreNumber(std::string_view name);

// The one line of what players show: "ID3v2.3: Elán – Kaskadér", the
// version, the artist, an en dash, the title. A missing artist or title is
// left out with the dash ("ID3v2.3: Kaskadér"); with neither, or when the
// values were not read, the version stands alone. Line breaks and other
// control characters of the texts become blanks.
std::string summary(const Id3v2Values& values);

} // namespace v2
