#include "forms/FolderDialog.h"

#include "forms/ButtonKeys.h"
#include "files/Folder.h"
#include "forms/WorkList.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/FolderList.h"
#include "platform/KeyPreview.h"
#include "platform/Registry.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

using platform::named;

namespace {

const QString kLastDir = QStringLiteral("LastDir");

} // namespace

SelectedFolder::SelectedFolder(QLabel* folderLabel, WorkList& work)
    : label_(folderLabel)
    , work_(work)
{
    show(files::workingFolder());
}

void SelectedFolder::restoreLastFolder()
{
    try {
        platform::Registry registry;
        if (registry.openKey(false))
            enter(registry.readFolder(kLastDir));
    } catch (...) {
        platform::showException();
    }
}

void SelectedFolder::enter(const std::string& folder)
{
    if (folder.empty() || folder == work_.selectedFolder())
        return;
    show(platform::enterDirectory(folder));
}

void SelectedFolder::show(const std::string& folder)
{
    entered_.push_back(folder);
    work_.select(folder);
    platform::showFolderIn(label_, folder);
}

FolderDialog::FolderDialog(const SelectedFolder& before, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , work_(before.work())
{
    setObjectName(QStringLiteral("SelectDirectoryForm"));
    setWindowTitle(QStringLiteral("Výber priečinku"));
    setFixedSize(248, 263);

    platform::label(this, "Label1", QStringLiteral("Zvolte priečinok ktorý chcete prehľadávať."), {8, 8});

    auto* panel = named(new QFrame(this), "Panel1");
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    panel->setGeometry(6, 32, 236, 193);

    folders_ = named(new platform::DirectoryList(panel), "DirectoryListBox");
    folders_->setGeometry(8, 11, 220, 137);

    auto* drives = named(new platform::DriveList(panel), "DriveComboBox");
    drives->setGeometry(8, 160, 220, 19);
    drives->setDirectoryList(folders_);
    // The drive list goes back to the last folder opened on a volume, also
    // one opened before the dialog was made.
    for (const std::string& folder : before.entered())
        drives->followFolder(folder);
    folders_->setDriveList(drives);

    // Neither button is a default one: Enter in the folder list opens a row.
    // On a focused button, Return presses it.
    QPushButton* ok = platform::button(this, "OKBtn", QStringLiteral("OK"), QRect(34, 233, 75, 25));
    ok->setAutoDefault(false);
    QPushButton* cancel = platform::button(this, "ExitBtn", QStringLiteral("Zruš"), QRect(138, 233, 75, 25));
    cancel->setAutoDefault(false);
    new ReturnPressesButtons(this);

    // The result is set before the folder is stored, so the dialog closes
    // with OK even when storing the folder fails.
    connect(ok, &QPushButton::clicked, this, [this] {
        done(OkResult);
        platform::runGuarded([this] { storeLastFolder(); });
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(CancelResult); });
    // Esc closes with the OK result, wherever the focus is in the dialog.
    new platform::KeyPreview(this, [this](char16_t& key) {
        if (key == 27)
            done(OkResult);
    });

    folders_->setLinkedLabel(before.label());
    work_.select(folders_->directory());
    connect(folders_, &platform::DirectoryList::directoryChanged, this,
            [this] { work_.select(folders_->directory()); });
}

void FolderDialog::setSelectedFolder(const std::string& folder)
{
    folders_->setDirectory(folder);
}

void FolderDialog::storeLastFolder()
{
    platform::Registry registry;
    registry.openKey(true);
    registry.writeFolder(kLastDir, folders_->directory());
}

void FolderDialog::reject()
{
    done(CancelResult);
}

void FolderDialog::keyPressEvent(QKeyEvent* event)
{
    // Esc was answered by the key preview; the dialog's own Esc would cancel.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FolderDialog::showEvent(QShowEvent* event)
{
    if (const QScreen* shown = screen())
        move(shown->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}
