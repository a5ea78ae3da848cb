#include "forms/TagFields.h"

#include "batch/FromId3v2.h"
#include "browse/TagEditor.h"
#include "forms/KeyWatch.h"
#include "forms/Look.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/TagEdits.h"
#include "tag/Cp1250.h"
#include "tag/Genres.h"
#include "tag/Id3v1.h"
#include "tag/Record.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolTip>
#include <QValidator>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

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

} // namespace

TagFields::TagFields(QGroupBox& box)
    : QObject(&box)
{
    // Six rows, each a label and its field.
    rowLabel(&box, QStringLiteral("Názov:"), 20);
    rowLabel(&box, QStringLiteral("Autor:"), 46);
    rowLabel(&box, QStringLiteral("Album:"), 71);
    rowLabel(&box, QStringLiteral("Štýl:"), 98);
    rowLabel(&box, QStringLiteral("Komentár:"), 124);
    rowLabel(&box, QStringLiteral("Rok:"), 148);
    title_ = field(&box, "TitleEdit", 16, 150, tag::id3v1::kTitle);
    artist_ = field(&box, "ArtistEdit", 42, 150, tag::id3v1::kArtist);
    album_ = field(&box, "AlbumEdit", 67, 150, tag::id3v1::kAlbum);
    auto* genreBox = named(new GenreBox(&box), "GenreComboBox");
    genre_ = genreBox;
    genre_->setGeometry(68, 94, 150, 21);
    platform::setUpGenreBox(genre_);
    paintLimeOnBlack(genre_);
    comment_ = field(&box, "CommentEdit", 120, 150, tag::id3v1::kComment);
    year_ = field(&box, "YearEdit", 144, 35, tag::id3v1::kYear);
    // The track shares the year's row, right of it, its right edge where the
    // fields above end: no designed control moves for it.
    constexpr int kTrackLeft = 183;
    track_ = named(new QLineEdit(&box), "TrackEdit");
    track_->setGeometry(kTrackLeft, 144, 35, 21);
    track_->setMaxLength(3);
    track_->setValidator(new TrackValidator(track_, comment_));
    track_->setToolTip(QStringLiteral("Číslo stopy 1 až 255, alebo prázdne. So stopou má komentár najviac 28 znakov."));
    paintLimeOnBlack(track_);
    QLabel* trackLabel = platform::label(&box, "TrackLabel", QStringLiteral("Stopa:"), {0, 148});
    trackLabel->move(kTrackLeft - 4 - trackLabel->width(), 148);
    connect(track_, &QLineEdit::textChanged, this, platform::guarded([this] { limitCommentToTrack(); }));
    connect(track_, &QLineEdit::textEdited, this, [this] { trackEdited_ = true; });

    const auto touched = [this] { emit edited(); };
    for (QWidget* watched : std::initializer_list<QWidget*>{title_, artist_, album_, year_, comment_, genre_,
                                                            genre_->lineEdit(), track_})
        new KeyWatch(watched, [touched](int) { touched(); });
    for (QLineEdit* field : {title_, artist_, album_, year_, comment_, genre_->lineEdit(), track_})
        connect(field, &QLineEdit::textEdited, this, &TagFields::edited);
    connect(genre_, &QComboBox::activated, this, &TagFields::edited);
    genreBox->onDropDown = touched;
}

QStringList TagFields::texts() const
{
    return {title_->text(),   artist_->text(), album_->text(), genre_->currentText(),
            comment_->text(), year_->text(),   track_->text()};
}

void TagFields::limitCommentToTrack()
{
    // The track refuses a number while the comment is longer, so this never
    // cuts what stands in the comment.
    const auto width = track_->text().isEmpty() ? tag::id3v1::kComment.width : tag::id3v1::kTrackComment.width;
    comment_->setMaxLength(std::max(static_cast<int>(width), static_cast<int>(comment_->text().size())));
}

void TagFields::show(const tag::Record& record)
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

void TagFields::clear()
{
    artist_->clear();
    title_->clear();
    album_->clear();
    comment_->clear();
    year_->clear();
    track_->clear();
    trackEdited_ = false;
    platform::showGenreText(genre_, QString());
}

std::optional<tag::Record> TagFields::read() const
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
    // The genre text names the genre byte, as the user chose it from the
    // list or typed it in any spelling the list knows (see genreNumber()).
    const std::optional<std::uint8_t> number = genreNumber();
    if (!number)
        return std::nullopt;
    fields.genre = *number;
    fields.track = static_cast<std::uint8_t>(std::clamp(track_->text().toInt(), 0, 255));
    return fields;
}

std::optional<std::uint8_t> TagFields::genreNumber() const
{
    const QString text = genre_->currentText();
    // An item of the box writes what it always wrote, also one the list of
    // numbers lacks (it writes none).
    if (text.trimmed().isEmpty() || genre_->findText(text, Qt::MatchExactly) >= 0)
        return tag::genreNumber(platform::toTagBytes(text).value_or(std::string()));
    const std::optional<std::uint8_t> number = batch::id3v1Genre(text.toStdString());
    if (number && *number != tag::kNoGenre)
        return number;
    return std::nullopt;
}

void TagFields::showGenreAsListed()
{
    const std::optional<std::uint8_t> number = genreNumber();
    if (!number || *number == tag::kNoGenre || genre_->findText(genre_->currentText(), Qt::MatchExactly) >= 0)
        return;
    const QString listed = QString::fromStdString(tag::cp1250::toUtf8(tag::genreName(*number)));
    const int item = genre_->findText(listed, Qt::MatchExactly);
    // Set by the program: no edit.
    const QSignalBlocker quiet(genre_);
    if (item >= 0)
        genre_->setCurrentIndex(item);
    else
        genre_->setEditText(listed);
}

void TagFields::pointAtGenre()
{
    genre_->setFocus(Qt::OtherFocusReason);
    if (QLineEdit* edit = genre_->lineEdit())
        edit->selectAll();
    const QString text =
        QStringLiteral("Štýl „%1“ nie je v zozname ID3v1: tag sa nezapísal.").arg(genre_->currentText().trimmed());
    QToolTip::showText(genre_->mapToGlobal(QPoint(0, genre_->height())), text, genre_);
}

browse::TrackWrite TagFields::trackWrite() const
{
    return trackEdited_ ? browse::TrackWrite::Fields : browse::TrackWrite::KeepFile;
}

void TagFields::focusTitle()
{
    title_->setFocus(Qt::OtherFocusReason);
}
