#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The ID3v1 record: the fixed 128 bytes at the very end of an MP3 file.
namespace tag::id3v1 {

inline constexpr std::size_t kRecordSize = 128;

struct Field {
    std::size_t offset;
    std::size_t width;
};

inline constexpr Field kMarker{0, 3};
inline constexpr Field kTitle{3, 30};
inline constexpr Field kArtist{33, 30};
inline constexpr Field kAlbum{63, 30};
inline constexpr Field kYear{93, 4};
inline constexpr Field kComment{97, 30};
inline constexpr std::size_t kGenreOffset = 127;
inline constexpr std::string_view kMarkerText = "TAG";

using Record = std::array<unsigned char, kRecordSize>;

// True when the record begins with "TAG" in capitals.
bool hasMarker(const Record& record);

// A field's text as read: NUL bytes count as blanks, then trimmed. The record
// carries no track number: bytes 125 and 126 belong to the comment.
std::string fieldText(const Record& record, Field field);

// The image whose first 127 characters are the record's bytes 0 to 126:
// "TAG" and the five texts inserted at their fields into 127 blanks. Each
// insert pushes what follows to the right, so a text longer than its field
// keeps its first characters in its slot and its rest lands behind the next
// field's text; only the first 127 characters ever reach a file.
std::string tagImage(std::string_view title, std::string_view artist, std::string_view album,
                     std::string_view year, std::string_view comment);

// The same layout for title and artist alone, 63 characters and more: no
// marker, characters 3 to 62 are the two slots.
std::string titleArtistImage(std::string_view title, std::string_view artist);

// The record's 128 bytes from an image of at least 127 characters and a genre.
Record recordFromImage(std::string_view image, std::uint8_t genre);

// The empty blocks that the two batch runs append to a file without a tag
// before writing fields into it.
Record massTagEmptyBlock();       // "TAG", 123 blanks, 0x00, genre 255
Record namesTagEmptyBlock();      // "TAG", 124 blanks, genre 0

} // namespace tag::id3v1
