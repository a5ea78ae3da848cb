/*
 * Writes JSON text by appending: string() quotes and escapes, hex() spells bytes out, and Object
 * grows one body that raw() extends by a member at a time. Keys are escaped on the way in, but a
 * value given to raw() goes in as it is, so it must already be JSON.
 */
#include "cli/Json.h"

#include "cli/LocaleText.h"

#include "files/Utf8.h"

#include <cstdio>

namespace cli::json {

std::string string(std::string_view utf8)
{
    std::string out = "\"";
    for (std::size_t at = 0; at < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[at]);
        if (c >= 0x80) {
            // A byte that begins no character stands as U+FFFD.
            const std::size_t from = at;
            // next() has to move `at` on even when it fails, since the `continue` skips the ++at
            // at the loop's end.
            if (files::utf8::next(utf8, at))
                out += utf8.substr(from, at - from);
            else
                out += "\xEF\xBF\xBD";
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out += escape;
            } else {
                out += static_cast<char>(c);
            }
        }
        ++at;
    }
    out += '"';
    return out;
}

std::string hex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        out += kDigits[(static_cast<unsigned char>(c) >> 4) & 0xF];
        out += kDigits[static_cast<unsigned char>(c) & 0xF];
    }
    return out;
}

Object& Object::raw(std::string_view key, std::string_view json)
{
    // The body starts as "{", so a longer one already holds a member and needs a comma.
    if (body_.size() > 1)
        body_ += ',';
    body_ += string(key);
    body_ += ':';
    body_ += json;
    return *this;
}

Object& Object::name(std::string_view key, std::string_view bytes)
{
    text(key, bytes);
    // With the key `name`, the bytes 61 FF also give `nameBytes` as "61ff".
    if (!isValidUtf8(bytes))
        raw(std::string(key) + "Bytes", string(hex(bytes)));
    return *this;
}

} // namespace cli::json
