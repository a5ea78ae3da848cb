// The locale calls of LocaleCalls.h over the Windows collation. The name
// order asks for little: keys whose first level is the letters' base
// weights, comparison, lower case and which characters are letters.

#include "browse/LocaleCalls.h"

#include "files/WideNames.h"

#include <cstring>
#include <string>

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
    // The key with its closing NUL, counted in bytes.
    const int needed = LCMapStringEx(locale->name.c_str(), LCMAP_SORTKEY, wide.c_str(), static_cast<int>(wide.size()),
                                     nullptr, 0, nullptr, nullptr, 0);
    if (needed <= 0)
        return 0;
    if (static_cast<std::size_t>(needed) <= size)
        LCMapStringEx(locale->name.c_str(), LCMAP_SORTKEY, wide.c_str(), static_cast<int>(wide.size()),
                      reinterpret_cast<LPWSTR>(out), needed, nullptr, nullptr, 0);
    return static_cast<std::size_t>(needed - 1);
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
