#pragma once

// The C library's calls with an explicit locale that the name order uses
// (newlocale, strxfrm_l, strcoll_l, towlower_l, iswalpha_l). Windows has
// none of them: there they are made over the system's own collation, with
// locale names as Linux spells them ("sk_SK.UTF-8").

#ifdef _WIN32

#include <cstddef>
#include <cwchar>

struct OndrelLocale;
using locale_t = OndrelLocale*;

inline constexpr int LC_COLLATE_MASK = 1 << 0;
inline constexpr int LC_CTYPE_MASK = 1 << 1;

// "" is the user's locale; C, POSIX and C.UTF-8 order by code point.
locale_t newlocale(int mask, const char* name, locale_t base);
void freelocale(locale_t locale);
// Texts are UTF-8. The key's levels end with the byte 1, as glibc's do, and
// as in glibc's the symbols and punctuation beyond ASCII, currency signs
// aside, have no weight at the first level.
std::size_t strxfrm_l(char* out, const char* text, std::size_t size, locale_t locale);
int strcoll_l(const char* a, const char* b, locale_t locale);

// The C library's wint_t is 16 bits here, too narrow for a character past
// U+FFFF. Inside the name order the character type of these calls holds
// every code point, so none is cut to an unrelated character on its way.
namespace browse {
using wint_t = char32_t;
}
char32_t towlower_l(char32_t c, locale_t locale);
int iswalpha_l(char32_t c, locale_t locale);

#else

#include <locale.h>
#include <string.h>
#include <wctype.h>

#endif
