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

} // namespace files::utf8
