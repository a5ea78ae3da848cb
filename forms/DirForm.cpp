#include "forms/DirForm.h"

#include "forms/Main.h"
#include "platform/Application.h"
#include "platform/FolderList.h"
#include "platform/KeyPreview.h"
#include "platform/Registry.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

TSelectDirectoryForm* SelectDirectoryForm = nullptr;

namespace {

const QString kLastDir = QStringLiteral("LastDir");

} // namespace

TSelectDirectoryForm::TSelectDirectoryForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    SelectDirectoryForm = this;
    setObjectName(QStringLiteral("SelectDirectoryForm"));
    setWindowTitle(QStringLiteral("Výber priečinku"));
    setFixedSize(248, 263);

    Label1 = new QLabel(QStringLiteral("Zvolte priečinok ktorý chcete prehľadávať."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 8);
    Label1->adjustSize();

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setGeometry(6, 32, 236, 193);

    DirectoryListBox = new platform::DirectoryList(Panel1);
    DirectoryListBox->setObjectName(QStringLiteral("DirectoryListBox"));
    DirectoryListBox->setGeometry(8, 11, 220, 137);

    DriveComboBox = new platform::DriveList(Panel1);
    DriveComboBox->setObjectName(QStringLiteral("DriveComboBox"));
    DriveComboBox->setGeometry(8, 160, 220, 19);
    DriveComboBox->setDirectoryList(DirectoryListBox);
    DirectoryListBox->setDriveList(DriveComboBox);

    // Neither button answers Enter: the folder list opens a row with it.
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(34, 233, 75, 25);
    OKBtn->setAutoDefault(false);
    ExitBtn = new QPushButton(QStringLiteral("Zruš"), this);
    ExitBtn->setObjectName(QStringLiteral("ExitBtn"));
    ExitBtn->setGeometry(138, 233, 75, 25);
    ExitBtn->setAutoDefault(false);

    // The result is set before the click handler runs, so the dialog closes
    // with OK even when storing the folder fails.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        done(OkResult);
        platform::runGuarded([this] { OKBtnClick(); });
    });
    connect(ExitBtn, &QPushButton::clicked, this, [this] { done(CancelResult); });
    new platform::KeyPreview(this, [this](char16_t& key) { FormKeyPress(key); });

    // The main window's folder strip shows the selected folder from now on.
    if (MainForm)
        DirectoryListBox->setLinkedLabel(MainForm->DirectoryLabel);

    // A failure here is reported and the dialog is still created, on the
    // start-up folder.
    try {
        FormCreate();
    } catch (...) {
        platform::showException();
    }
}

TSelectDirectoryForm::~TSelectDirectoryForm()
{
    if (SelectDirectoryForm == this)
        SelectDirectoryForm = nullptr;
}

void TSelectDirectoryForm::FormCreate()
{
    platform::Registry registry;
    if (!registry.openKey(false))
        return;
    DirectoryListBox->setDirectory(registry.readFolder(kLastDir));
}

void TSelectDirectoryForm::OKBtnClick()
{
    platform::Registry registry;
    registry.openKey(true);
    registry.writeFolder(kLastDir, DirectoryListBox->directory());
}

void TSelectDirectoryForm::FormKeyPress(char16_t& key)
{
    if (key == 27)
        done(OkResult);
}

void TSelectDirectoryForm::reject()
{
    done(CancelResult);
}

void TSelectDirectoryForm::keyPressEvent(QKeyEvent* event)
{
    // Esc was answered by FormKeyPress; the dialog's own Esc would cancel.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSelectDirectoryForm::showEvent(QShowEvent* event)
{
    if (const QScreen* shown = screen())
        move(shown->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}
