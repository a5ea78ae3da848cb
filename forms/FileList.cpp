#include "forms/FileList.h"

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/FixedRows.h"
#include "platform/NameOrder.h"

#include <QItemSelectionModel>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace {

constexpr int kRowHeight = 16;

} // namespace

void FileNames::reset(browse::PackedNames names, platform::SortKeys keys, std::vector<std::uint32_t> order)
{
    beginResetModel();
    names_ = std::move(names);
    keys_ = std::move(keys);
    rows_ = std::move(order);
    edits_.clear();
    endResetModel();
}

void FileNames::clear()
{
    reset({}, {}, {});
}

QString FileNames::caption(int row) const
{
    if (!edits_.empty()) {
        if (const auto edit = edits_.find(rows_[static_cast<std::size_t>(row)]); edit != edits_.end())
            return edit->second.caption;
    }
    return platform::fromFileName(bytes(row));
}

std::string_view FileNames::key(int row) const
{
    const std::uint32_t i = rows_[static_cast<std::size_t>(row)];
    if (!edits_.empty()) {
        if (const auto edit = edits_.find(i); edit != edits_.end())
            return edit->second.key;
    }
    return keys_[i];
}

std::string FileNames::fileName(int row) const
{
    if (edited(row))
        return platform::toFileName(caption(row));
    return std::string(bytes(row));
}

void FileNames::move(int row, int place)
{
    if (row == place)
        return;
    // The view's selection and current row follow the moved row.
    beginMoveRows(QModelIndex(), row, row, QModelIndex(), place > row ? place + 1 : place);
    const auto from = rows_.begin() + row;
    const auto to = rows_.begin() + place;
    if (row < place)
        std::rotate(from, from + 1, to + 1);
    else
        std::rotate(to, from, from + 1);
    endMoveRows();
}

int FileNames::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant FileNames::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return caption(index.row());
    return {};
}

bool FileNames::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= count() || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    const int row = index.row();
    // The same caption again is no change, as with the items of a list.
    if (text == caption(row))
        return false;
    edits_[rows_[static_cast<std::size_t>(row)]] = {text, platform::NameOrder().key(text)};
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags FileNames::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

FileList::FileList(QWidget* parent)
    : QListView(parent)
    , names_(this)
{
    setModel(&names_);
    // One column as wide as the view, whatever its frame and scroll bar
    // leave: a long name is cut where the view ends, and a selected row is
    // marked across it.
    setItemDelegate(new platform::FixedRowsDelegate(kRowHeight, platform::FixedRowsDelegate::kViewWidth, this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(&names_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& first, const QModelIndex&) {
        platform::runGuarded([&] { captionChanged(first.row()); });
    });
}

void FileList::captionChanged(int row)
{
    // Setting a caption sorts the list, as it did when the names were shown.
    if (editingCaption())
        edited_ = names_.index(row);
    else
        placeInOrder(row);
}

void FileList::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QListView::closeEditor(editor, hint);
    const QPersistentModelIndex edited = std::exchange(edited_, QPersistentModelIndex());
    if (edited.isValid())
        placeInOrder(edited.row());
}

void FileList::placeInOrder(int row)
{
    if (row < 0 || row >= count())
        return;
    // The other rows are in order; the caption goes before the first of
    // them that it sorts before.
    const platform::NameOrder order;
    const QString caption = names_.caption(row);
    const std::string_view key = names_.key(row);
    int low = 0;
    int high = count() - 1;
    while (low < high) {
        const int middle = (low + high) / 2;
        const int other = middle < row ? middle : middle + 1;
        if (order.lessThan(key, caption, names_.key(other), names_.caption(other)))
            high = middle;
        else
            low = middle + 1;
    }
    const int place = low;
    if (place == row)
        return;

    const bool current = currentIndex().row() == row;
    names_.move(row, place);
    if (current) {
        const QModelIndex moved = names_.index(place);
        selectionModel()->setCurrentIndex(moved, QItemSelectionModel::ClearAndSelect);
        scrollTo(moved);
    }
}

void FileList::clearNames()
{
    names_.clear();
}

void FileList::showNames(browse::PackedNames names)
{
    const platform::NameOrder order;
    platform::SortKeys keys = order.keys(names.size(), [&](std::size_t i) { return names[i]; });
    std::vector<std::uint32_t> rows =
        order.order(keys, [&](std::size_t i) { return platform::fromFileName(names[i]); });
    names_.reset(std::move(names), std::move(keys), std::move(rows));
}

void FileList::showRenamedNames(browse::PackedNames names)
{
    // The unedited rows shown, by their bytes: those the folder still holds
    // keep their places relative to each other, in the order already made.
    std::unordered_map<std::string_view, std::uint32_t> shown;
    shown.reserve(static_cast<std::size_t>(count()));
    for (int row = 0; row < count(); ++row) {
        if (!names_.edited(row))
            shown.emplace(names_.bytes(row), static_cast<std::uint32_t>(row));
    }
    constexpr std::uint32_t kFresh = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> shownRow(names.size(), kFresh); // by index in names
    std::vector<std::pair<std::uint32_t, std::uint32_t>> kept; // row shown, index in names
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
            const int c = key.compare(names_.key(row));
            if (c < 0
                || (c == 0
                    && order.lessThan(key, platform::fromFileName(names[fresh[f]]), names_.key(row),
                                      names_.caption(row))))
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
            keys.push_back(names_.key(static_cast<int>(shownRow[i])));
        else
            keys.push_back(freshKeys[nextFresh++]);
    }
    names_.reset(std::move(names), std::move(keys), std::move(merged));
    // As a list emptied and filled again shows its top.
    scrollToTop();
}

std::string FileList::fileName(int row) const
{
    if (row < 0 || row >= count())
        return {};
    return names_.fileName(row);
}

std::vector<std::string> FileList::fileNames() const
{
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(count()));
    for (int row = 0; row < count(); ++row)
        result.push_back(names_.fileName(row));
    return result;
}

int FileList::selectedRow() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void FileList::selectRow(int row)
{
    const QModelIndex index = names_.index(row);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}
