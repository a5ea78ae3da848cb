#include "forms/WorkList.h"

#include "platform/Controls.h"

#include <algorithm>
#include <limits>
#include <utility>

WorkList::WorkList(std::string selectedFolder)
    : selected_(std::move(selectedFolder))
{
}

bool WorkList::list()
{
    // The names of the folder listed before go first: a large folder's
    // names are not held twice.
    clear();
    listed_.clear();
    std::optional<browse::PackedNames> names = browse::readPackedMp3Names(selected_);
    if (!names)
        return false;
    showSorted(std::move(*names));
    listed_ = selected_;
    return true;
}

bool WorkList::relist()
{
    // The rows listed are of use only for the same folder read again.
    if (listed_.empty() || listed_ != selected_)
        return list();
    listed_.clear();
    std::optional<browse::PackedNames> names = browse::readPackedMp3Names(selected_);
    if (!names) {
        clear();
        return false;
    }
    mergeRenamed(std::move(*names));
    listed_ = selected_;
    return true;
}

bool WorkList::dropIfOtherFolder()
{
    if (listed_.empty() || listed_ == selected_)
        return false;
    clear();
    listed_.clear();
    return true;
}

QString WorkList::caption(int row) const
{
    if (!edits_.empty()) {
        if (const auto edit = edits_.find(rows_[static_cast<std::size_t>(row)]); edit != edits_.end())
            return edit->second.caption;
    }
    return platform::fromFileName(bytes(row));
}

std::string_view WorkList::key(int row) const
{
    const std::uint32_t i = rows_[static_cast<std::size_t>(row)];
    if (!edits_.empty()) {
        if (const auto edit = edits_.find(i); edit != edits_.end())
            return edit->second.key;
    }
    return keys_[i];
}

std::string WorkList::fileName(int row) const
{
    if (row < 0 || row >= count())
        return {};
    if (edited(row))
        return platform::toFileName(caption(row));
    return std::string(bytes(row));
}

std::vector<std::string> WorkList::fileNames() const
{
    std::vector<std::string> result;
    result.reserve(rows_.size());
    for (int row = 0; row < count(); ++row)
        result.push_back(fileName(row));
    return result;
}

std::optional<int> WorkList::rowOf(std::string_view fileName) const
{
    for (int row = 0; row < count(); ++row) {
        if (this->fileName(row) == fileName)
            return row;
    }
    return std::nullopt;
}

bool WorkList::setCaption(int row, const QString& text)
{
    if (row < 0 || row >= count() || text == caption(row))
        return false;
    edits_[rows_[static_cast<std::size_t>(row)]] = {text, platform::NameOrder().key(text)};
    return true;
}

int WorkList::placeInOrder(int row)
{
    if (row < 0 || row >= count())
        return row;
    // The other rows are in order; the caption goes before the first of
    // them that it sorts before.
    const platform::NameOrder order;
    const QString caption = this->caption(row);
    const std::string_view key = this->key(row);
    int low = 0;
    int high = count() - 1;
    while (low < high) {
        const int middle = (low + high) / 2;
        const int other = middle < row ? middle : middle + 1;
        if (order.lessThan(key, caption, this->key(other), this->caption(other)))
            high = middle;
        else
            low = middle + 1;
    }
    move(row, low);
    return low;
}

void WorkList::move(int row, int place)
{
    if (row == place)
        return;
    if (view_)
        view_->aboutToMove(row, place);
    const auto from = rows_.begin() + row;
    const auto to = rows_.begin() + place;
    if (row < place)
        std::rotate(from, from + 1, to + 1);
    else
        std::rotate(to, from, from + 1);
    if (view_)
        view_->moved();
}

void WorkList::reset(browse::PackedNames names, platform::SortKeys keys, std::vector<std::uint32_t> order)
{
    if (view_)
        view_->aboutToReset();
    names_ = std::move(names);
    keys_ = std::move(keys);
    rows_ = std::move(order);
    edits_.clear();
    if (view_)
        view_->reset();
}

void WorkList::clear()
{
    reset({}, {}, {});
}

void WorkList::showSorted(browse::PackedNames names)
{
    const platform::NameOrder order;
    platform::SortKeys keys = order.keys(names.size(), [&](std::size_t i) { return names[i]; });
    std::vector<std::uint32_t> rows =
        order.order(keys, [&](std::size_t i) { return platform::fromFileName(names[i]); });
    reset(std::move(names), std::move(keys), std::move(rows));
}

void WorkList::mergeRenamed(browse::PackedNames names)
{
    // The unedited rows listed, by their bytes: those the folder still holds
    // keep their places relative to each other, in the order already made.
    std::unordered_map<std::string_view, std::uint32_t> shown;
    shown.reserve(rows_.size());
    for (int row = 0; row < count(); ++row) {
        if (!edited(row))
            shown.emplace(bytes(row), static_cast<std::uint32_t>(row));
    }
    constexpr std::uint32_t kFresh = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> shownRow(names.size(), kFresh); // by index in names
    std::vector<std::pair<std::uint32_t, std::uint32_t>> kept; // row listed, index in names
    std::vector<std::uint32_t> fresh;
    for (std::uint32_t i = 0; i < names.size(); ++i) {
        const auto found = shown.find(names[i]);
        if (found != shown.end()) {
            kept.emplace_back(found->second, i);
            shownRow[i] = found->second;
        } else {
            fresh.push_back(i);
        }
    }
    shown.clear();
    std::sort(kept.begin(), kept.end());

    // Only the new names are collated, then merged among the kept ones,
    // whose keys the list has.
    const platform::NameOrder order;
    const platform::SortKeys freshKeys = order.keys(fresh.size(), [&](std::size_t f) { return names[fresh[f]]; });
    const std::vector<std::uint32_t> freshOrder =
        order.order(freshKeys, [&](std::size_t f) { return platform::fromFileName(names[fresh[f]]); });

    std::vector<std::uint32_t> merged;
    merged.reserve(names.size());
    std::size_t k = 0;
    for (const std::uint32_t f : freshOrder) {
        const std::string_view key = freshKeys[f];
        // Both runs are in order: the kept names that go before this one.
        // Their keys mostly decide; a caption is made only on a tie.
        while (k < kept.size()) {
            const int row = static_cast<int>(kept[k].first);
            const int c = key.compare(this->key(row));
            if (c < 0
                || (c == 0
                    && order.lessThan(key, platform::fromFileName(names[fresh[f]]), this->key(row),
                                      caption(row))))
                break;
            merged.push_back(kept[k++].second);
        }
        merged.push_back(fresh[f]);
    }
    for (; k < kept.size(); ++k)
        merged.push_back(kept[k].second);

    // The keys in the order of names: a kept name's from its row.
    platform::SortKeys keys;
    std::size_t nextFresh = 0;
    for (std::uint32_t i = 0; i < names.size(); ++i) {
        if (shownRow[i] != kFresh)
            keys.push_back(this->key(static_cast<int>(shownRow[i])));
        else
            keys.push_back(freshKeys[nextFresh++]);
    }
    reset(std::move(names), std::move(keys), std::move(merged));
}
