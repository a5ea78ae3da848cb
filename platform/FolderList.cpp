/*
 * Keeps a list of folders and a list of drives in step with the process's working folder. Each
 * move goes through DirectoryList::setDirectory(), which enters the folder first, then rebuilds
 * the rows and updates the label and the linked drive list. Choosing a drive calls setDirectory()
 * too, and that comes back to the drive list through followFolder(), which records the folder for
 * its volume. The two lists are linked by separate calls, setDriveList() and setDirectoryList(),
 * one for each direction.
 */
#include "platform/FolderList.h"

#include "browse/Listing.h"
#include "files/Folder.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Error.h"
#include "platform/NameOrder.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr int kRowHeight = 16;
constexpr int kIndentStep = 8;
// Rows deeper than this share one indent of 12 * 8 = 96 pixels, so a deep path does not push its
// names out of view.
constexpr int kMaxIndentLevels = 12;
constexpr int kDepthRole = Qt::UserRole + 1;
// The row's full path as bytes; its text is only the folder's own name, decoded for display.
constexpr int kPathRole = Qt::UserRole;

// Rows of a fixed height, indented by their depth in the folder tree.
class FolderRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem shifted(option);
        const int depth = std::min(index.data(kDepthRole).toInt(), kMaxIndentLevels);
        shifted.rect.adjust(depth * kIndentStep, 0, 0, 0);
        QStyledItemDelegate::paint(painter, shifted, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight};
    }
};

// Adds a slash only where one is needed: "/" and "usr" give "/usr", "/usr" and "lib" give
// "/usr/lib", and an empty folder gives the bare name.
std::string joinFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + '/' + name;
}

} // namespace

// Drops folders from the front until the rest fits: "/srv/data/music/live" is tried as
// "/.../data/music/live", "/.../music/live" and "/.../live".
QString shortenFolder(const QString& folder, const QFontMetrics& metrics, int width)
{
    const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; };
    if (fits(folder))
        return folder;
    const QString root = folder.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    const QStringList parts = folder.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString gap = root + QStringLiteral(".../");
    for (qsizetype first = 1; first < parts.size(); ++first) {
        const QString candidate = gap + parts.mid(first).join(QLatin1Char('/'));
        if (fits(candidate))
            return candidate;
    }
    // Not even the last folder fits whole, so the end of the text is cut as well.
    const QString last = parts.isEmpty() ? folder : gap + parts.last();
    return metrics.elidedText(last, Qt::ElideRight, width);
}

DirectoryList::DirectoryList(QWidget* parent)
    : QListWidget(parent)
{
    setItemDelegate(new FolderRowDelegate(this));
    setUniformItemSizes(true);
    setIconSize(QSize(kRowHeight, kRowHeight));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem* entry) { runGuarded([&] { openRow(row(entry)); }); });
    directory_ = files::workingFolder();
    rebuild();
}

std::string enterDirectory(const std::string& folder)
{
    if (!files::enterFolder(folder)) {
        // Saved at once, since building the message may change errno.
        const int error = errno;
        throw Error("Cannot open the folder " + folder + ": " + std::strerror(error));
    }
    const std::string entered = files::workingFolder();
    return entered.empty() ? folder : entered;
}

void showFolderIn(QLabel* label, const std::string& folder)
{
    if (label)
        label->setText(shortenFolder(fromFileName(folder), label->fontMetrics(), label->width()));
}

void DirectoryList::setDirectory(const std::string& folder)
{
    // Opening the folder already shown does nothing: the rows are not read again and no signal
    // goes out.
    if (folder.empty() || folder == directory_)
        return;
    // This may throw, and comes first so that the path, rows and label then stay as they were.
    directory_ = enterDirectory(folder);
    rebuild();
    updateLabel();
    if (drives_)
        drives_->followFolder(directory_);
    // Sent last, so a receiver finds the rows, label and drive already changed.
    emit directoryChanged();
}

void DirectoryList::setLinkedLabel(QLabel* label)
{
    label_ = label;
    updateLabel();
}

void DirectoryList::setDriveList(DriveList* drives)
{
    drives_ = drives;
    if (drives_)
        drives_->followFolder(directory_);
}

void DirectoryList::openRow(int row)
{
    // item() gives null for -1, when no row is current. The path is copied out before the move,
    // because rebuild() deletes this very entry.
    if (const QListWidgetItem* entry = item(row))
        setDirectory(entry->data(kPathRole).toByteArray().toStdString());
}

void DirectoryList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        runGuarded([this] { openRow(currentRow()); });
        return;
    }
    QListWidget::keyPressEvent(event);
}

// For "/usr/lib" the rows are "/", "usr" and "lib" at depths 0, 1 and 2; "lib" is selected, and
// its subfolders follow at depth 3.
void DirectoryList::rebuild()
{
    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const auto addRow = [this](const QString& text, const std::string& path, int depth, const QIcon& icon) {
        auto* entry = new QListWidgetItem(icon, text, this);
        entry->setData(kPathRole, QByteArray::fromStdString(path));
        entry->setData(kDepthRole, depth);
    };

    // The way down: the root, then each folder to the selected one.
    int depth = 0;
    std::string path;
    std::size_t pos = 0;
    if (directory_.starts_with('/')) {
        path = "/";
        addRow(QStringLiteral("/"), path, depth++, openIcon);
        pos = 1;
    }
    while (pos < directory_.size()) {
        // With no further slash, find() gives npos, which min() turns into the end of the path.
        const std::size_t end = std::min(directory_.find('/', pos), directory_.size());
        // A doubled or trailing slash leaves an empty part, which gets no row.
        if (end > pos) {
            const std::string name = directory_.substr(pos, end - pos);
            path = joinFolder(path, name);
            addRow(fromFileName(name), path, depth++, openIcon);
        }
        pos = end + 1;
    }
    const int selectedRow = count() - 1;

    // Hidden folders stay out of the list, as in the desktop's file dialogs;
    // they can still be reached through the drive list or the setting.
    std::vector<std::string> subfolders = browse::readSubfolderNames(directory_).value_or(std::vector<std::string>{});
    std::erase_if(subfolders, [](const std::string& name) { return name.starts_with('.'); });
    QStringList names;
    names.reserve(static_cast<qsizetype>(subfolders.size()));
    for (const std::string& name : subfolders)
        names.append(fromFileName(name));
    // The order comes as indices, which serve both lists: each shown name stays paired with its
    // original bytes.
    for (const std::size_t i : NameOrder().order(names))
        addRow(names[static_cast<qsizetype>(i)], joinFolder(directory_, subfolders[i]), depth, closedIcon);

    setCurrentRow(selectedRow);
}

void DirectoryList::updateLabel()
{
    showFolderIn(label_, directory_);
}

DriveList::DriveList(QWidget* parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this](int index) { runGuarded([&] { chooseDrive(index); }); });
    refresh();
}

void DriveList::setDirectoryList(DirectoryList* list)
{
    list_ = list;
}

void DriveList::refresh()
{
    const bool wasFollowing = std::exchange(following_, true);
    // Read before clear(), which drops the current entry.
    const QString current = currentRoot();
    clear();
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // A volume whose root is already listed is skipped, so each root appears once.
        if (!volume.isValid() || !volume.isReady() || findData(volume.rootPath()) >= 0)
            continue;
        const QString name = volume.name().toUpper();
        addItem(name.isEmpty() ? volume.rootPath() : volume.rootPath() + QStringLiteral("  [") + name + QLatin1Char(']'),
            volume.rootPath());
    }
    // A drive no longer in the list gives -1, which max() turns into the first row.
    setCurrentIndex(std::max(findData(current), 0));
    following_ = wasFollowing;
}

QString DriveList::currentRoot() const
{
    return currentData().toString();
}

void DriveList::followFolder(const std::string& folder)
{
    // The root of the volume that holds the folder, which is also the key for both the rows and
    // the remembered folders.
    const QString root = QStorageInfo(fromFileName(folder)).rootPath();
    if (root.isEmpty())
        return;
    lastFolder_[root] = folder;
    const bool wasFollowing = std::exchange(following_, true);
    int index = findData(root);
    // A volume that refresh() did not list gets a row here, showing its root alone.
    if (index < 0) {
        addItem(root, root);
        index = count() - 1;
    }
    setCurrentIndex(index);
    // Puts back the earlier value rather than false, so that a call made while following_ is
    // already set does not clear it too soon.
    following_ = wasFollowing;
}

// Goes back to the folder last open on the chosen volume, or to its root when none is remembered.
void DriveList::chooseDrive(int index)
{
    if (following_ || !list_ || index < 0)
        return;
    const QString root = itemData(index).toString();
    const std::string rootPath = toFileName(root);
    const auto last = lastFolder_.find(root);
    try {
        if (last == lastFolder_.end()) {
            list_->setDirectory(rootPath);
            return;
        }
        // A folder removed since it was opened would make the volume
        // unreachable from here; its root is the next best place.
        const std::string target = last->second;
        // The target is a copy because a successful move writes to the same map entry, through
        // followFolder(), while setDirectory() is still running.
        try {
            list_->setDirectory(target);
        } catch (const Error&) {
            // Forgotten, so the next choice of this drive does not try the lost folder again. If
            // the root fails too, the outer handler takes over.
            lastFolder_.erase(root);
            list_->setDirectory(rootPath);
        }
    } catch (...) {
        // The list stays where it was; so does the drive shown.
        followFolder(list_->directory());
        // Passed on to runGuarded() in the constructor's connection, which shows the message.
        throw;
    }
}

} // namespace platform
