/*
 * Converts text between UTF-8 and the locale's encoding, which the constructor sorts once into
 * UTF-8 or not; both directions test that flag before they turn to system::convert.
 */
#include "cli/LocaleText.h"

#include "cli/System.h"
#include "files/Utf8.h"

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
    // `utf-8` and `UTF_8` both normalise to UTF8. ASCII names and an empty name count as UTF-8
    // too, so text then passes without conversion.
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
    // When the conversion gives no result, the UTF-8 bytes go out unchanged.
    return system::convert("UTF-8", encoding_, utf8, "?").value_or(std::string(utf8));
}

bool isValidUtf8(std::string_view text)
{
    return files::utf8::isValid(text);
}

} // namespace cli
