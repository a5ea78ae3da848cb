/*
 * Builds the page on which tag fields are ticked and filled in, and hands them to RunFrame as one
 * batch action. The ticks in rows_ are the state the methods share: applyRow turns them into
 * enabled fields and a live apply button, settings() into the flags of the action. The run and the
 * preview both call settings() at the moment of the click, so they work from the same values as
 * long as the controls are not touched between them.
 */
#include "forms/MassTagPage.h"

#include "batch/MassTag.h"
#include "batch/Journalled.h"
#include "forms/BatchPage.h"
#include "forms/Look.h"
#include "forms/RunFrame.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/TagEdits.h"
#include "tag/Genres.h"
#include "tag/Id3v1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <functional>

using platform::named;

namespace {

// The field of a row: lime text, on black while its row is ticked and on
// silver while it is not; it keeps its text either way.
void paintField(QWidget* field, bool ticked)
{
    // Both pairs of roles are set because a field may be a line edit or the genre combo box, which
    // can draw itself in button colours.
    const QColor& ground = ticked ? look::kFieldGround : look::kUntickedGround;
    platform::setColour(field, QPalette::Base, ground);
    platform::setColour(field, QPalette::Text, look::kFieldText);
    platform::setColour(field, QPalette::Button, ground);
    platform::setColour(field, QPalette::ButtonText, look::kFieldText);
}

// A label that acts as the click of its row's check box.
class LabelClick : public QObject {
public:
    LabelClick(QLabel* label, std::function<void()> click)
        : QObject(label)
        , click_(std::move(click))
    {
        // The label is this object's parent, so the filter lives exactly as long as the label it
        // listens to.
        label->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            click_();
        // The event is only observed: false lets the label handle it as usual.
        return false;
    }

private:
    std::function<void()> click_;
};

// Text that cannot be converted would come back as an empty string, not as an error.
std::string tagBytes(const QString& text)
{
    // The edits refuse what the code page cannot store, so nothing is lost here.
    return platform::toTagBytes(text).value_or(std::string());
}

} // namespace

// Lays out the rows on the left and the buttons with the warning on the right. Child widgets
// belong to their Qt parents, so the page deletes none of them itself.
MassTagPage::MassTagPage(RunFrame& runs, QWidget* parent)
    : QWidget(parent)
    , runs_(runs)
{
    setObjectName(QStringLiteral("TabSheet2"));

    auto* rowsPanel = named(new QFrame(this), "Panel3");
    rowsPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    rowsPanel->setGeometry(4, 4, 322, 212);
    auto* rowsBox = named(new QGroupBox(QStringLiteral("Tagy boli zmenené"), rowsPanel), "GroupBox1");
    rowsBox->setGeometry(6, 4, 310, 202);

    // The rows are made while applyButton_ is still null. That works because makeRows only
    // connects applyRow and does not call it; a direct call from there would use the null pointer.
    makeRows(rowsBox);

    auto* startPanel = named(new QFrame(this), "Panel4");
    startPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    startPanel->setGeometry(330, 4, 133, 212);
    applyButton_ = batchpage::startButton(startPanel, "MassApplyTagBtn", QStringLiteral("Uprav Tagy"),
                                          QRect(10, 10, 113, 41));
    QFont applyFont = applyButton_->font();
    applyFont.setPixelSize(16);
    applyButton_->setFont(applyFont);
    platform::setColour(applyButton_, QPalette::ButtonText, look::kApplyText, platform::Shown::WhileEnabled);
    // No row is ticked yet, so there is nothing to apply; applyRow enables the button with the
    // first tick.
    applyButton_->setEnabled(false);
    // The lambda captures the page, not the animation, so it may be connected before animation_ is
    // set below: the member is read when the click comes.
    connect(applyButton_, &QPushButton::clicked, this, platform::guarded([this] { startRun(); }));
    const QStringList warningLines = {QStringLiteral("Nadstavenie Tagov"), QStringLiteral("   aplikujete na "),
                                      QStringLiteral("súbory v "), QStringLiteral("zadanom priečinku !")};
    QGroupBox* warning = batchpage::warningBox(startPanel, "GroupBox2", {10, 62}, warningLines);
    batchpage::label(warning, "Label16", QString(), {8, 80});
    // A child of the warning box, so its rectangle counts from that box's corner and not from the
    // panel's.
    animation_ = new RunAnimation(warning, "AVIGroupBox", QRect(0, 0, 113, 97), "Animate1");
    QPushButton* preview = batchpage::previewButton(startPanel, "MassPreviewBtn", QRect(10, 168, 113, 30), applyButton_);
    connect(preview, &QPushButton::clicked, this,
            platform::guarded([this] { runs_.preview(*animation_, batch::Action{settings()}); }));
}

// Each row: a tick, its label, which acts as the tick's click, and a field
// enabled only while the row is ticked.
void MassTagPage::makeRows(QGroupBox* rowsBox)
{
    title_ = named(new QLineEdit(rowsBox), "MassTitleEdit");
    artist_ = named(new QLineEdit(rowsBox), "MassArtistEdit");
    album_ = named(new QLineEdit(rowsBox), "MassAlbumEdit");
    genre_ = named(new QComboBox(rowsBox), "MassGenreComboBox");
    comment_ = named(new QLineEdit(rowsBox), "MassCommentEdit");
    year_ = named(new QLineEdit(rowsBox), "MassYearEdit");
    // The genre is missing here because it goes into the settings as a number, so it has no text
    // width to keep to.
    const std::pair<QLineEdit*, tag::id3v1::Field> stored[] = {
        {title_, tag::id3v1::kTitle},     {artist_, tag::id3v1::kArtist}, {album_, tag::id3v1::kAlbum},
        {comment_, tag::id3v1::kComment}, {year_, tag::id3v1::kYear},
    };
    // The limit comes from the tag layout itself, so typed or pasted text cannot outgrow its
    // field.
    for (const auto& [edit, field] : stored)
        edit->setMaxLength(static_cast<int>(field.width));
    platform::setUpGenreBox(genre_);
    for (QLineEdit* edit : {title_, artist_, album_, comment_, year_})
        platform::acceptOnlyTagText(edit);

    struct Design {
        QWidget* field;
        const char* tickName;
        const char* labelName;
        const char* text;
    };
    // The order must follow RowIndex, since settings() finds each tick by that enum: comment
    // stands before year here as it does there. A new row needs an entry in both, as the loop
    // below runs to rows_.size().
    const Design designs[] = {
        {title_, "MassTitleCheckBox", "Label10", "Názov:"},
        {artist_, "MassArtistCheckBox", "Label11", "Autor:"},
        {album_, "MassAlbumCheckBox", "Label12", "Album:"},
        {genre_, "MassGenreCheckBox", "Label13", "Štýl:"},
        {comment_, "MassCommentCheckBox", "Label15", "Komentár:"},
        {year_, "MassYearCheckBox", "Label14", "Rok:"},
    };
    // Rows are 29 pixels apart: tops at 22, 51, 80, 109, 138 and 167. The last field ends at 188,
    // inside the box's height of 202.
    int top = 22;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Design& design = designs[i];
        Row& row = rows_[i];
        row.tick = named(new QCheckBox(QStringLiteral(" "), rowsBox), design.tickName);
        // Two pixels down centres the 17 pixel tick on the 21 pixel field.
        row.tick->setGeometry(10, top + 2, 20, 17);
        QLabel* caption = batchpage::label(rowsBox, design.labelName, QString::fromUtf8(design.text), {32, top + 3});
        row.field = design.field;
        row.field->setGeometry(96, top, 200, 21);
        // Matches the unticked box by hand, because applyRow does not run until the first click.
        row.field->setEnabled(false);
        paintField(row.field, false);
        // The label applies the row's rule to the tick as it stands.
        const auto click = platform::guarded([this, i] { applyRow(i); });
        // The signal clicked comes from the user's action only. Code that calls setChecked must
        // call applyRow itself, or the field and the button keep their old state.
        connect(row.tick, &QCheckBox::clicked, this, click);
        new LabelClick(caption, click);
        top += 29;
    }
    // The keyboard takes each row as the eye does: its tick, then the field
    // that the tick enables.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // The first row has no field before it to be linked from.
        if (i > 0)
            QWidget::setTabOrder(rows_[i - 1].field, rows_[i].tick);
        QWidget::setTabOrder(rows_[i].tick, rows_[i].field);
    }
}

// Brings a row's field, its colours and the apply button into line with the tick; it reads the
// tick and never changes it.
void MassTagPage::applyRow(std::size_t index)
{
    const Row& row = rows_[index];
    const bool ticked = row.tick->isChecked();
    // Must come before the search below, which judges the rows by their enabled fields. With title
    // and year ticked, unticking title still finds year and leaves the button on; unticking year
    // then finds none.
    row.field->setEnabled(ticked);
    paintField(row.field, ticked);
    if (ticked) {
        applyButton_->setEnabled(true);
        return;
    }
    // The button is disabled once no field is enabled; only a tick enables it.
    if (std::none_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.field->isEnabled(); }))
        applyButton_->setEnabled(false);
}

// RunFrame may first ask about losses, so a click here can end without any file changed.
void MassTagPage::startRun()
{
    runs_.run(*animation_, batch::Action{settings()});
}

// Texts are copied from unticked rows too; only the flags tell which of them were chosen. An empty
// text in a ticked row is therefore passed on as a chosen value.
batch::MassTagSettings MassTagPage::settings() const
{
    batch::MassTagSettings s;
    s.fields.title = tagBytes(title_->text());
    s.fields.artist = tagBytes(artist_->text());
    s.fields.album = tagBytes(album_->text());
    s.fields.year = tagBytes(year_->text());
    s.fields.comment = tagBytes(comment_->text());
    // Looked up by the name shown, not by its position in the list, so the order of the box's
    // entries does not matter.
    s.fields.genre = tag::genreNumber(tagBytes(genre_->currentText()));
    s.setTitle = rows_[kTitle].tick->isChecked();
    s.setArtist = rows_[kArtist].tick->isChecked();
    s.setAlbum = rows_[kAlbum].tick->isChecked();
    s.setGenre = rows_[kGenre].tick->isChecked();
    s.setComment = rows_[kComment].tick->isChecked();
    s.setYear = rows_[kYear].tick->isChecked();
    return s;
}
