/*
 * Trims by narrowing a view of the caller's bytes, copying nothing.
 */
#include "tag/Text.h"

namespace tag {

namespace {
// Where char is signed, byte 0xE8 uncast is -24 and would be trimmed.
bool isTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }
} // namespace

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isTrimmed(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isTrimmed(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace tag
