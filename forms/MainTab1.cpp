#include "forms/Main.h"
#include "files/Paths.h"

#include "browse/SingleRename.h"
#include "browse/TagEditor.h"
#include "browse/TagViewer.h"
#include "platform/MessageBox.h"
#include "platform/NameOrder.h"
#include "platform/TagEdits.h"
#include "tag/Genres.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QUrl>

#include <functional>
#include <optional>

namespace {

const QString kIoErrorCaption = QStringLiteral("Korvex v1.1 - IO Error.... DOH !!");

// Calls back on every key that goes down (and, if asked, comes up) in the
// watched control, before the control handles it; the key goes on unchanged.
class KeyWatch : public QObject {
public:
    using Handler = std::function<void(int key)>;

    KeyWatch(QObject* watched, Handler down, Handler up = {})
        : QObject(watched)
        , down_(std::move(down))
        , up_(std::move(up))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && down_)
            down_(static_cast<QKeyEvent*>(event)->key());
        else if (event->type() == QEvent::KeyRelease && up_)
            up_(static_cast<QKeyEvent*>(event)->key());
        return false;
    }

private:
    Handler down_;
    Handler up_;
};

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

QLabel* addLabel(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QLatin1String(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

// A row's label ends before its field at 68. The rows were laid out for a
// narrower font, so a label too wide for its place moves left instead of
// running under the field.
void addRowLabel(QWidget* parent, const QString& text, int top)
{
    QLabel* label = addLabel(parent, nullptr, text, 16, top);
    constexpr int kFieldLeft = 68;
    constexpr int kGap = 2;
    if (label->geometry().right() >= kFieldLeft - kGap)
        label->move(kFieldLeft - kGap - label->width(), top);
}

void paintLimeOnBlack(QWidget* field)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, QColor(0, 255, 0));
    field->setPalette(palette);
}

QLineEdit* addField(QWidget* parent, const char* name, int top, int width, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(68, top, width, 21);
    edit->setMaxLength(maxLength);
    paintLimeOnBlack(edit);
    platform::acceptOnlyTagText(edit);
    return edit;
}

QPushButton* addButton(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    return button;
}

// The file's URL for the desktop. A name whose bytes are not UTF-8 goes
// percent-encoded byte for byte, so the desktop opens that very file.
QUrl localFileUrl(const std::string& path)
{
    const QByteArray bytes = QByteArray::fromStdString(path);
    const QString decoded = QFile::decodeName(bytes);
    if (QFile::encodeName(decoded) == bytes)
        return QUrl::fromLocalFile(decoded);
    return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"));
}

// The editor's fields as tag bytes. The fields refuse what a tag cannot
// hold, so nothing is expected here; should a text slip through, nothing
// is written rather than something else.
std::optional<tag::Record> editorFields(const TMainForm& form)
{
    tag::Record fields;
    std::string genre;
    const std::pair<QString, std::string*> texts[] = {
        {form.TitleEdit->text(), &fields.title},     {form.ArtistEdit->text(), &fields.artist},
        {form.AlbumEdit->text(), &fields.album},     {form.YearEdit->text(), &fields.year},
        {form.CommentEdit->text(), &fields.comment}, {form.GenreComboBox->currentText(), &genre},
    };
    for (const auto& [text, bytes] : texts) {
        auto encoded = platform::toTagBytes(text);
        if (!encoded)
            return std::nullopt;
        *bytes = std::move(*encoded);
    }
    fields.genre = tag::genreNumber(genre);
    return fields;
}

} // namespace

void TMainForm::setupTab1()
{
    // The editor's six rows, each a label and its field.
    addRowLabel(TagEditGroupBox, QStringLiteral("Názov:"), 20);
    addRowLabel(TagEditGroupBox, QStringLiteral("Autor:"), 46);
    addRowLabel(TagEditGroupBox, QStringLiteral("Album:"), 71);
    addRowLabel(TagEditGroupBox, QStringLiteral("Štýl:"), 98);
    addRowLabel(TagEditGroupBox, QStringLiteral("Komentár:"), 124);
    addRowLabel(TagEditGroupBox, QStringLiteral("Rok:"), 148);

    TitleEdit = addField(TagEditGroupBox, "TitleEdit", 16, 150, 30);
    ArtistEdit = addField(TagEditGroupBox, "ArtistEdit", 42, 150, 30);
    AlbumEdit = addField(TagEditGroupBox, "AlbumEdit", 67, 150, 30);

    auto* genreBox = new GenreBox(TagEditGroupBox);
    GenreComboBox = genreBox;
    GenreComboBox->setObjectName(QStringLiteral("GenreComboBox"));
    GenreComboBox->setGeometry(68, 94, 150, 21);
    platform::setUpGenreBox(GenreComboBox);
    paintLimeOnBlack(GenreComboBox);

    CommentEdit = addField(TagEditGroupBox, "CommentEdit", 120, 150, 30);
    YearEdit = addField(TagEditGroupBox, "YearEdit", 144, 35, 4);

    WriteTagBtn = addButton(TagEditGroupBox, "WriteTagBtn", QStringLiteral("&Ulož Tag"), {12, 172, 97, 25});
    WriteTagBtn->setToolTip(QStringLiteral("Ulož údaje do súboru!"));
    WriteTagBtn->setEnabled(false);
    RenameFileBtn = addButton(TagEditGroupBox, "RenameFileBtn", QStringLiteral("&Premenuj súbor"), {116, 172, 97, 25});
    RenameFileBtn->setToolTip(QStringLiteral("Zmeň názov súboru a uľož tag."));

    Label9 = addLabel(NoTagGroupBox, "Label9", QStringLiteral("Tento súbor neobsahuje "), 52, 48);
    Label41 = addLabel(NoTagGroupBox, "Label41", QStringLiteral("ID3 tag."), 86, 64);
    CreateTagBtn = addButton(NoTagGroupBox, "CreateTagBtn", QStringLiteral("Vytvor Tag..."), {75, 104, 75, 25});

    // The list: every key reads the selected file, Enter plays it instead
    // when it goes down.
    connect(ListView, &QAbstractItemView::clicked, this, [this] { ListViewClick(); });
    connect(ListView, &QAbstractItemView::doubleClicked, this, [this] { ListViewDblClick(); });
    new KeyWatch(
        ListView, [this](int key) { ListViewKeyDown(key); }, [this](int key) { ListViewKeyUp(key); });

    // Any key in a field, whatever it does, makes the tag writable; text set
    // by the program does not.
    new KeyWatch(TitleEdit, [this](int) { TitleEditKeyDown(); });
    new KeyWatch(ArtistEdit, [this](int) { ArtistEditKeyDown(); });
    new KeyWatch(AlbumEdit, [this](int) { ArtistEditKeyDown(); });
    new KeyWatch(YearEdit, [this](int) { YearEditKeyDown(); });
    new KeyWatch(CommentEdit, [this](int) { CommentEditKeyDown(); });
    new KeyWatch(GenreComboBox, [this](int) { GenreComboBoxKeyDown(); });
    new KeyWatch(GenreComboBox->lineEdit(), [this](int) { GenreComboBoxKeyDown(); });
    connect(GenreComboBox->lineEdit(), &QLineEdit::textEdited, this, [this] { GenreComboBoxChange(); });
    connect(GenreComboBox, &QComboBox::activated, this, [this] { GenreComboBoxChange(); });
    genreBox->onDropDown = [this] { GenreComboBoxChange(); };

    connect(WriteTagBtn, &QPushButton::clicked, this, [this] { WriteTagBtnClick(); });
    connect(RenameFileBtn, &QPushButton::clicked, this, [this] { RenameFileBtnClick(); });
    connect(CreateTagBtn, &QPushButton::clicked, this, [this] { CreateTagBtnClick(); });
}

void TMainForm::ShowTab1Group(QGroupBox* shown)
{
    for (QGroupBox* box : {NoMp3SelectedGroupBox, TagEditGroupBox, NoTagGroupBox})
        box->setVisible(box == shown);
    if (shown == NoMp3SelectedGroupBox)
        ShownFileName.clear();
}

void TMainForm::ListViewClick()
{
    const int row = ListSelectedRow();
    if (row < 0)
        return;
    WriteTagBtn->setEnabled(false);
    CurrentFileName = files::pathInFolder(SelectedFolder(), ListFileName(row));

    const auto shown = browse::readShownTag(CurrentFile, CurrentFileName);
    if (!shown) {
        ReportOpenFailure(CurrentFileName, tag::OpenMode::Read);
        // The fields of the file shown before must not stay: a write from
        // them would land in that file while this one was chosen.
        ShowTab1Group(NoMp3SelectedGroupBox);
        return;
    }
    SetStatusPanel(1, QString::fromStdString(
                          browse::sizeText(shown->size, QLocale::system().decimalPoint().toStdString())));
    ShownFileName = CurrentFileName;
    if (!shown->tag) {
        ShowTab1Group(NoTagGroupBox);
        return;
    }
    ShowTab1Group(TagEditGroupBox);
    const tag::Record& record = *shown->tag;
    const std::pair<QLineEdit*, const std::string&> fields[] = {
        {TitleEdit, record.title}, {ArtistEdit, record.artist},   {AlbumEdit, record.album},
        {YearEdit, record.year},   {CommentEdit, record.comment},
    };
    for (const auto& [edit, text] : fields) {
        edit->setText(platform::fromTagBytes(text));
        // A field wider than its edit shows its beginning, not its end.
        edit->setCursorPosition(0);
    }
    GenreComboBox->setEditText(platform::fromTagBytes(tag::genreName(record.genre)));
    TagExists = true;
}

void TMainForm::ListViewKeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        ListViewDblClick();
    else
        ListViewClick();
}

void TMainForm::ListViewKeyUp(int)
{
    ListViewClick();
}

void TMainForm::ListViewDblClick()
{
    const int row = ListSelectedRow();
    if (row < 0)
        return;
    // Whether a program took the file is not the program's concern.
    QDesktopServices::openUrl(localFileUrl(files::pathInFolder(SelectedFolder(), ListFileName(row))));
}

void TMainForm::TitleEditKeyDown() { WriteTagBtn->setEnabled(true); }
void TMainForm::ArtistEditKeyDown() { WriteTagBtn->setEnabled(true); }
void TMainForm::YearEditKeyDown() { WriteTagBtn->setEnabled(true); }
void TMainForm::CommentEditKeyDown() { WriteTagBtn->setEnabled(true); }
void TMainForm::GenreComboBoxKeyDown() { WriteTagBtn->setEnabled(true); }
void TMainForm::GenreComboBoxChange() { WriteTagBtn->setEnabled(true); }

void TMainForm::WriteTagBtnClick()
{
    // Only the file whose fields stand in the editor is ever written.
    if (TagEditGroupBox->isHidden() || ShownFileName.empty())
        return;
    const auto fields = editorFields(*this);
    if (!fields)
        return;
    CurrentFileName = ShownFileName;
    const browse::WriteResult result = browse::writeEditorTag(CurrentFile, CurrentFileName, TagExists, *fields);
    switch (result.status) {
    case browse::WriteStatus::Written:
        TagExists = true;
        break;
    case browse::WriteStatus::OpenFailed:
        ReportOpenFailure(CurrentFileName, result.mode);
        break;
    case browse::WriteStatus::WriteFailed:
        platform::showErrorBox(this, kIoErrorCaption,
                               QFile::decodeName(QByteArray::fromStdString(
                                   browse::writeErrorText(CurrentFileName, result.error))));
        break;
    }
}

void TMainForm::CreateTagBtnClick()
{
    if (NoTagGroupBox->isHidden() || ShownFileName.empty())
        return;
    ShowTab1Group(TagEditGroupBox);
    ArtistEdit->clear();
    TitleEdit->clear();
    AlbumEdit->clear();
    CommentEdit->clear();
    YearEdit->clear();
    GenreComboBox->setEditText(QString());
    TagExists = false;
}

void TMainForm::RenameFileBtnClick()
{
    if (TagEditGroupBox->isHidden() || ShownFileName.empty())
        return;
    WriteTagBtnClick();
    // The rename's outcome is not reported: the reloaded list shows it.
    if (const auto fields = editorFields(*this))
        browse::renameAfterTag(ShownFileName, SelectedFolder(), fields->artist, fields->title);
    ScanDirectory();
}
