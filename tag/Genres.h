#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tag {

inline constexpr std::size_t kGenreCount = 145;
// Written when a text names no genre; 145 to 254 are never written but read
// as no genre as well.
inline constexpr std::uint8_t kNoGenre = 255;

// The genre names, indexed by genre number.
extern const std::array<std::string_view, kGenreCount> GenreList;

// The name of a genre byte, or the empty text for 145 to 255.
std::string_view genreName(std::uint8_t number);

// The number of a text: trimmed, then compared byte for byte with the names
// from 0 upwards; 255 when none is equal.
std::uint8_t genreNumber(std::string_view text);

} // namespace tag
