#include "forms/EditorPage.h"

#include "browse/SingleRename.h"
#include "browse/TagEditor.h"
#include "browse/TagViewer.h"
#include "files/Paths.h"
#include "journal/Journal.h"
#include "forms/FileList.h"
#include "forms/FolderListing.h"
#include "forms/KeyWatch.h"
#include "forms/Look.h"
#include "forms/TagFields.h"
#include "forms/WindowFrame.h"
#include "forms/WorkList.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "tag/Record.h"
#include "v2/Id3v2.h"

#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <optional>

using platform::named;

namespace {

QGroupBox* groupBox(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* result = named(new QGroupBox(caption, parent), name);
    result->setGeometry(place);
    return result;
}

// The file's URL for the desktop. A name whose bytes are not UTF-8 goes
// percent-encoded byte for byte, so the desktop opens that very file.
QUrl localFileUrl(const std::string& path)
{
    const QString decoded = platform::fromFileName(path);
    if (platform::toFileName(decoded) == path)
        return QUrl::fromLocalFile(decoded);
    return QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"));
}

} // namespace

EditorPage::EditorPage(const WindowFrame& frame, WorkList& work, FolderListing& listing, QWidget* parent)
    : QWidget(parent)
    , frame_(frame)
    , work_(work)
    , listing_(listing)
{
    setObjectName(QStringLiteral("TabSheet1"));
    // Above the boxes, where the design left a strip free: which other tags
    // the shown file has, and what players show of them.
    otherTags_ = named(new QLabel(this), "OtherTagsLabel");
    otherTags_->setGeometry(10, 0, 455, 16);
    // The texts are the tag's: whatever they hold is shown as it is.
    otherTags_->setTextFormat(Qt::PlainText);
    otherTags_->hide();
    makeList();
    noFileBox_ = groupBox(this, "NoMp3SelectedGroupBox", QStringLiteral("Zobrazenie tagu"), QRect(1, 16, 225, 177));
    platform::label(noFileBox_, "Label1", QStringLiteral("Vyberte MP3 súbor."), {58, 82});
    editorBox_ = groupBox(this, "TagEditGroupBox", QStringLiteral("Zobrazenie Tagu"), QRect(8, 16, 225, 201));
    editorBox_->hide();
    noTagBox_ = groupBox(this, "NoTagGroupBox", QStringLiteral("Zobrazenie Tagu"), QRect(8, 16, 225, 177));
    noTagBox_->setToolTip(QStringLiteral("Vyberte MP3 zo zoznamu"));
    noTagBox_->hide();
    makeEditor();

    platform::label(noTagBox_, "Label9", QStringLiteral("Tento súbor neobsahuje "), {52, 48});
    platform::label(noTagBox_, "Label41", QStringLiteral("ID3 tag."), {86, 64});
    auto* create = platform::button(noTagBox_, "CreateTagBtn", QStringLiteral("Vytvor Tag..."), {75, 104, 75, 25});
    connect(create, &QPushButton::clicked, this, platform::guarded([this] { createTag(); }));
}

void EditorPage::makeList()
{
    auto* listBox = groupBox(this, "MP3ListGroupBox", QStringLiteral("Dvojité kliknutie pre prehrávanie"),
                             QRect(240, 16, 225, 177));
    files_ = named(new FileList(work_, listBox), "ListView");
    files_->setGeometry(10, 15, 221, 162);
    auto* refresh = platform::button(this, "RefreshDirectoryBtn", QStringLiteral("Znovu načítať MP3"),
                                     QRect(242, 197, 223, 24));
    refresh->setToolTip(QStringLiteral("Obnov !"));
    connect(refresh, &QPushButton::clicked, this, platform::guarded([this] { listing_.list(); }));

    // A click reads the selected file and a double click plays it; every
    // key reads it, but Enter going down plays it instead. Keys that a
    // caption being edited passes on are not the list's: the Enter that ends
    // the edit plays nothing.
    connect(files_, &QAbstractItemView::clicked, this, platform::guarded([this] { showSelectedTag(); }));
    connect(files_, &QAbstractItemView::doubleClicked, this, platform::guarded([this] { playSelectedFile(); }));
    files_->setRenamer([this](int row, const QString& caption) { return renameListedFile(row, caption); });
    new KeyWatch(
        files_,
        [this](int key) {
            if (files_->editingCaption())
                return;
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                playSelectedFile();
            else
                showSelectedTag();
        },
        [this](int) {
            if (!files_->editingCaption())
                showSelectedTag();
        });
}

void EditorPage::makeEditor()
{
    fields_ = new TagFields(*editorBox_);

    writeButton_ = platform::button(editorBox_, "WriteTagBtn", QStringLiteral("&Ulož Tag"), {12, 172, 97, 25});
    writeButton_->setToolTip(QStringLiteral("Ulož údaje do súboru!"));
    writeButton_->setEnabled(false);
    // Alt+P is the help menu's.
    auto* rename = platform::button(editorBox_, "RenameFileBtn", QStringLiteral("Pre&menuj súbor"), {116, 172, 97, 25});
    rename->setToolTip(QStringLiteral("Zmeň názov súboru a uľož tag."));
    connect(writeButton_, &QPushButton::clicked, this, platform::guarded([this] { writeTag(); }));
    connect(rename, &QPushButton::clicked, this, platform::guarded([this] { renameFile(); }));
    // Whatever the user does in a field makes the tag writable.
    connect(fields_, &TagFields::edited, this, platform::guarded([this] { writeButton_->setEnabled(true); }));
}

void EditorPage::listAboutToChange()
{
    readAhead_.drop();
}

void EditorPage::folderListed()
{
    // As a list emptied and filled again shows its top.
    files_->scrollToTop();
    showBox(noFileBox_);
}

void EditorPage::listDropped()
{
    showBox(noFileBox_);
}

void EditorPage::forgetShownFile()
{
    readAhead_.drop();
    showBox(noFileBox_);
}

void EditorPage::showFile(const std::string& name)
{
    const std::optional<int> row = work_.rowOf(name);
    if (!row)
        return;
    files_->selectRow(*row);
    showSelectedTag();
}

void EditorPage::showBox(QGroupBox* shown)
{
    for (QGroupBox* box : {noFileBox_, editorBox_, noTagBox_})
        box->setVisible(box == shown);
    if (shown == noFileBox_) {
        shownPath_.clear();
        otherTags_->hide();
    }
}

bool EditorPage::editsShownTag() const
{
    return !editorBox_->isHidden() && !shownPath_.empty();
}

void EditorPage::showSelectedTag()
{
    const int row = files_->selectedRow();
    if (row < 0)
        return;
    const std::string path = files::pathInFolder(work_.folder(), work_.fileName(row));
    if (editsShownTag() && (holdsChanges() || !tagExists_)) {
        // Reading the file again would throw the user's changes away, or
        // the tag being created; another file may take their place only once
        // they were saved or let go.
        if (path == shownPath_ || !leaveChanges())
            return;
    }
    writeButton_->setEnabled(false);
    tag::TagFile file;
    const std::optional<browse::ShownTag> shown = readAhead_.read(file, path);
    // The user is likely to step on down the list.
    if (row + 1 < work_.count())
        readAhead_.start(files::pathInFolder(work_.folder(), work_.fileName(row + 1)));
    if (!shown) {
        frame_.reportOpenFailure(path, tag::OpenMode::Read, file.errorCode());
        // The fields of the file shown before must not stay: a write from
        // them would land in that file while this one was chosen.
        showBox(noFileBox_);
        return;
    }
    frame_.showFileSize(QString::fromStdString(
        browse::sizeText(shown->size, QLocale::system().decimalPoint().toStdString())));
    shownPath_ = path;
    showOtherTags(shown->others, shown->tag.has_value());
    if (!shown->tag) {
        showBox(noTagBox_);
        return;
    }
    showBox(editorBox_);
    fields_->show(*shown->tag);
    tagExists_ = true;
    savedTexts_ = fields_->texts();
}

bool EditorPage::holdsChanges() const
{
    return editsShownTag() && fields_->texts() != savedTexts_;
}

bool EditorPage::leaveChanges()
{
    // A key that changed no text, or a created tag that nobody typed into,
    // leaves nothing to lose.
    if (!holdsChanges())
        return true;
    QMessageBox box(QMessageBox::Question, platform::Application::title(),
                    QStringLiteral("Tag súboru %1 bol zmenený. Uložiť zmeny?")
                        .arg(platform::fromFileName(files::fileNameOf(shownPath_))),
                    QMessageBox::NoButton, &frame_.window());
    box.setObjectName(QStringLiteral("SaveChangesBox"));
    QPushButton* save = box.addButton(QStringLiteral("&Uložiť"), QMessageBox::AcceptRole);
    save->setObjectName(QStringLiteral("SaveChangesBtn"));
    QPushButton* drop = box.addButton(QStringLiteral("&Neukladať"), QMessageBox::DestructiveRole);
    drop->setObjectName(QStringLiteral("DropChangesBtn"));
    QPushButton* stay = box.addButton(QStringLiteral("&Zostať"), QMessageBox::RejectRole);
    stay->setObjectName(QStringLiteral("KeepChangesBtn"));
    box.setDefaultButton(save);
    box.setEscapeButton(stay);
    box.exec();
    if (box.clickedButton() == drop)
        return true;
    if (box.clickedButton() == save && saveShownTag())
        return true;
    selectShownFile();
    return false;
}

void EditorPage::selectShownFile()
{
    if (const std::optional<int> row = work_.rowOf(files::fileNameOf(shownPath_)))
        files_->selectRow(*row);
}

void EditorPage::showOtherTags(const v2::OtherTags& others, bool besideRecord)
{
    // "also" only where the file has a record beside them.
    const QString has = besideRecord ? QStringLiteral("Súbor má aj ") : QStringLiteral("Súbor má ");
    QString line;
    if (others.id3v2)
        line = has + QString::fromStdString(v2::summary(*others.id3v2));
    if (others.ape)
        line += line.isEmpty() ? has + QStringLiteral("APEv2") : QStringLiteral(", aj APEv2");
    if (line.isEmpty()) {
        otherTags_->hide();
        return;
    }
    // The whole line in the tip, and all the ID3v2 values players show; the
    // tip is rich text made here, the tag's texts escaped in it.
    QString tip = QStringLiteral("<qt>") + line.toHtmlEscaped();
    if (others.id3v2 && others.id3v2->values == v2::Values::Read) {
        const v2::Id3v2Values& v = *others.id3v2;
        const std::pair<QString, std::string> values[] = {
            {QStringLiteral("Názov"), v.title},     {QStringLiteral("Autor"), v.artist},
            {QStringLiteral("Album"), v.album},     {QStringLiteral("Štýl"), v.genre},
            {QStringLiteral("Komentár"), v.comment}, {QStringLiteral("Rok"), v.year},
            {QStringLiteral("Stopa"), v.track != 0 ? std::to_string(v.track) : std::string()},
        };
        for (const auto& [label, text] : values)
            tip += QStringLiteral("<br>%1: %2").arg(label, QString::fromStdString(text).toHtmlEscaped());
    }
    otherTags_->setToolTip(tip + QStringLiteral("</qt>"));
    otherTags_->setText(otherTags_->fontMetrics().elidedText(line, Qt::ElideRight, otherTags_->width()));
    otherTags_->show();
}

void EditorPage::playSelectedFile()
{
    const int row = files_->selectedRow();
    if (row < 0)
        return;
    // Whether the program that took the file could play it is not ours to
    // know; that none took it is said, or a double click would do nothing.
    const std::string path = files::pathInFolder(work_.folder(), work_.fileName(row));
    if (!QDesktopServices::openUrl(localFileUrl(path)))
        frame_.showError(look::kFileErrorCaption,
                         QStringLiteral("No program could open %1.\n\nPlease ensure that a player for MP3 files is "
                                        "installed and set as the default one.")
                             .arg(platform::fromFileName(path)));
}

void EditorPage::refuseWithoutJournal(const std::string& reason) const
{
    frame_.showError(look::kIoErrorCaption,
                     QStringLiteral("The changes could not be recorded for undo, so no file was changed. %1")
                         .arg(platform::fromFileName(reason)));
}

void EditorPage::writeTag()
{
    saveShownTag();
}

bool EditorPage::saveShownTag()
{
    // Only the file whose fields stand in the editor is ever written.
    if (!editsShownTag())
        return false;
    const auto fields = fieldsToWrite();
    if (!fields)
        return false;
    readAhead_.drop();
    const browse::SaveResult result =
        browse::saveTag(journal::defaultStateFolder(), work_.folder(), std::string(files::fileNameOf(shownPath_)),
                        tagExists_, *fields, fields_->trackWrite());
    if (!result.journalError.empty()) {
        refuseWithoutJournal(result.journalError);
        return false;
    }
    showWrite(result.write);
    return result.write.status == browse::WriteStatus::Written;
}

void EditorPage::showWrite(const browse::WriteResult& result)
{
    switch (result.status) {
    case browse::WriteStatus::Written: {
        tagExists_ = true;
        fields_->showGenreAsListed();
        savedTexts_ = fields_->texts();
        // The write said so, with the size it left: a created tag made the
        // file 128 bytes longer.
        tag::TagFile file;
        const std::optional<browse::ShownTag> shown = browse::readShownTag(file, shownPath_);
        frame_.showFileSize(shown ? QStringLiteral("Tag written. (%1 bytes)").arg(shown->size)
                                  : QStringLiteral("Tag written."));
        break;
    }
    case browse::WriteStatus::OpenFailed:
        frame_.reportOpenFailure(shownPath_, result.mode, result.error);
        break;
    case browse::WriteStatus::WriteFailed:
        frame_.showError(look::kFileErrorCaption,
                         platform::fromFileName(browse::writeErrorText(shownPath_, result.error)));
        break;
    }
}

void EditorPage::createTag()
{
    if (noTagBox_->isHidden() || shownPath_.empty())
        return;
    showBox(editorBox_);
    fields_->clear();
    tagExists_ = false;
    savedTexts_ = fields_->texts();
    // The button that was pressed is gone with its box; the focus goes where
    // the new tag is typed, not on to the next control of the window.
    fields_->focusTitle();
}

std::optional<tag::Record> EditorPage::fieldsToWrite()
{
    if (!fields_->genreNumber()) {
        // Never written as none: the genre the file holds stays.
        fields_->pointAtGenre();
        return std::nullopt;
    }
    return fields_->read();
}

void EditorPage::renameFile()
{
    if (!editsShownTag())
        return;
    const auto fields = fieldsToWrite();
    if (!fields)
        return;
    readAhead_.drop();
    // The write and the rename are one action, and one change to take back.
    const browse::SaveAndRenameResult result =
        browse::saveAndRename(journal::defaultStateFolder(), work_.folder(),
                              std::string(files::fileNameOf(shownPath_)), tagExists_, *fields, fields_->trackWrite());
    if (!result.journalError.empty()) {
        refuseWithoutJournal(result.journalError);
        return;
    }
    showWrite(result.write);
    const std::string oldName(files::fileNameOf(shownPath_));
    listing_.list();
    if (result.rename == browse::SingleRenameResult::Renamed)
        frame_.showFileSize(QStringLiteral("File renamed."));
    else
        showRenameFailure(oldName, result.wantedName, result.rename, result.renameError);
}

void EditorPage::showRenameFailure(const std::string& name, const std::string& newName,
                                   browse::SingleRenameResult result, int error) const
{
    frame_.showError(look::kFileErrorCaption,
                     QStringLiteral("%1 was not renamed to %2.\n\n%3")
                         .arg(platform::fromFileName(name), platform::fromFileName(newName),
                              QString::fromStdString(browse::renameFailureText(result, error))));
}

bool EditorPage::renameListedFile(int row, const QString& caption)
{
    const std::string name = work_.fileName(row);
    const std::string newName = platform::toFileName(caption);
    readAhead_.drop();
    const browse::NameChangeResult result =
        browse::renameFile(journal::defaultStateFolder(), work_.folder(), name, newName);
    if (!result.journalError.empty()) {
        refuseWithoutJournal(result.journalError);
        return false;
    }
    if (result.rename != browse::SingleRenameResult::Renamed) {
        showRenameFailure(name, newName, result.rename, result.error);
        return false;
    }
    // The editor goes on writing the file it shows, under its new name.
    if (shownPath_ == files::pathInFolder(work_.folder(), name))
        shownPath_ = files::pathInFolder(work_.folder(), newName);
    frame_.showFileSize(QStringLiteral("File renamed."));
    return true;
}
