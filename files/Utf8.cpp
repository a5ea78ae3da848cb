/*
 * Converts between UTF-8 bytes and code points, and on to UTF-16, one character at a time.
 * Decoding rests on next(), which moves `pos` past what it took; the loops here rely on it
 * advancing even when it fails. No state is kept between calls.
 */
#include "files/Utf8.h"

namespace files::utf8 {

void append(std::string& out, char32_t ch)
{
    // Nothing is checked here, so a surrogate is written as three bytes. U+00E9 becomes C3 A9.
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

std::optional<char32_t> next(std::string_view s, std::size_t& pos, Surrogates surrogates)
{
    // The caller ensures `pos` is inside `s`. A failure leaves `pos` just behind this byte, so
    // decoding resumes at the next one.
    const auto lead = static_cast<unsigned char>(s[pos++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t ch = 0;
    // The smallest value that needs this length: C0 80 decodes to 0, below 0x80, and is refused as
    // overlong.
    char32_t min = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, ch = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, ch = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, ch = lead & 0x07, min = 0x10000;
    } else {
        return std::nullopt;
    }
    if (pos + extra > s.size())
        return std::nullopt;
    for (int i = 0; i < extra; ++i) {
        const auto cont = static_cast<unsigned char>(s[pos + i]);
        if ((cont & 0xC0) != 0x80)
            return std::nullopt;
        ch = (ch << 6) | (cont & 0x3F);
    }
    if (ch < min || ch > 0x10FFFF || (surrogates == Surrogates::Refuse && ch >= 0xD800 && ch <= 0xDFFF))
        return std::nullopt;
    pos += extra;
    return ch;
}

char32_t nextOrByte(std::string_view s, std::size_t& pos)
{
    const std::size_t at = pos;
    if (const std::optional<char32_t> ch = next(s, pos, Surrogates::Allow))
        return *ch;
    // Lifted to kStrayByte and above, so that foldedName can tell a stray byte from a character
    // and copy it unchanged.
    return kStrayByte + static_cast<unsigned char>(s[at]);
}

bool isValid(std::string_view s)
{
    for (std::size_t pos = 0; pos < s.size();) {
        if (!next(s, pos))
            return false;
    }
    return true;
}

std::size_t characterCount(std::string_view s)
{
    std::size_t count = 0;
    // A malformed byte counts as one character: "a", FF, "b" give 3.
    for (std::size_t pos = 0; pos < s.size(); ++count)
        next(s, pos);
    return count;
}

std::size_t characterLength(std::string_view s, std::size_t pos)
{
    const std::size_t from = pos;
    next(s, pos);
    return pos - from;
}

void appendUtf16(std::u16string& out, char32_t ch)
{
    if (ch < 0x10000) {
        out += static_cast<char16_t>(ch);
    } else {
        // 0xD7C0 is 0xD800 less 0x10000 >> 10, which saves a subtraction: U+1F600 gives D83D DE00.
        out += static_cast<char16_t>(0xD7C0 + (ch >> 10));
        out += static_cast<char16_t>(0xDC00 | (ch & 0x3FF));
    }
}

void appendShownText(std::u16string& out, std::string_view name)
{
    std::size_t pos = name.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < name.size()) {
        const auto byte = static_cast<unsigned char>(name[pos]);
        if (byte < 0x80) {
            out += static_cast<char16_t>(byte);
            ++pos;
        } else {
            // Each byte that fails to decode becomes its own U+FFFD.
            appendUtf16(out, next(name, pos).value_or(0xFFFD));
        }
    }
}

} // namespace files::utf8
