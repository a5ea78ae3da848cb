// The locale calls of LocaleCalls.h over the Windows collation. The name
// order asks for little: keys whose first level is the letters' base
// weights, comparison, lower case and which characters are letters.

#include "browse/LocaleCalls.h"

#include "files/WideNames.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

struct OndrelLocale {
    std::wstring name; // the system's, "sk-SK"; empty orders by code point
};

namespace {

// "sk_SK.UTF-8@euro" is "sk-SK" to the system.
std::wstring systemName(std::string_view name)
{
    name = name.substr(0, name.find_first_of(".@"));
    std::wstring wide = files::wideName(name);
    for (wchar_t& c : wide) {
        if (c == L'_')
            c = L'-';
    }
    return wide;
}

// One character in UTF-16: a surrogate pair past U+FFFF.
std::wstring characterText(char32_t c)
{
    if (c < 0x10000)
        return std::wstring(1, static_cast<wchar_t>(c));
    c -= 0x10000;
    return {static_cast<wchar_t>(0xD800 + (c >> 10)), static_cast<wchar_t>(0xDC00 + (c & 0x3FF))};
}

char32_t characterOf(std::wstring_view text)
{
    const char32_t first = static_cast<char16_t>(text[0]);
    if (text.size() == 2 && first >= 0xD800 && first < 0xDC00)
        return 0x10000 + ((first - 0xD800) << 10) + (static_cast<char16_t>(text[1]) - 0xDC00);
    return first;
}

// The key the system makes of a text, without its closing NUL; empty when
// there is no text or the system fails.
std::string sortKey(const std::wstring& locale, std::wstring_view text, DWORD flags = 0)
{
    const int length = static_cast<int>(text.size());
    const int needed = length == 0 ? 0
                                   : LCMapStringEx(locale.c_str(), LCMAP_SORTKEY | flags, text.data(), length, nullptr,
                                                   0, nullptr, nullptr, 0);
    if (needed <= 0)
        return {};
    std::string key(static_cast<std::size_t>(needed), '\0');
    if (LCMapStringEx(locale.c_str(), LCMAP_SORTKEY | flags, text.data(), length, reinterpret_cast<LPWSTR>(key.data()),
                      needed, nullptr, nullptr, 0) != needed)
        return {};
    key.pop_back();
    return key;
}

std::string_view firstLevelOf(std::string_view key) { return key.substr(0, std::min(key.find('\x01'), key.size())); }

// The currency signs of Unicode's table; Windows has no class for them.
bool isCurrencySign(char16_t c)
{
    static constexpr std::array<std::pair<char16_t, char16_t>, 17> kSigns = {{
        {0x00A2, 0x00A5}, {0x058F, 0x058F}, {0x060B, 0x060B}, {0x07FE, 0x07FF}, {0x09F2, 0x09F3}, {0x09FB, 0x09FB},
        {0x0AF1, 0x0AF1}, {0x0BF9, 0x0BF9}, {0x0E3F, 0x0E3F}, {0x17DB, 0x17DB}, {0x20A0, 0x20C0}, {0xA838, 0xA838},
        {0xFDFC, 0xFDFC}, {0xFE69, 0xFE69}, {0xFF04, 0xFF04}, {0xFFE0, 0xFFE1}, {0xFFE5, 0xFFE6},
    }};
    return std::any_of(kSigns.begin(), kSigns.end(), [c](const auto& signs) {
        return c >= signs.first && c <= signs.second;
    });
}

// glibc weighs letters, digits and currency signs at the first level and
// leaves the other symbols and the punctuation to the last; Windows weighs
// nearly all of them at the first. The name order takes a character with a
// first-level weight for a letter, so beyond ASCII (which the name order
// weighs itself) the first level is made as glibc's is: a character that is
// no letter or digit to Windows and that it passes over when told to ignore
// symbols counts there for nothing, unless it is a currency sign.
bool weighsFirst(const std::wstring& locale, wchar_t c, WORD type)
{
    const auto unit = static_cast<char16_t>(c);
    if (unit < 0x80 || (unit >= 0xD800 && unit < 0xE000) || (type & (C1_ALPHA | C1_DIGIT)) != 0
        || isCurrencySign(unit))
        return true;
    // Compatibility forms of letters and digits, "™" or "½", keep theirs.
    return !firstLevelOf(sortKey(locale, std::wstring_view(&c, 1), NORM_IGNORESYMBOLS)).empty();
}

// The text without the characters that count for nothing at the first level.
std::wstring firstLevelText(const std::wstring& locale, const std::wstring& text)
{
    std::vector<WORD> types(text.size());
    if (!GetStringTypeW(CT_CTYPE1, text.c_str(), static_cast<int>(text.size()), types.data()))
        return text;
    std::wstring weighed;
    weighed.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (weighsFirst(locale, text[i], types[i]))
            weighed += text[i];
    }
    return weighed;
}

} // namespace

locale_t newlocale(int mask, const char* name, locale_t)
{
    const std::string_view wanted = name ? name : "";
    if ((mask & LC_COLLATE_MASK) == 0 || wanted == "C" || wanted == "POSIX" || wanted.starts_with("C."))
        return new OndrelLocale{};
    if (wanted.empty()) {
        wchar_t user[LOCALE_NAME_MAX_LENGTH];
        if (!GetUserDefaultLocaleName(user, LOCALE_NAME_MAX_LENGTH))
            return nullptr;
        return new OndrelLocale{user};
    }
    std::wstring system = systemName(wanted);
    if (!IsValidLocaleName(system.c_str()))
        return nullptr;
    return new OndrelLocale{std::move(system)};
}

void freelocale(locale_t locale) { delete locale; }

std::size_t strxfrm_l(char* out, const char* text, std::size_t size, locale_t locale)
{
    const std::size_t length = std::strlen(text);
    if (locale->name.empty()) {
        if (length < size)
            std::memcpy(out, text, length + 1);
        return length;
    }
    const std::wstring wide = files::wideName(text);
    std::string key = sortKey(locale->name, wide);
    const std::size_t levels = key.find('\x01');
    const bool beyondAscii = std::any_of(wide.begin(), wide.end(), [](wchar_t c) { return c >= 0x80; });
    if (levels != std::string::npos && beyondAscii) {
        const std::wstring weighed = firstLevelText(locale->name, wide);
        if (weighed.size() != wide.size())
            key = std::string(firstLevelOf(sortKey(locale->name, weighed))) + key.substr(levels);
    }
    if (key.size() < size)
        std::memcpy(out, key.c_str(), key.size() + 1);
    return key.size();
}

int strcoll_l(const char* a, const char* b, locale_t locale)
{
    if (locale->name.empty())
        return std::strcmp(a, b);
    const std::wstring wa = files::wideName(a);
    const std::wstring wb = files::wideName(b);
    const int order = CompareStringEx(locale->name.c_str(), 0, wa.c_str(), static_cast<int>(wa.size()), wb.c_str(),
                                      static_cast<int>(wb.size()), nullptr, nullptr, 0);
    return order == 0 ? std::strcmp(a, b) : order - CSTR_EQUAL;
}

char32_t towlower_l(char32_t c, locale_t)
{
    const std::wstring text = characterText(c);
    std::wstring lower(text.size(), L'\0');
    const int length = static_cast<int>(text.size());
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, text.c_str(), length, lower.data(), length, nullptr,
                      nullptr, 0) != length)
        return c;
    return characterOf(lower);
}

// The system's character types are per UTF-16 unit: a surrogate is no
// letter, so a character past U+FFFF counts as none.
int iswalpha_l(char32_t c, locale_t)
{
    const std::wstring text = characterText(c);
    WORD types[2] = {};
    return GetStringTypeW(CT_CTYPE1, text.c_str(), static_cast<int>(text.size()), types) && (types[0] & C1_ALPHA) != 0;
}
