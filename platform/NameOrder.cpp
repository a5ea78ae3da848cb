#include "platform/NameOrder.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>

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

QString withoutHyphensAndApostrophes(const QString& name)
{
    QString stripped = name;
    stripped.remove(QLatin1Char('-'));
    stripped.remove(QLatin1Char('\''));
    return stripped;
}

} // namespace

NameOrder::NameOrder(const QLocale& locale)
    : collator_(collationLocale(locale))
{
    // Case sensitive collation places case below letters and accents, with
    // lower case first; punctuation other than hyphen and apostrophe counts.
    collator_.setCaseSensitivity(Qt::CaseSensitive);
    collator_.setNumericMode(false);
    collator_.setIgnorePunctuation(false);
}

std::vector<std::size_t> NameOrder::order(const QStringList& names) const
{
    std::vector<QCollatorSortKey> keys;
    return order(names, keys);
}

std::vector<std::size_t> NameOrder::order(const QStringList& names, std::vector<QCollatorSortKey>& keys) const
{
    keys.clear();
    keys.reserve(static_cast<std::size_t>(names.size()));
    for (const QString& name : names)
        keys.push_back(key(name));

    std::vector<std::size_t> positions(keys.size());
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    std::sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
        const QString& nameA = names[static_cast<qsizetype>(a)];
        const QString& nameB = names[static_cast<qsizetype>(b)];
        const int c = compare(keys[a], nameA, keys[b], nameB);
        return c != 0 ? c < 0 : a < b;
    });
    return positions;
}

QCollatorSortKey NameOrder::key(const QString& name) const
{
    // One key a name: the name without hyphens and apostrophes, whose
    // collation already puts case last. Names that tie on it (they differ in
    // hyphens or apostrophes alone, or not at all) are rare, so the collator
    // settles those directly instead of a second key for every name.
    return collator_.sortKey(withoutHyphensAndApostrophes(name));
}

int NameOrder::compare(const QCollatorSortKey& keyA, const QString& a, const QCollatorSortKey& keyB,
                       const QString& b) const
{
    if (const int c = keyA.compare(keyB))
        return c;
    if (const int c = collator_.compare(a, b))
        return c;
    return a.compare(b);
}

bool NameOrder::lessThan(const QCollatorSortKey& keyA, const QString& a, const QCollatorSortKey& keyB,
                         const QString& b) const
{
    return compare(keyA, a, keyB, b) < 0;
}

bool NameOrder::lessThan(const QString& a, const QString& b) const
{
    const auto positions = order({a, b});
    return positions.front() == 0 && a != b;
}

} // namespace platform
