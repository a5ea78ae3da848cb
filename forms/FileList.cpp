#include "forms/FileList.h"

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/FixedRows.h"
#include "platform/NameOrder.h"

#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace {

constexpr int kRowHeight = 16;
// Marks an item whose caption the user edited in place.
constexpr int kEditedRole = Qt::UserRole;

} // namespace

FileList::FileList(QWidget* parent)
    : QListWidget(parent)
{
    // One column as wide as the view, whatever its frame and scroll bar
    // leave: a long name is cut where the view ends, and a selected row is
    // marked across it.
    setItemDelegate(new platform::FixedRowsDelegate(kRowHeight, platform::FixedRowsDelegate::kViewWidth, this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { platform::runGuarded([&] { captionChanged(item); }); });
}

void FileList::captionChanged(QListWidgetItem* item)
{
    const auto row = static_cast<std::size_t>(this->row(item));
    if (row < names_.size() && item->text() != platform::fromFileName(names_[row])) {
        // A mark the view never shows: no change signal for it.
        const QSignalBlocker quiet(model());
        item->setData(kEditedRole, true);
    }
    // Setting a caption sorts the list, as it did when the names were shown.
    if (editingCaption())
        edited_ = indexFromItem(item);
    else
        placeInOrder(this->row(item));
}

void FileList::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QListWidget::closeEditor(editor, hint);
    const QPersistentModelIndex edited = std::exchange(edited_, QPersistentModelIndex());
    if (edited.isValid())
        placeInOrder(edited.row());
}

void FileList::placeInOrder(int row)
{
    QListWidgetItem* moved = item(row);
    if (!moved)
        return;
    // The other rows are in order; the caption goes before the first of
    // them that it sorts before.
    const platform::NameOrder order;
    const QString caption = moved->text();
    int low = 0;
    int high = count() - 1;
    while (low < high) {
        const int middle = (low + high) / 2;
        const int other = middle < row ? middle : middle + 1;
        if (order.lessThan(caption, item(other)->text()))
            high = middle;
        else
            low = middle + 1;
    }
    const int place = low;
    if (place == row)
        return;

    const bool current = currentItem() == moved;
    takeItem(row);
    insertItem(place, moved);
    if (static_cast<std::size_t>(std::max(row, place)) < names_.size()) {
        const auto from = names_.begin() + row;
        const auto to = names_.begin() + place;
        if (row < place)
            std::rotate(from, from + 1, to + 1);
        else
            std::rotate(to, from, from + 1);
    }
    if (current) {
        setCurrentItem(moved);
        scrollToItem(moved);
    }
}

void FileList::clearNames()
{
    clear();
    names_.clear();
}

void FileList::showNames(std::vector<std::string> names)
{
    QStringList captions;
    captions.reserve(static_cast<qsizetype>(names.size()));
    for (const std::string& name : names)
        captions.append(platform::fromFileName(name));
    const std::vector<std::size_t> order = platform::NameOrder().order(captions);
    QStringList sorted;
    sorted.reserve(captions.size());
    for (const std::size_t i : order)
        sorted.append(captions[static_cast<qsizetype>(i)]);

    // One insertion for the whole list. Flags are set with the model quiet:
    // the view reads them only when it draws or edits an item, so 50,000
    // change signals would buy nothing.
    names_.reserve(order.size());
    for (const std::size_t i : order)
        names_.push_back(std::move(names[i]));
    addItems(sorted);
    const QSignalBlocker quiet(model());
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem* entry = item(row);
        entry->setFlags(entry->flags() | Qt::ItemIsEditable);
    }
}

std::string FileList::fileName(int row) const
{
    const QListWidgetItem* entry = item(row);
    if (!entry)
        return {};
    if (!entry->data(kEditedRole).isValid() && static_cast<std::size_t>(row) < names_.size())
        return names_[static_cast<std::size_t>(row)];
    return platform::toFileName(entry->text());
}

std::vector<std::string> FileList::fileNames() const
{
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(count()));
    for (int row = 0; row < count(); ++row)
        result.push_back(fileName(row));
    return result;
}

int FileList::selectedRow() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.front());
}
