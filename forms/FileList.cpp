#include "forms/FileList.h"

#include "platform/Application.h"
#include "platform/FixedRows.h"

#include <QItemSelectionModel>

#include <utility>

namespace {

constexpr int kRowHeight = 16;

} // namespace

FileNames::FileNames(WorkList& work, QObject* parent)
    : QAbstractListModel(parent)
    , work_(work)
{
    work_.setView(this);
}

void FileNames::aboutToMove(int row, int place)
{
    // The view's selection and current row follow the moved row.
    beginMoveRows(QModelIndex(), row, row, QModelIndex(), place > row ? place + 1 : place);
}

int FileNames::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : work_.count();
}

QVariant FileNames::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= work_.count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return work_.caption(index.row());
    return {};
}

bool FileNames::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= work_.count())
        return false;
    // The same caption again is no change, as with the items of a list.
    const QString caption = value.toString();
    if (caption == work_.caption(index.row()) || !onEdit)
        return false;
    onEdit(index.row(), caption);
    return true;
}

void FileNames::setCaption(int row, const QString& caption)
{
    if (!work_.setCaption(row, caption))
        return;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
}

Qt::ItemFlags FileNames::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

FileList::FileList(WorkList& work, QWidget* parent)
    : QListView(parent)
    , work_(work)
    , names_(work, this)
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
    names_.onEdit = [this](int row, const QString& caption) {
        renamed_ = names_.index(row);
        newCaption_ = caption;
        if (!editingCaption())
            renameEdited();
    };
}

void FileList::renameEdited()
{
    const QPersistentModelIndex renamed = std::exchange(renamed_, QPersistentModelIndex());
    // A listing since the edit took the row away: its name is not known.
    if (!renamed.isValid() || !renamer_)
        return;
    const int row = renamed.row();
    if (renamer_(row, newCaption_))
        names_.setCaption(row, newCaption_);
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
    platform::runGuarded([this] { renameEdited(); });
    const QPersistentModelIndex edited = std::exchange(edited_, QPersistentModelIndex());
    if (edited.isValid())
        placeInOrder(edited.row());
}

void FileList::placeInOrder(int row)
{
    const bool current = currentIndex().row() == row;
    const int place = work_.placeInOrder(row);
    if (place == row || !current)
        return;
    const QModelIndex moved = names_.index(place);
    selectionModel()->setCurrentIndex(moved, QItemSelectionModel::ClearAndSelect);
    scrollTo(moved);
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
