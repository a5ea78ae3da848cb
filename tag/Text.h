#pragma once

#include <string>
#include <string_view>

namespace tag {

// Removes every byte of value 32 or less from both ends: blanks, tabs, line
// breaks and the other control bytes. Bytes of 128 and above are text in the
// tag's code page and stay.
std::string_view trimmed(std::string_view text);
inline std::string trim(std::string_view text) { return std::string(trimmed(text)); }

} // namespace tag
