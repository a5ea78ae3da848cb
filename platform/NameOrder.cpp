#include "platform/NameOrder.h"

#include "platform/Controls.h"

#include "browse/Cores.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace platform {

namespace {

// Without a language the toolkit falls back to plain code point order, in
// which "C.mp3" precedes "b.mp3"; a language-neutral locale keeps the
// properties the list promises even under LANG=C.
QLocale collationLocale(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

bool passedOver(char16_t c)
{
    return c == u'-' || c == u'\'';
}

// The text of valid UTF-8 bytes, without hyphens and apostrophes, after
// `out`. False, with `out` of no use, for bytes the toolkit might decode
// otherwise than character by character: bytes that are no UTF-8, a byte
// order mark, and noncharacters; such names take the toolkit's way.
bool appendStripped(std::string_view bytes, std::u16string& out)
{
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = at + bytes.size();
    const auto continuation = [&](int i) { return (at[i] & 0xC0) == 0x80; };
    while (at < end) {
        const unsigned char lead = *at;
        if (lead < 0x80) {
            if (lead != '-' && lead != '\'')
                out += static_cast<char16_t>(lead);
            ++at;
            continue;
        }
        char32_t c = 0;
        if (lead >= 0xC2 && lead < 0xE0 && end - at >= 2 && continuation(1)) {
            c = (char32_t{lead} & 0x1F) << 6 | (at[1] & 0x3F);
            at += 2;
        } else if (lead >= 0xE0 && lead < 0xF0 && end - at >= 3 && continuation(1) && continuation(2)) {
            c = (char32_t{lead} & 0x0F) << 12 | (at[1] & 0x3F) << 6 | (at[2] & 0x3F);
            if (c < 0x800 || (c >= 0xD800 && c < 0xE000))
                return false;
            at += 3;
        } else if (lead >= 0xF0 && lead < 0xF5 && end - at >= 4 && continuation(1) && continuation(2)
                   && continuation(3)) {
            c = (char32_t{lead} & 0x07) << 18 | (at[1] & 0x3F) << 12 | (at[2] & 0x3F) << 6 | (at[3] & 0x3F);
            if (c < 0x10000 || c > 0x10FFFF)
                return false;
            at += 4;
        } else {
            return false;
        }
        if (c == 0xFEFF || (c >= 0xFDD0 && c < 0xFDF0) || (c & 0xFFFE) == 0xFFFE)
            return false;
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            out += static_cast<char16_t>(0xD7C0 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
        }
    }
    return true;
}

void appendStripped(const QString& text, std::u16string& out)
{
    for (const QChar c : text) {
        if (!passedOver(c.unicode()))
            out += c.unicode();
    }
}

// Appends the collation key of `text`, without the terminating zero, which
// is the only zero in a key.
void appendKey(const UCollator* collator, const std::u16string& text, std::string& out)
{
    if (!collator)
        return;
    const std::size_t start = out.size();
    const auto length = static_cast<int32_t>(text.size());
    std::size_t room = 3 * text.size() + 16;
    for (;;) {
        out.resize(start + room);
        const int32_t size = ucol_getSortKey(collator, text.data(), length,
                                             reinterpret_cast<uint8_t*>(out.data() + start),
                                             static_cast<int32_t>(room));
        if (size > 0 && static_cast<std::size_t>(size) <= room) {
            out.resize(start + static_cast<std::size_t>(size) - 1);
            return;
        }
        if (size <= 0) {
            out.resize(start);
            return;
        }
        room = static_cast<std::size_t>(size);
    }
}

// Two names whose keys tie: the collator on the whole names, then code units.
int compareTied(const UCollator* collator, const QString& a, const QString& b)
{
    if (collator) {
        const UCollationResult c =
            ucol_strcoll(collator, reinterpret_cast<const UChar*>(a.utf16()), static_cast<int32_t>(a.size()),
                         reinterpret_cast<const UChar*>(b.utf16()), static_cast<int32_t>(b.size()));
        if (c != UCOL_EQUAL)
            return c == UCOL_LESS ? -1 : 1;
    }
    return a.compare(b);
}

int compareKeys(std::string_view a, std::string_view b)
{
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace

void SortKeys::push_back(std::string_view key)
{
    if (segments_.empty() || segments_.back().ends.size() == kSegmentKeys)
        segments_.emplace_back();
    Segment& segment = segments_.back();
    if (key.size() > std::numeric_limits<std::uint32_t>::max() - segment.bytes.size())
        throw std::length_error("sort keys too long");
    segment.bytes += key;
    segment.ends.push_back(static_cast<std::uint32_t>(segment.bytes.size()));
    ++count_;
}

void NameOrder::CloseCollator::operator()(UCollator* collator) const
{
    ucol_close(collator);
}

NameOrder::NameOrder(const QLocale& locale)
{
    // The collator the toolkit makes for the locale, with the attributes it
    // sets for case sensitive collation that counts punctuation: case below
    // letters and accents, lower case first; punctuation other than hyphen
    // and apostrophe counts. Keys made here compare as the toolkit's do.
    const QByteArray name = collationLocale(locale).bcp47Name().replace('-', '_').toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    collator_.reset(ucol_open(name.constData(), &status));
    if (U_FAILURE(status)) {
        collator_.reset();
        return;
    }
    const auto set = [&](UColAttribute attribute, UColAttributeValue value) {
        UErrorCode ignored = U_ZERO_ERROR;
        ucol_setAttribute(collator_.get(), attribute, value, &ignored);
    };
    set(UCOL_NORMALIZATION_MODE, UCOL_ON);
    set(UCOL_STRENGTH, UCOL_DEFAULT_STRENGTH);
    set(UCOL_NUMERIC_COLLATION, UCOL_OFF);
    set(UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE);
}

NameOrder::~NameOrder() = default;

std::vector<std::size_t> NameOrder::order(const QStringList& names) const
{
    SortKeys keys;
    for (const QString& name : names)
        keys.push_back(key(name));
    const std::vector<std::uint32_t> positions =
        order(keys, [&](std::size_t i) { return names[static_cast<qsizetype>(i)]; });
    return {positions.begin(), positions.end()};
}

std::vector<const UCollator*> NameOrder::workerCollators(std::size_t tasks, std::vector<Collator>& copies) const
{
    const std::size_t workers = std::clamp<std::size_t>(std::min(browse::coreCount(), tasks), 1, browse::coreCount());
    std::vector<const UCollator*> collators{collator_.get()};
    if (!collator_) {
        collators.resize(workers, nullptr);
        return collators;
    }
    // A collator is not to be shared between threads: each helper works
    // with a copy of its own, and where none can be made, fewer work.
    for (std::size_t worker = 1; worker < workers; ++worker) {
        UErrorCode status = U_ZERO_ERROR;
        Collator copy(ucol_clone(collator_.get(), &status));
        if (U_FAILURE(status) || !copy)
            break;
        copies.push_back(std::move(copy));
        collators.push_back(copies.back().get());
    }
    return collators;
}

SortKeys NameOrder::keys(std::size_t count, const std::function<std::string_view(std::size_t)>& name) const
{
    // One key a name: the name without hyphens and apostrophes, whose
    // collation already puts case last. Names that tie on it (they differ in
    // hyphens or apostrophes alone, or not at all) are rare, so the collator
    // settles those directly instead of a second key for every name.
    SortKeys keys;
    keys.count_ = count;
    keys.segments_.resize((count + SortKeys::kSegmentKeys - 1) / SortKeys::kSegmentKeys);
    // A segment a task, each into its own bytes.
    std::vector<Collator> copies;
    const std::vector<const UCollator*> collators = workerCollators(keys.segments_.size(), copies);
    browse::shareOut(keys.segments_.size(), collators.size(), [&](std::size_t s, std::size_t worker) {
        const UCollator* collator = collators[worker];
        SortKeys::Segment& segment = keys.segments_[s];
        const std::size_t first = s * SortKeys::kSegmentKeys;
        const std::size_t last = std::min(count, first + SortKeys::kSegmentKeys);
        segment.ends.reserve(last - first);
        std::u16string text;
        for (std::size_t i = first; i < last; ++i) {
            const std::string_view bytes = name(i);
            text.clear();
            if (!appendStripped(bytes, text)) {
                text.clear();
                appendStripped(fromFileName(bytes), text);
            }
            appendKey(collator, text, segment.bytes);
            if (segment.bytes.size() > std::numeric_limits<std::uint32_t>::max())
                throw std::length_error("sort keys too long");
            segment.ends.push_back(static_cast<std::uint32_t>(segment.bytes.size()));
        }
        segment.bytes.shrink_to_fit();
    });
    return keys;
}

std::vector<std::uint32_t> NameOrder::order(const SortKeys& keys,
                                            const std::function<QString(std::size_t)>& caption) const
{
    if (keys.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many names to order");
    std::vector<std::uint32_t> positions(keys.size());
    std::iota(positions.begin(), positions.end(), std::uint32_t{0});
    const auto before = [&](const UCollator* collator) {
        return [&keys, &caption, collator](std::uint32_t a, std::uint32_t b) {
            const std::string_view keyA = keys[a];
            const std::string_view keyB = keys[b];
            if (const int c = compareKeys(keyA, keyB))
                return c < 0;
            const int c = compareTied(collator, caption(a), caption(b));
            return c != 0 ? c < 0 : a < b;
        };
    };
    // Each core sorts a part, then the parts are merged.
    std::vector<Collator> copies;
    const std::vector<const UCollator*> collators = workerCollators(keys.size() / SortKeys::kSegmentKeys, copies);
    browse::sortInParts(positions, collators.size(), SortKeys::kSegmentKeys,
                        [&](std::size_t worker) { return before(collators[worker]); });
    return positions;
}

std::string NameOrder::key(const QString& name) const
{
    std::u16string text;
    appendStripped(name, text);
    std::string result;
    appendKey(collator_.get(), text, result);
    return result;
}

int NameOrder::compare(std::string_view keyA, const QString& a, std::string_view keyB, const QString& b) const
{
    if (const int c = compareKeys(keyA, keyB))
        return c;
    return compareTied(collator_.get(), a, b);
}

bool NameOrder::lessThan(const QString& a, const QString& b) const
{
    const auto positions = order({a, b});
    return positions.front() == 0 && a != b;
}

} // namespace platform
