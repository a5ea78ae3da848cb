#include "browse/NameOrder.h"

#include "browse/Cores.h"
#include "files/Utf8.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace browse {

namespace {

bool passedOver(char16_t c)
{
    return c == u'-' || c == u'\'';
}

// The shown text of a name without hyphens and apostrophes, after `out`:
// what its key weighs.
void appendStripped(std::u16string_view text, std::u16string& out)
{
    for (const char16_t c : text) {
        if (!passedOver(c))
            out += c;
    }
}

// The locale the collation is asked for, as the C library would choose it;
// empty when the environment names none, and then the system's collation
// decides (English on Linux, as under C; the user's setting on Windows).
std::string userLocale()
{
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return {};
}

int compareKeys(std::string_view a, std::string_view b)
{
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Two names whose keys tie: the collation on the whole texts, then code units.
int compareTied(const collation::Collator* collator, std::u16string_view a, std::u16string_view b)
{
    if (const int c = collation::compare(collator, a, b))
        return c;
    return a.compare(b);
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

NameOrder::NameOrder(const std::string& locale)
    : collator_(collation::open(locale.empty() ? userLocale() : locale))
{
}

NameOrder::~NameOrder() = default;

std::u16string NameOrder::text(std::string_view name)
{
    std::u16string text;
    text.reserve(name.size());
    files::utf8::appendShownText(text, name);
    return text;
}

std::vector<const collation::Collator*> NameOrder::workerCollators(std::size_t tasks,
                                                                   std::vector<collation::Handle>& copies) const
{
    const std::size_t workers = std::clamp<std::size_t>(std::min(coreCount(), tasks), 1, coreCount());
    std::vector<const collation::Collator*> collators{collator_.get()};
    if (!collator_) {
        collators.resize(workers, nullptr);
        return collators;
    }
    // A collator is not to be shared between threads: each helper works
    // with a copy of its own, and where none can be made, fewer work.
    for (std::size_t worker = 1; worker < workers; ++worker) {
        collation::Handle copy = collation::copy(*collator_);
        if (!copy)
            break;
        copies.push_back(std::move(copy));
        collators.push_back(copies.back().get());
    }
    return collators;
}

SortKeys NameOrder::keys(std::size_t count, const std::function<std::string_view(std::size_t)>& name) const
{
    // One key a name: its shown text without hyphens and apostrophes, whose
    // collation already puts case last. Names that tie on it (they differ in
    // hyphens or apostrophes alone, or not at all) are rare, so the collator
    // settles those directly instead of a second key for every name.
    SortKeys keys;
    keys.count_ = count;
    keys.segments_.resize((count + SortKeys::kSegmentKeys - 1) / SortKeys::kSegmentKeys);
    // A segment a task, each into its own bytes.
    std::vector<collation::Handle> copies;
    const std::vector<const collation::Collator*> collators = workerCollators(keys.segments_.size(), copies);
    shareOut(keys.segments_.size(), collators.size(), [&](std::size_t s, std::size_t worker) {
        const collation::Collator* collator = collators[worker];
        SortKeys::Segment& segment = keys.segments_[s];
        const std::size_t first = s * SortKeys::kSegmentKeys;
        const std::size_t last = std::min(count, first + SortKeys::kSegmentKeys);
        segment.ends.reserve(last - first);
        std::u16string shown;
        std::u16string stripped;
        for (std::size_t i = first; i < last; ++i) {
            shown.clear();
            files::utf8::appendShownText(shown, name(i));
            stripped.clear();
            appendStripped(shown, stripped);
            collation::appendKey(collator, stripped, segment.bytes);
            if (segment.bytes.size() > std::numeric_limits<std::uint32_t>::max())
                throw std::length_error("sort keys too long");
            segment.ends.push_back(static_cast<std::uint32_t>(segment.bytes.size()));
        }
        segment.bytes.shrink_to_fit();
    });
    return keys;
}

std::vector<std::uint32_t> NameOrder::order(const SortKeys& keys,
                                            const std::function<std::u16string(std::size_t)>& text) const
{
    if (keys.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many names to order");
    std::vector<std::uint32_t> positions(keys.size());
    std::iota(positions.begin(), positions.end(), std::uint32_t{0});
    const auto before = [&](const collation::Collator* collator) {
        return [&keys, &text, collator](std::uint32_t a, std::uint32_t b) {
            if (const int c = compareKeys(keys[a], keys[b]))
                return c < 0;
            const int c = compareTied(collator, text(a), text(b));
            return c != 0 ? c < 0 : a < b;
        };
    };
    // Each core sorts a part, then the parts are merged.
    std::vector<collation::Handle> copies;
    const std::vector<const collation::Collator*> collators =
        workerCollators(keys.size() / SortKeys::kSegmentKeys, copies);
    sortInParts(positions, collators.size(), SortKeys::kSegmentKeys,
                [&](std::size_t worker) { return before(collators[worker]); });
    return positions;
}

std::string NameOrder::key(std::u16string_view text) const
{
    std::u16string stripped;
    appendStripped(text, stripped);
    std::string result;
    collation::appendKey(collator_.get(), stripped, result);
    return result;
}

int NameOrder::compare(std::string_view keyA, std::u16string_view a, std::string_view keyB,
                       std::u16string_view b) const
{
    if (const int c = compareKeys(keyA, keyB))
        return c;
    return compareTied(collator_.get(), a, b);
}

std::vector<std::size_t> NameOrder::order(const std::vector<std::string>& names) const
{
    const SortKeys nameKeys = keys(names.size(), [&](std::size_t i) { return std::string_view(names[i]); });
    const std::vector<std::uint32_t> positions = order(nameKeys, [&](std::size_t i) { return text(names[i]); });
    return {positions.begin(), positions.end()};
}

void NameOrder::sort(std::vector<std::string>& names) const
{
    const std::vector<std::size_t> positions = order(names);
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const std::size_t i : positions)
        sorted.push_back(std::move(names[i]));
    names = std::move(sorted);
}

bool NameOrder::lessThan(std::string_view a, std::string_view b) const
{
    const std::vector<std::size_t> positions = order({std::string(a), std::string(b)});
    return positions.front() == 0 && a != b;
}

} // namespace browse
