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
#include "forms/WindowFrame.h"
#include "forms/WorkList.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/TagEdits.h"
#include "tag/Genres.h"
#include "tag/Id3v1.h"
#include "tag/Record.h"
#include "v2/Id3v2.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QValidator>

#include <algorithm>
#include <functional>
#include <optional>

using platform::named;

namespace {

// The genre box reports the opening of its list, which counts as a change.
class GenreBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onDropDown;

    void showPopup() override
    {
        if (onDropDown)
            onDropDown();
        QComboBox::showPopup();
    }
};

QGroupBox* groupBox(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* result = named(new QGroupBox(caption, parent), name);
    result->setGeometry(place);
    return result;
}

// A row's label ends before its field at 68. The rows were laid out for a
// narrower font, so a label too wide for its place moves left instead of
// running under the field.
void rowLabel(QWidget* parent, const QString& text, int top)
{
    QLabel* label = platform::label(parent, nullptr, text, {16, top});
    constexpr int kFieldLeft = 68;
    constexpr int kGap = 2;
    if (label->geometry().right() >= kFieldLeft - kGap)
        label->move(kFieldLeft - kGap - label->width(), top);
}

void paintLimeOnBlack(QWidget* field)
{
    platform::setColour(field, QPalette::Base, look::kFieldGround);
    platform::setColour(field, QPalette::Text, look::kFieldText);
}

QLineEdit* field(QWidget* parent, const char* name, int top, int width, tag::id3v1::Field stored)
{
    auto* edit = named(new QLineEdit(parent), name);
    edit->setGeometry(68, top, width, 21);
    edit->setMaxLength(static_cast<int>(stored.width));
    paintLimeOnBlack(edit);
    platform::acceptOnlyTagText(edit);
    return edit;
}

// The track field takes 1 to 255 in digits, or nothing. A track needs the
// last two of the comment's 30 characters, so while the comment is longer
// than 28 characters no number goes in: the comment is never cut for it.
class TrackValidator : public QValidator {
public:
    TrackValidator(QLineEdit* track, const QLineEdit* comment)
        : QValidator(track)
        , comment_(comment)
    {
    }

    State validate(QString& text, int&) const override
    {
        if (text.isEmpty())
            return Acceptable;
        if (text.size() > 3 || text.front() == QLatin1Char('0')
            || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); })
            || text.toInt() > 255)
            return Invalid;
        return comment_->text().size() <= static_cast<int>(tag::id3v1::kTrackComment.width) ? Acceptable : Invalid;
    }

private:
    const QLineEdit* comment_;
};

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
    // Six rows, each a label and its field.
    rowLabel(editorBox_, QStringLiteral("Názov:"), 20);
    rowLabel(editorBox_, QStringLiteral("Autor:"), 46);
    rowLabel(editorBox_, QStringLiteral("Album:"), 71);
    rowLabel(editorBox_, QStringLiteral("Štýl:"), 98);
    rowLabel(editorBox_, QStringLiteral("Komentár:"), 124);
    rowLabel(editorBox_, QStringLiteral("Rok:"), 148);
    title_ = field(editorBox_, "TitleEdit", 16, 150, tag::id3v1::kTitle);
    artist_ = field(editorBox_, "ArtistEdit", 42, 150, tag::id3v1::kArtist);
    album_ = field(editorBox_, "AlbumEdit", 67, 150, tag::id3v1::kAlbum);
    auto* genreBox = named(new GenreBox(editorBox_), "GenreComboBox");
    genre_ = genreBox;
    genre_->setGeometry(68, 94, 150, 21);
    platform::setUpGenreBox(genre_);
    paintLimeOnBlack(genre_);
    comment_ = field(editorBox_, "CommentEdit", 120, 150, tag::id3v1::kComment);
    year_ = field(editorBox_, "YearEdit", 144, 35, tag::id3v1::kYear);
    // The track shares the year's row, right of it, its right edge where the
    // fields above end: no designed control moves for it.
    constexpr int kTrackLeft = 183;
    track_ = named(new QLineEdit(editorBox_), "TrackEdit");
    track_->setGeometry(kTrackLeft, 144, 35, 21);
    track_->setMaxLength(3);
    track_->setValidator(new TrackValidator(track_, comment_));
    track_->setToolTip(QStringLiteral("Číslo stopy 1 až 255, alebo prázdne. So stopou má komentár najviac 28 znakov."));
    paintLimeOnBlack(track_);
    QLabel* trackLabel = platform::label(editorBox_, "TrackLabel", QStringLiteral("Stopa:"), {0, 148});
    trackLabel->move(kTrackLeft - 4 - trackLabel->width(), 148);
    connect(track_, &QLineEdit::textChanged, this, platform::guarded([this] { limitCommentToTrack(); }));
    connect(track_, &QLineEdit::textEdited, this, [this] { trackEdited_ = true; });

    writeButton_ = platform::button(editorBox_, "WriteTagBtn", QStringLiteral("&Ulož Tag"), {12, 172, 97, 25});
    writeButton_->setToolTip(QStringLiteral("Ulož údaje do súboru!"));
    writeButton_->setEnabled(false);
    // Alt+P is the help menu's.
    auto* rename = platform::button(editorBox_, "RenameFileBtn", QStringLiteral("Pre&menuj súbor"), {116, 172, 97, 25});
    rename->setToolTip(QStringLiteral("Zmeň názov súboru a uľož tag."));
    connect(writeButton_, &QPushButton::clicked, this, platform::guarded([this] { writeTag(); }));
    connect(rename, &QPushButton::clicked, this, platform::guarded([this] { renameFile(); }));

    // Any key in a field, whatever it does, makes the tag writable, and so
    // does any change of a field's text by the user, also one no key of the
    // field brings: a letter composed by a dead key or an input method, a
    // paste or a delete from the field's menu. Text set by the program does
    // not. So do the choice of a genre and the opening of the genre list.
    const auto edited = platform::guarded([this] { writeButton_->setEnabled(true); });
    for (QWidget* watched : std::initializer_list<QWidget*>{title_, artist_, album_, year_, comment_, genre_,
                                                            genre_->lineEdit(), track_})
        new KeyWatch(watched, [edited](int) { edited(); });
    for (QLineEdit* field : {title_, artist_, album_, year_, comment_, genre_->lineEdit(), track_})
        connect(field, &QLineEdit::textEdited, this, edited);
    connect(genre_, &QComboBox::activated, this, edited);
    genreBox->onDropDown = edited;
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
    showFields(*shown->tag);
    tagExists_ = true;
    savedTexts_ = fieldTexts();
}

QStringList EditorPage::fieldTexts() const
{
    return {title_->text(),   artist_->text(), album_->text(), genre_->currentText(),
            comment_->text(), year_->text(),   track_->text()};
}

bool EditorPage::holdsChanges() const
{
    return editsShownTag() && fieldTexts() != savedTexts_;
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

void EditorPage::limitCommentToTrack()
{
    // The track refuses a number while the comment is longer, so this never
    // cuts what stands in the comment.
    const auto width = track_->text().isEmpty() ? tag::id3v1::kComment.width : tag::id3v1::kTrackComment.width;
    comment_->setMaxLength(std::max(static_cast<int>(width), static_cast<int>(comment_->text().size())));
}

void EditorPage::showFields(const tag::Record& record)
{
    // The comment's limit of the file shown before must not cut this one's.
    track_->clear();
    const std::pair<QLineEdit*, const std::string&> fields[] = {
        {title_, record.title}, {artist_, record.artist},   {album_, record.album},
        {year_, record.year},   {comment_, record.comment},
    };
    for (const auto& [edit, text] : fields) {
        edit->setText(platform::fromTagBytes(text));
        // A field wider than its edit shows its beginning, not its end.
        edit->setCursorPosition(0);
    }
    platform::showGenreText(genre_, platform::fromTagBytes(tag::genreName(record.genre)));
    track_->setText(record.track != 0 ? QString::number(record.track) : QString());
    trackEdited_ = false;
}

std::optional<tag::Record> EditorPage::editedFields() const
{
    // The fields refuse what a tag cannot hold, so nothing is expected to
    // fail here; should a text slip through, nothing is written rather than
    // something else.
    tag::Record fields;
    std::string genre;
    const std::pair<QString, std::string*> texts[] = {
        {title_->text(), &fields.title},     {artist_->text(), &fields.artist},
        {album_->text(), &fields.album},     {year_->text(), &fields.year},
        {comment_->text(), &fields.comment}, {genre_->currentText(), &genre},
    };
    for (const auto& [text, bytes] : texts) {
        auto encoded = platform::toTagBytes(text);
        if (!encoded)
            return std::nullopt;
        *bytes = std::move(*encoded);
    }
    // The genre text names the genre byte, as the user typed or chose it.
    fields.genre = tag::genreNumber(genre);
    fields.track = static_cast<std::uint8_t>(std::clamp(track_->text().toInt(), 0, 255));
    return fields;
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
    const auto fields = editedFields();
    if (!fields)
        return false;
    readAhead_.drop();
    const browse::SaveResult result =
        browse::saveTag(journal::defaultStateFolder(), work_.folder(), std::string(files::fileNameOf(shownPath_)),
                        tagExists_, *fields, trackEdited_ ? browse::TrackWrite::Fields : browse::TrackWrite::KeepFile);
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
        savedTexts_ = fieldTexts();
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
    artist_->clear();
    title_->clear();
    album_->clear();
    comment_->clear();
    year_->clear();
    track_->clear();
    trackEdited_ = false;
    platform::showGenreText(genre_, QString());
    tagExists_ = false;
    savedTexts_ = fieldTexts();
    // The button that was pressed is gone with its box; the focus goes where
    // the new tag is typed, not on to the next control of the window.
    title_->setFocus(Qt::OtherFocusReason);
}

void EditorPage::renameFile()
{
    if (!editsShownTag())
        return;
    const auto fields = editedFields();
    if (!fields)
        return;
    readAhead_.drop();
    // The write and the rename are one action, and one change to take back.
    const browse::SaveAndRenameResult result =
        browse::saveAndRename(journal::defaultStateFolder(), work_.folder(),
                              std::string(files::fileNameOf(shownPath_)), tagExists_, *fields,
                              trackEdited_ ? browse::TrackWrite::Fields : browse::TrackWrite::KeepFile);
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
