#include "platform/NameOrder.h"

namespace platform {

namespace {

// The name the core's collation takes: the toolkit's locale, spelt as the
// environment spells it ("sk_SK"). Without a language the toolkit's own
// collation would fall back to code point order, in which "C.mp3" precedes
// "b.mp3"; the core collates C as English instead, as the list promises.
std::string collationName(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return "C";
    return locale.bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
}

} // namespace

NameOrder::NameOrder(const QLocale& locale)
    : order_(collationName(locale))
{
}

std::vector<std::size_t> NameOrder::order(const QStringList& names) const
{
    SortKeys keys;
    for (const QString& name : names)
        keys.push_back(key(name));
    const std::vector<std::uint32_t> positions =
        order(keys, [&](std::size_t i) { return names[static_cast<qsizetype>(i)]; });
    return {positions.begin(), positions.end()};
}

std::vector<std::uint32_t> NameOrder::order(const SortKeys& keys,
                                            const std::function<QString(std::size_t)>& caption) const
{
    return order_.order(keys, [&](std::size_t i) { return std::u16string(text(caption(i))); });
}

bool NameOrder::lessThan(const QString& a, const QString& b) const
{
    const auto positions = order({a, b});
    return positions.front() == 0 && a != b;
}

} // namespace platform
