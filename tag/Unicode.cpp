#include "tag/Unicode.h"

#include "files/Utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tag::unicode {

namespace {

struct CombiningClass {
    char32_t cp;
    std::uint8_t ccc;
};
struct Decomposition {
    char32_t cp;
    char32_t first;
    char32_t second; // 0 when the mapping is one character
};
struct Composition {
    char32_t first;
    char32_t second;
    char32_t composed;
};

#include "tag/UnicodeTables.inc"

static_assert(std::ranges::is_sorted(kCombiningClasses, {}, &CombiningClass::cp));
static_assert(std::ranges::is_sorted(kDecompositions, {}, &Decomposition::cp));
static_assert(std::ranges::is_sorted(kCompositions, [](const Composition& a, const Composition& b) {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
}));

// Hangul syllables are composed and decomposed by arithmetic, not by table.
constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
constexpr char32_t kLCount = 19, kVCount = 21, kTCount = 28;
constexpr char32_t kNCount = kVCount * kTCount, kSCount = kLCount * kNCount;

// A byte that is not valid UTF-8 travels as a value above every code point:
// a starter that composes with nothing, so marks do not move across it.
constexpr char32_t kRawByte = 0x110000;

int combiningClass(char32_t ch)
{
    const auto it = std::ranges::lower_bound(kCombiningClasses, ch, {}, &CombiningClass::cp);
    return it != kCombiningClasses.end() && it->cp == ch ? it->ccc : 0;
}

void decompose(char32_t ch, std::vector<char32_t>& out)
{
    if (ch >= kSBase && ch < kSBase + kSCount) {
        const char32_t s = ch - kSBase;
        out.push_back(kLBase + s / kNCount);
        out.push_back(kVBase + (s % kNCount) / kTCount);
        if (s % kTCount != 0)
            out.push_back(kTBase + s % kTCount);
        return;
    }
    const auto it = std::ranges::lower_bound(kDecompositions, ch, {}, &Decomposition::cp);
    if (it == kDecompositions.end() || it->cp != ch) {
        out.push_back(ch);
        return;
    }
    decompose(it->first, out);
    if (it->second != 0)
        decompose(it->second, out);
}

std::optional<char32_t> compose(char32_t first, char32_t second)
{
    if (first >= kLBase && first < kLBase + kLCount && second >= kVBase && second < kVBase + kVCount)
        return kSBase + ((first - kLBase) * kVCount + (second - kVBase)) * kTCount;
    if (first >= kSBase && first < kSBase + kSCount && (first - kSBase) % kTCount == 0 && second > kTBase &&
        second < kTBase + kTCount)
        return first + (second - kTBase);
    const auto it = std::ranges::lower_bound(kCompositions, std::pair{first, second}, {},
                                             [](const Composition& c) { return std::pair{c.first, c.second}; });
    if (it != kCompositions.end() && it->first == first && it->second == second)
        return it->composed;
    return std::nullopt;
}

// A byte that was not valid UTF-8 goes back out as it came in.
void appendUtf8(std::string& out, char32_t ch)
{
    if (ch >= kRawByte)
        out += static_cast<char>(ch - kRawByte);
    else
        files::utf8::append(out, ch);
}

struct Mark {
    char32_t ch;
    int ccc;
};

// Canonical ordering: each run of non-starters sorted by class, stably.
void orderMarks(std::vector<Mark>& text)
{
    for (auto run = text.begin(); run != text.end();) {
        if (run->ccc == 0) {
            ++run;
            continue;
        }
        const auto end = std::find_if(run, text.end(), [](const Mark& m) { return m.ccc == 0; });
        std::stable_sort(run, end, [](const Mark& a, const Mark& b) { return a.ccc < b.ccc; });
        run = end;
    }
}

// Canonical composition: each character joins the last starter when a
// primary composite exists and nothing between them blocks it, that is no
// character of the same or a higher class, and no starter.
std::vector<Mark> composeMarks(const std::vector<Mark>& text)
{
    std::vector<Mark> out;
    out.reserve(text.size());
    std::optional<std::size_t> starter;
    int lastClass = 0;
    for (const Mark& m : text) {
        if (starter && (out.size() == *starter + 1 || lastClass < m.ccc)) {
            if (const auto joined = compose(out[*starter].ch, m.ch)) {
                out[*starter].ch = *joined;
                continue;
            }
        }
        if (m.ccc == 0)
            starter = out.size();
        lastClass = m.ccc;
        out.push_back(m);
    }
    return out;
}

} // namespace

std::string composed(std::string_view utf8)
{
    // ASCII neither decomposes nor composes, and ASCII names are the rule.
    if (std::ranges::all_of(utf8, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(utf8);

    std::vector<char32_t> decomposed;
    decomposed.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t at = pos;
        if (const auto ch = files::utf8::next(utf8, pos))
            decompose(*ch, decomposed);
        else
            decomposed.push_back(kRawByte + static_cast<unsigned char>(utf8[at]));
    }
    std::vector<Mark> text;
    text.reserve(decomposed.size());
    for (char32_t ch : decomposed)
        text.push_back({ch, ch >= kRawByte ? 0 : combiningClass(ch)});
    orderMarks(text);

    std::string out;
    out.reserve(utf8.size());
    for (const Mark& m : composeMarks(text))
        appendUtf8(out, m.ch);
    return out;
}

} // namespace tag::unicode
