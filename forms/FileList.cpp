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

void FileNames::reset(std::vector<std::string> names, const std::vector<std::size_t>& order,
                      std::vector<QCollatorSortKey> keys)
{
    std::size_t total = 0;
    for (const std::string& name : names)
        total += name.size();
    // Offsets are 32 bits: four gigabytes of names is far beyond any folder.
    if (total > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many file names to list");

    beginResetModel();
    bytes_.clear();
    bytes_.shrink_to_fit();
    bytes_.reserve(total);
    rows_.clear();
    rows_.shrink_to_fit();
    rows_.reserve(order.size());
    keys_.clear();
    keys_.shrink_to_fit();
    keys_.reserve(order.size());
    captions_.clear();
    for (const std::size_t i : order) {
        std::string& name = names[i];
        rows_.push_back({static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(name.size()), -1});
        bytes_ += name;
        keys_.push_back(std::move(keys[i]));
        // Each name's own allocation goes as soon as its bytes are copied,
        // so the listing's peak holds the names about once.
        std::string().swap(name);
    }
    endResetModel();
}

void FileNames::clear()
{
    beginResetModel();
    bytes_.clear();
    rows_.clear();
    keys_.clear();
    captions_.clear();
    endResetModel();
}

std::string_view FileNames::bytes(int row) const
{
    const Row& entry = rows_[static_cast<std::size_t>(row)];
    return std::string_view(bytes_).substr(entry.offset, entry.size);
}

QString FileNames::caption(int row) const
{
    const Row& entry = rows_[static_cast<std::size_t>(row)];
    if (entry.caption >= 0)
        return captions_[static_cast<std::size_t>(entry.caption)];
    return platform::fromFileName(bytes(row));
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
    const auto shift = [row, place](auto& rows) {
        const auto from = rows.begin() + row;
        const auto to = rows.begin() + place;
        if (row < place)
            std::rotate(from, from + 1, to + 1);
        else
            std::rotate(to, from, from + 1);
    };
    shift(rows_);
    shift(keys_);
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
    Row& entry = rows_[static_cast<std::size_t>(row)];
    if (entry.caption < 0) {
        entry.caption = static_cast<std::int32_t>(captions_.size());
        captions_.push_back(text);
    } else {
        captions_[static_cast<std::size_t>(entry.caption)] = text;
    }
    keys_[static_cast<std::size_t>(row)] = platform::NameOrder().key(text);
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
    const QCollatorSortKey& key = names_.key(row);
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

void FileList::showNames(std::vector<std::string> names)
{
    QStringList captions;
    captions.reserve(static_cast<qsizetype>(names.size()));
    for (const std::string& name : names)
        captions.append(platform::fromFileName(name));
    std::vector<QCollatorSortKey> keys;
    const std::vector<std::size_t> order = platform::NameOrder().order(captions, keys);
    captions.clear();
    names_.reset(std::move(names), order, std::move(keys));
}

void FileList::showRenamedNames(std::vector<std::string> names)
{
    // The unedited rows shown, by their bytes: those the folder still holds
    // keep their places relative to each other, in the order already made.
    std::unordered_map<std::string_view, int> shown;
    shown.reserve(static_cast<std::size_t>(count()));
    for (int row = 0; row < count(); ++row) {
        if (!names_.edited(row))
            shown.emplace(names_.bytes(row), row);
    }
    std::vector<std::pair<int, std::size_t>> kept; // row shown, index in names
    std::vector<std::size_t> fresh;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto found = shown.find(names[i]);
        if (found != shown.end())
            kept.emplace_back(found->second, i);
        else
            fresh.push_back(i);
    }
    std::sort(kept.begin(), kept.end());

    // Only the new names are collated, then merged among the kept ones,
    // whose keys the list has.
    QStringList freshCaptions;
    freshCaptions.reserve(static_cast<qsizetype>(fresh.size()));
    for (const std::size_t i : fresh)
        freshCaptions.append(platform::fromFileName(names[i]));
    const platform::NameOrder order;
    std::vector<QCollatorSortKey> freshKeys;
    const std::vector<std::size_t> freshOrder = order.order(freshCaptions, freshKeys);

    // Every place is filled below; a key cannot be made empty.
    std::vector<QCollatorSortKey> keys(names.size(), order.key(QString()));
    std::vector<std::size_t> merged;
    merged.reserve(names.size());
    std::size_t k = 0;
    const auto keep = [&] {
        keys[kept[k].second] = names_.key(kept[k].first);
        merged.push_back(kept[k].second);
        ++k;
    };
    for (const std::size_t f : freshOrder) {
        const QString& caption = freshCaptions[static_cast<qsizetype>(f)];
        const QCollatorSortKey& key = freshKeys[f];
        // Both runs are in order: the kept names that go before this one.
        // Their keys mostly decide; a caption is made only on a tie.
        while (k < kept.size()) {
            const int row = kept[k].first;
            const int c = key.compare(names_.key(row));
            if (c < 0 || (c == 0 && order.lessThan(key, caption, names_.key(row), names_.caption(row))))
                break;
            keep();
        }
        keys[fresh[f]] = key;
        merged.push_back(fresh[f]);
    }
    while (k < kept.size())
        keep();
    shown.clear();
    names_.reset(std::move(names), merged, std::move(keys));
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
