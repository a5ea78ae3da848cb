#pragma once

#include <optional>
#include <string>
#include <string_view>

// Tag texts are Windows-1250 bytes; the rest of the program speaks UTF-8.
namespace tag::cp1250 {

// The character of one byte. The five bytes the code page leaves undefined
// map to the C1 controls of the same value, so every byte survives a round
// trip through the editor.
char32_t toUnicode(unsigned char byte);

// The byte of a character, or nothing when the code page cannot hold it.
std::optional<unsigned char> fromUnicode(char32_t ch);

std::string toUtf8(std::string_view bytes);

// Nothing when the text is not valid UTF-8 or holds a character the code
// page cannot store: an edit refuses such input rather than change it.
std::optional<std::string> fromUtf8(std::string_view utf8);

// For file names: every character that has no byte, and every byte that is
// not valid UTF-8, becomes `replacement`.
std::string fromUtf8Lossy(std::string_view utf8, char replacement = '?');

} // namespace tag::cp1250
