// The name order's collation where the collation library is not built in
// (the Windows build): an emulation of the window's order over the C
// library's calls of LocaleCalls.h, with the rules of the window's list. The
// manual page lists where it parts from the window's order.
//
// The window's collation counts blanks and punctuation, puts them before
// digits and digits before letters, where the C library's tables pass over
// punctuation and put digits after letters in some languages. So only runs
// of letters are weighed by the C library; blanks, punctuation and digits
// are weighed here, in the window's order.

#include "browse/Collation.h"
#include "browse/LocaleCalls.h"

#include "files/Utf8.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace browse {

namespace {

// Bytes in the first-level key. A run of letters ends in kEndOfLetters, which
// is below every weight byte, so a run that is the beginning of another
// comes first, as its next character (never a letter) would.
constexpr char kEndOfLetters = 0x01;
constexpr char kOther = 0x03;
constexpr char kDigit = 0x04;
constexpr char kLetters = 0x05;

// Blanks and the ASCII punctuation in the order of the toolkit's collation
// (the common Unicode order); other characters that are no letters follow
// them by code point, before the digits.
constexpr std::string_view kPunctuation = "\t\n\v\f\r _-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$";

// What an ASCII character is to the first level, by its code.
struct AsciiKind {
    enum What : unsigned char { Ignored, Punctuation, Digit, Letter } what = Ignored;
    unsigned char weight = 0; // its place in kPunctuation
};

constexpr std::array<AsciiKind, 128> asciiKinds()
{
    std::array<AsciiKind, 128> kinds{};
    for (std::size_t i = 0; i < kPunctuation.size(); ++i)
        kinds[static_cast<unsigned char>(kPunctuation[i])] = {AsciiKind::Punctuation, static_cast<unsigned char>(i)};
    for (char c = '0'; c <= '9'; ++c)
        kinds[static_cast<unsigned char>(c)] = {AsciiKind::Digit, 0};
    for (char c = 'a'; c <= 'z'; ++c) {
        kinds[static_cast<unsigned char>(c)] = {AsciiKind::Letter, 0};
        kinds[static_cast<unsigned char>(c - 'a' + 'A')] = {AsciiKind::Letter, 0};
    }
    return kinds;
}
constexpr std::array<AsciiKind, 128> kAscii = asciiKinds();

// One character of UTF-8 text and its bytes. A byte that begins no
// well-formed sequence stands for itself, above every character.
struct Character {
    char32_t value;
    std::string_view bytes;
};

Character next(std::string_view text, std::size_t& at)
{
    const std::size_t from = at;
    const char32_t value = files::utf8::nextOrByte(text, at);
    return {value, text.substr(from, at - from)};
}

// Three bytes of a value below 2^21, none of them below 2, in the value's order.
void appendWeight(std::string& key, char32_t value)
{
    key += static_cast<char>(0x02 + ((value >> 14) & 0x7F));
    key += static_cast<char>(0x02 + ((value >> 7) & 0x7F));
    key += static_cast<char>(0x02 + (value & 0x7F));
}

// What the C library makes of a text in `collation`; empty when it fails.
std::string transformed(std::string_view text, locale_t collation)
{
    const std::string source(text);
    std::string out(source.size() * 4 + 16, '\0');
    std::size_t length = strxfrm_l(out.data(), source.c_str(), out.size(), collation);
    if (length >= out.size()) {
        out.resize(length + 1);
        length = strxfrm_l(out.data(), source.c_str(), out.size(), collation);
    }
    out.resize(length);
    return out;
}

// The C library writes the levels of a key one after the other, each ended
// by the byte 1, which no weight uses.
std::string_view firstLevelOf(std::string_view transformedText)
{
    return transformedText.substr(0, std::min(transformedText.find('\x01'), transformedText.size()));
}

// A locale that puts "C" before "b" orders by code point.
bool ordersByCodePoint(locale_t collation)
{
    return strcoll_l("C", "b", collation) < 0;
}

locale_t utf8Characters()
{
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return utf8;
}

char32_t lowered(char32_t c)
{
    if (c >= files::utf8::kStrayByte)
        return c;
    if (const locale_t utf8 = utf8Characters())
        return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8));
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

bool isUpper(char32_t c)
{
    return lowered(c) != c;
}

// The order over the C library. A locale that orders by code point (C,
// POSIX, C.UTF-8) or that is not installed gives way to en_US.UTF-8 where
// that is installed, as the window falls back to English; else letters
// weigh as their lower-case code points.
class Emulation {
public:
    explicit Emulation(const std::string& locale);
    ~Emulation();
    Emulation(const Emulation&) = delete;
    Emulation& operator=(const Emulation&) = delete;

    // The first level of a name without hyphens and apostrophes, then its
    // further levels: a key that compares as bytes.
    std::string key(std::string_view name) const;
    int compareTied(std::string_view a, std::string_view b) const;

private:
    std::string firstLevel(std::string_view name, bool passOverHyphens) const;
    void weighAsciiLetters();
    std::string letterWeights(std::string_view run) const;
    std::string otherLevels(std::string_view name) const;
    bool isLetter(std::string_view character) const;

    locale_t collation_ = locale_t{};
    // Whether letters weigh by the C library's collation, or by their
    // lower-case code points.
    bool collates_ = false;
    // Whether a character beyond ASCII is a letter, once asked.
    mutable std::unordered_map<char32_t, bool> letters_;
    // The first-level weights of each ASCII letter, and the pairs of them
    // that the language weighs as one (as Slovak does "ch"): a run of ASCII
    // letters without such a pair is weighed letter by letter, without a
    // call into the C library.
    std::array<std::string, 128> asciiWeights_{};
    std::bitset<128 * 128> joinedPairs_{};
};

} // namespace

Emulation::Emulation(const std::string& locale)
{
    for (const char* name : {locale.c_str(), "en_US.UTF-8"}) {
        collation_ = newlocale(LC_COLLATE_MASK, name, locale_t{});
        if (!collation_)
            continue;
        if (!ordersByCodePoint(collation_)) {
            collates_ = true;
            weighAsciiLetters();
            return;
        }
        freelocale(collation_);
        collation_ = locale_t{};
    }
}

void Emulation::weighAsciiLetters()
{
    const auto isAsciiLetter = [](int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    for (int c = 0; c < 128; ++c) {
        if (isAsciiLetter(c))
            asciiWeights_[static_cast<std::size_t>(c)] =
                std::string(firstLevelOf(transformed(std::string(1, static_cast<char>(c)), collation_)));
    }
    for (int a = 0; a < 128; ++a) {
        for (int b = 0; a < 128 && isAsciiLetter(a) && b < 128; ++b) {
            if (!isAsciiLetter(b))
                continue;
            const std::string pair{static_cast<char>(a), static_cast<char>(b)};
            const std::size_t ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b);
            if (firstLevelOf(transformed(pair, collation_)) != asciiWeights_[ia] + asciiWeights_[ib])
                joinedPairs_.set(ia * 128 + ib);
        }
    }
}

Emulation::~Emulation()
{
    if (collation_)
        freelocale(collation_);
}

bool Emulation::isLetter(std::string_view character) const
{
    const unsigned char lead = static_cast<unsigned char>(character.front());
    if (lead < 0x80)
        return (lead >= 'a' && lead <= 'z') || (lead >= 'A' && lead <= 'Z');
    std::size_t at = 0;
    const char32_t value = next(character, at).value;
    if (value >= files::utf8::kStrayByte)
        return false;
    if (const auto known = letters_.find(value); known != letters_.end())
        return known->second;
    bool letter = false;
    if (collates_) {
        letter = !firstLevelOf(transformed(character, collation_)).empty();
    } else {
        const locale_t utf8 = utf8Characters();
        letter = utf8 && iswalpha_l(static_cast<wint_t>(value), utf8);
    }
    letters_.emplace(value, letter);
    return letter;
}

std::string Emulation::letterWeights(std::string_view run) const
{
    if (collates_) {
        std::string weights;
        for (std::size_t i = 0; i < run.size(); ++i) {
            const auto c = static_cast<unsigned char>(run[i]);
            const auto following = i + 1 < run.size() ? static_cast<unsigned char>(run[i + 1]) : 0;
            if (c >= 0x80 || following >= 0x80 || (following != 0 && joinedPairs_.test(c * 128u + following)))
                return std::string(firstLevelOf(transformed(run, collation_)));
            weights += asciiWeights_[c];
        }
        return weights;
    }
    std::string weights;
    for (std::size_t at = 0; at < run.size();)
        appendWeight(weights, lowered(next(run, at).value));
    return weights;
}

std::string Emulation::firstLevel(std::string_view name, bool passOverHyphens) const
{
    std::string key;
    key.reserve(name.size() * 3);
    std::string run; // letters, weighed together: a language may join two into one
    const auto endRun = [&] {
        if (run.empty())
            return;
        key += kLetters;
        key += letterWeights(run);
        key += kEndOfLetters;
        run.clear();
    };
    const auto other = [&](char32_t weight) {
        endRun();
        key += kOther;
        appendWeight(key, weight);
    };
    for (std::size_t at = 0; at < name.size();) {
        const auto byte = static_cast<unsigned char>(name[at]);
        if (byte < 0x80) {
            ++at;
            const AsciiKind kind = kAscii[byte];
            if (kind.what == AsciiKind::Letter) {
                run += static_cast<char>(byte);
            } else if (kind.what == AsciiKind::Digit) {
                endRun();
                key += kDigit;
                key += static_cast<char>(byte);
            } else if (kind.what == AsciiKind::Punctuation) {
                if (!passOverHyphens || (byte != '-' && byte != '\''))
                    other(kind.weight);
            }
            // Other control characters count for nothing, as in the toolkit.
            continue;
        }
        const Character c = next(name, at);
        if (isLetter(c.bytes))
            run += c.bytes;
        else
            other(static_cast<char32_t>(kPunctuation.size() + c.value));
    }
    endRun();
    return key;
}

std::string Emulation::otherLevels(std::string_view name) const
{
    if (collates_)
        return transformed(name, collation_);
    std::string cases;
    for (std::size_t at = 0; at < name.size();)
        cases += isUpper(next(name, at).value) ? '\x03' : '\x02';
    return cases;
}

int Emulation::compareTied(std::string_view a, std::string_view b) const
{
    if (const int c = firstLevel(a, false).compare(firstLevel(b, false)))
        return c;
    if (const int c = otherLevels(a).compare(otherLevels(b)))
        return c;
    // Byte order of UTF-8 is code point order.
    return a.compare(b);
}

std::string Emulation::key(std::string_view name) const
{
    // The first level ends before the byte 0, which no weight uses, so a
    // name whose first level begins another's still goes first.
    std::string result = firstLevel(name, true);
    result += '\0';
    result += otherLevels(name);
    return result;
}

} // namespace browse

namespace browse::collation {

struct Collator {
    Emulation emulation;
};

void Close::operator()(Collator* collator) const
{
    delete collator;
}

Handle open(const std::string& locale)
{
    return Handle(new Collator{Emulation(locale)});
}

// The emulation learns which characters are letters as it meets them, so it
// keeps to one thread.
Handle copy(const Collator&)
{
    return nullptr;
}

namespace {

std::string utf8(std::u16string_view text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        files::utf8::append(bytes, c);
    }
    return bytes;
}

} // namespace

void appendKey(const Collator* collator, std::u16string_view text, std::string& out)
{
    out += collator->emulation.key(utf8(text));
}

int compare(const Collator* collator, std::u16string_view a, std::u16string_view b)
{
    return collator->emulation.compareTied(utf8(a), utf8(b));
}

} // namespace browse::collation
