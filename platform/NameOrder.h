#pragma once

#include "browse/NameOrder.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using SortKeys = browse::SortKeys;

// The core's order of names (browse/NameOrder.h) over the toolkit's texts
// and locale: the lists of the window sort as ondrel-cli lists.
class NameOrder {
public:
    explicit NameOrder(const QLocale& locale = QLocale::system());

    // The positions of names in display order.
    std::vector<std::size_t> order(const QStringList& names) const;

    // The keys of `count` file names, name(i) giving the bytes of the i-th:
    // the key of a name is that of the text the lists show for it. Made on
    // every core, so name(i) is called from several threads at once.
    SortKeys keys(std::size_t count, const std::function<std::string_view(std::size_t)>& name) const
    {
        return order_.keys(count, name);
    }
    // The positions of names in display order, given their keys; caption(i)
    // is asked only of the rare names whose keys tie, from several threads
    // at once.
    std::vector<std::uint32_t> order(const SortKeys& keys, const std::function<QString(std::size_t)>& caption) const;

    std::string key(const QString& name) const { return order_.key(text(name)); }
    // Below zero when a goes before b, given their keys; the order of order().
    int compare(std::string_view keyA, const QString& a, std::string_view keyB, const QString& b) const
    {
        return order_.compare(keyA, text(a), keyB, text(b));
    }
    bool lessThan(std::string_view keyA, const QString& a, std::string_view keyB, const QString& b) const
    {
        return compare(keyA, a, keyB, b) < 0;
    }

    bool lessThan(const QString& a, const QString& b) const;

private:
    static std::u16string_view text(const QString& caption)
    {
        return {reinterpret_cast<const char16_t*>(caption.utf16()), static_cast<std::size_t>(caption.size())};
    }

    browse::NameOrder order_;
};

} // namespace platform
