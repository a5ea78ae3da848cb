#pragma once

#include "browse/Collation.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace browse {

// The sort keys of many names, each a run of bytes that compares with the
// others as bytes. They lie back to back in segments of a few thousand, so
// that the cores make them side by side, each into a segment of its own,
// and none is copied once made.
class SortKeys {
public:
    std::size_t size() const { return count_; }
    std::string_view operator[](std::size_t i) const
    {
        const Segment& segment = segments_[i / kSegmentKeys];
        const std::size_t k = i % kSegmentKeys;
        const std::uint32_t begin = k == 0 ? 0 : segment.ends[k - 1];
        return std::string_view(segment.bytes).substr(begin, segment.ends[k] - begin);
    }
    void push_back(std::string_view key);

private:
    friend class NameOrder;
    static constexpr std::size_t kSegmentKeys = 4096;
    struct Segment {
        std::string bytes;
        std::vector<std::uint32_t> ends;
    };
    std::vector<Segment> segments_;
    std::size_t count_ = 0;
};

// The order of file and folder names in the lists, the window's and the
// command line's alike, after the user's locale: letters compare without
// regard to case first and case decides only between names that differ in
// nothing else, lower case first; hyphens and apostrophes are passed over
// until then. So "b.mp3" comes before "C.mp3" and "ab.mp3" before
// "a-c.mp3". A name is weighed by the text the lists show for it, so a name
// written decomposed (as folders copied from a Mac hold them) goes where
// its composed twin goes. Names that collate alike keep a fixed order by
// code unit, then by position.
class NameOrder {
public:
    // `locale` names a collation as the environment spells it
    // ("sk_SK.UTF-8", "sk_SK"); empty means the user's, from LC_ALL,
    // LC_COLLATE or LANG. C and POSIX collate as English.
    explicit NameOrder(const std::string& locale = {});
    ~NameOrder();
    NameOrder(const NameOrder&) = delete;
    NameOrder& operator=(const NameOrder&) = delete;

    // The text the lists show for a name's file-system bytes.
    static std::u16string text(std::string_view name);

    // The keys of `count` names, name(i) giving the bytes of the i-th. Made
    // on every core, so name(i) is called from several threads at once.
    SortKeys keys(std::size_t count, const std::function<std::string_view(std::size_t)>& name) const;
    // The positions of names in display order, given their keys; text(i) is
    // asked only of the rare names whose keys tie, from several threads at
    // once.
    std::vector<std::uint32_t> order(const SortKeys& keys,
                                     const std::function<std::u16string(std::size_t)>& text) const;

    // The key of a shown text.
    std::string key(std::u16string_view text) const;
    // Below zero when a goes before b, given their keys; the order of order().
    int compare(std::string_view keyA, std::u16string_view a, std::string_view keyB, std::u16string_view b) const;

    // The positions of names (file-system bytes) in display order.
    std::vector<std::size_t> order(const std::vector<std::string>& names) const;
    // The names in display order.
    void sort(std::vector<std::string>& names) const;
    bool lessThan(std::string_view a, std::string_view b) const;

private:
    // The collators of the threads that share `tasks`: this order's own
    // first, then copies of it kept in `copies`.
    std::vector<const collation::Collator*> workerCollators(std::size_t tasks,
                                                            std::vector<collation::Handle>& copies) const;

    collation::Handle collator_;
};

} // namespace browse
