#pragma once

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <QStringList>

#include <cstddef>
#include <vector>

namespace platform {

// The order of file and folder names in the lists, after the user's locale:
// letters compare without regard to case first and case decides only
// between names that differ in nothing else, lower case first; hyphens and
// apostrophes are passed over until then. So "b.mp3" comes before "C.mp3"
// and "ab.mp3" before "a-c.mp3".
class NameOrder {
public:
    explicit NameOrder(const QLocale& locale = QLocale::system());

    // The positions of names in display order. Each name's sort keys are
    // computed once, so a list of 50,000 names does not run the collator per
    // comparison. Names that collate alike keep a fixed order by code point.
    std::vector<std::size_t> order(const QStringList& names) const;
    // The same, handing back each name's sort key (in the order of names) so
    // a list can place names later without collating the ones it keeps.
    std::vector<std::size_t> order(const QStringList& names, std::vector<QCollatorSortKey>& keys) const;

    QCollatorSortKey key(const QString& name) const;
    // Whether a goes before b, given their keys; the order of order().
    bool lessThan(const QCollatorSortKey& keyA, const QString& a, const QCollatorSortKey& keyB,
                  const QString& b) const;

    bool lessThan(const QString& a, const QString& b) const;

private:
    int compare(const QCollatorSortKey& keyA, const QString& a, const QCollatorSortKey& keyB, const QString& b) const;

    QCollator collator_;
};

} // namespace platform
