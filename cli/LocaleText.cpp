#include "cli/LocaleText.h"

#include "cli/System.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace cli {

namespace {

std::string normalised(std::string_view name)
{
    std::string result;
    for (const char c : name) {
        if (c != '-' && c != '_')
            result += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

} // namespace

LocaleText LocaleText::fromEnvironment()
{
    return LocaleText(system::localeEncoding());
}

LocaleText::LocaleText(std::string encoding)
    : encoding_(std::move(encoding))
{
    const std::string name = normalised(encoding_);
    utf8_ = name == "UTF8" || name == "ANSIX3.41968" || name == "ASCII" || name == "USASCII" || name.empty();
}

std::optional<std::string> LocaleText::toUtf8(std::string_view text) const
{
    if (utf8_) {
        if (!isValidUtf8(text))
            return std::nullopt;
        return std::string(text);
    }
    return system::convert(encoding_, "UTF-8", text, nullptr);
}

std::string LocaleText::fromUtf8(std::string_view utf8) const
{
    if (utf8_)
        return std::string(utf8);
    return system::convert("UTF-8", encoding_, utf8, "?").value_or(std::string(utf8));
}

bool isValidUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        char32_t min = 0;
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC2 && lead < 0xE0)
            length = 2, min = 0x80;
        else if (lead >= 0xE0 && lead < 0xF0)
            length = 3, min = 0x800;
        else if (lead >= 0xF0 && lead < 0xF5)
            length = 4, min = 0x10000;
        else
            return false;
        if (at + length > text.size())
            return false;
        char32_t value = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        at += length;
    }
    return true;
}

} // namespace cli
