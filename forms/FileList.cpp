#include "forms/FileList.h"

#include "platform/Controls.h"
#include "platform/FixedRows.h"
#include "platform/NameOrder.h"

#include <QSignalBlocker>

namespace {

constexpr int kRowHeight = 16;
constexpr int kColumnWidth = 200;
// Marks an item whose caption the user edited in place.
constexpr int kEditedRole = Qt::UserRole;

} // namespace

FileList::FileList(QWidget* parent)
    : QListWidget(parent)
{
    setItemDelegate(new platform::FixedRowsDelegate(kRowHeight, kColumnWidth, this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const auto row = static_cast<std::size_t>(this->row(item));
        if (row < names_.size() && item->text() != platform::fromFileName(names_[row]))
            item->setData(kEditedRole, true);
    });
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
