#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct UCollator;

namespace platform {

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

// The order of file and folder names in the lists, after the user's locale:
// letters compare without regard to case first and case decides only
// between names that differ in nothing else, lower case first; hyphens and
// apostrophes are passed over until then. So "b.mp3" comes before "C.mp3"
// and "ab.mp3" before "a-c.mp3". Names that collate alike keep a fixed
// order by code point.
class NameOrder {
public:
    explicit NameOrder(const QLocale& locale = QLocale::system());
    ~NameOrder();
    NameOrder(const NameOrder&) = delete;
    NameOrder& operator=(const NameOrder&) = delete;

    // The positions of names in display order.
    std::vector<std::size_t> order(const QStringList& names) const;

    // The keys of `count` file names, name(i) giving the bytes of the i-th:
    // the key of a name is that of the text the lists show for it. Made on
    // every core, so name(i) is called from several threads at once.
    SortKeys keys(std::size_t count, const std::function<std::string_view(std::size_t)>& name) const;
    // The positions of names in display order, given their keys; caption(i)
    // is asked only of the rare names whose keys tie, from several threads
    // at once.
    std::vector<std::uint32_t> order(const SortKeys& keys, const std::function<QString(std::size_t)>& caption) const;

    std::string key(const QString& name) const;
    // Below zero when a goes before b, given their keys; the order of order().
    int compare(std::string_view keyA, const QString& a, std::string_view keyB, const QString& b) const;
    bool lessThan(std::string_view keyA, const QString& a, std::string_view keyB, const QString& b) const
    {
        return compare(keyA, a, keyB, b) < 0;
    }

    bool lessThan(const QString& a, const QString& b) const;

private:
    struct CloseCollator {
        void operator()(UCollator* collator) const;
    };
    using Collator = std::unique_ptr<UCollator, CloseCollator>;

    // The collators of the threads that share `tasks`: this order's own
    // first, then copies of it kept in `copies`.
    std::vector<const UCollator*> workerCollators(std::size_t tasks, std::vector<Collator>& copies) const;

    Collator collator_;
};

} // namespace platform
