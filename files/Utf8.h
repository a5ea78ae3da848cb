#pragma once

#include <optional>
#include <string>
#include <string_view>

// UTF-8 one character at a time: for the tag's code page and composer, and
// for the names Windows gives in UTF-16.
namespace files::utf8 {

// A surrogate is appended as the three bytes its value gives.
void append(std::string& out, char32_t ch);

// Whether a surrogate's three bytes are a character. Text is refused them;
// a Windows name may hold a lone surrogate, and must come back unchanged.
enum class Surrogates { Refuse, Allow };

// Decodes one character at `pos`, strictly: no overlong forms, no
// surrogates unless allowed. Nothing on a malformed sequence; `pos` then
// moves one byte.
std::optional<char32_t> next(std::string_view s, std::size_t& pos, Surrogates surrogates = Surrogates::Refuse);

// Decodes one character at `pos`, surrogates included, for text that need
// not be UTF-8 (file names): a byte that begins no well-formed sequence
// stands for itself, as kStrayByte + its value, above every character, and
// `pos` moves one byte.
constexpr char32_t kStrayByte = 0x110000;
char32_t nextOrByte(std::string_view s, std::size_t& pos);

// Whether text is UTF-8 throughout, strictly as next() reads it.
bool isValid(std::string_view s);

// The characters of text, each byte that begins no well-formed sequence
// counting as one.
std::size_t characterCount(std::string_view s);

// The bytes of the character at `pos`, or the one byte that begins no
// well-formed sequence: never zero while `pos` is inside the text.
std::size_t characterLength(std::string_view s, std::size_t pos);

// A character as UTF-16, past U+FFFF as a surrogate pair.
void appendUtf16(std::u16string& out, char32_t ch);

// The text of a file name as the lists show it: each byte that begins no
// well-formed sequence (surrogates and values past U+10FFFF included) is
// U+FFFD, and a byte order mark at the start is no character, as the
// toolkit decodes names. Appended to `out`.
void appendShownText(std::u16string& out, std::string_view name);

} // namespace files::utf8
