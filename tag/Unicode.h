#pragma once

#include <string>
#include <string_view>

namespace tag::unicode {

// The canonical composition (NFC) of UTF-8 text. Names copied from some
// systems spell "č" as "c" and a combining caron; composed, it is the one
// character that Windows-1250 has a byte for. Bytes that are not valid UTF-8
// stay as they are, in place, and nothing composes across them.
std::string composed(std::string_view utf8);

} // namespace tag::unicode
