#pragma once

#include <optional>
#include <string>
#include <string_view>

// UTF-8 one character at a time, for the code page and the composer alike.
namespace tag::utf8 {

void append(std::string& out, char32_t ch);

// Decodes one character at `pos`, strictly: no overlong forms, no
// surrogates. Nothing on a malformed sequence; `pos` then moves one byte.
std::optional<char32_t> next(std::string_view s, std::size_t& pos);

} // namespace tag::utf8
