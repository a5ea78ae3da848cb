#pragma once

#include <optional>
#include <string>
#include <string_view>

// Tag texts are Windows-1250 bytes; the rest of the program speaks UTF-8.
namespace tag::cp1250 {

// The text of tag bytes. The five bytes the code page leaves undefined map to
// the C1 controls of the same value, so every byte survives a round trip
// through the editor.
std::string toUtf8(std::string_view bytes);

// What becomes of a character the code page has no byte for, or of a byte
// that is not valid UTF-8.
enum class Policy {
    Refuse,  // the whole text: what the user typed is never stored as something else
    Replace, // that character: "?", for file names, which are not typed into a tag
};

// The tag bytes of a UTF-8 text, one byte a character. With Refuse, nothing
// when a character has no byte; with Replace, always a text.
std::optional<std::string> encode(std::string_view utf8, Policy policy);
// The same for code points, as a toolkit's strings give them.
std::optional<std::string> encode(std::u32string_view text, Policy policy);

// Replace, under the name the tags-from-names run calls.
inline std::string fromUtf8Lossy(std::string_view utf8) { return *encode(utf8, Policy::Replace); }

} // namespace tag::cp1250
