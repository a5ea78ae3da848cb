#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The layout of the ID3v1 record: the fixed 128 bytes at the very end of an
// MP3 file. Every position is named here once.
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

// ID3v1.1, which most taggers of the last decades write: a NUL at 125 and a
// track number other than 0 at 126, the comment shortened to 28 bytes.
inline constexpr Field kTrackComment{97, 28};
inline constexpr std::size_t kTrackNulOffset = 125;
inline constexpr std::size_t kTrackOffset = 126;

using Bytes = std::array<unsigned char, kRecordSize>;

// True when the bytes begin with "TAG" in capitals.
bool hasMarker(const Bytes& bytes);

// The track number of an ID3v1.1 record; 0, which is no track, for a record
// without the pattern.
std::uint8_t trackNumber(const Bytes& bytes);

} // namespace tag::id3v1
