/*
 * Builds batch tabs 2 to 4 and carries out the runs started from them. A click handler reads its
 * tab's controls into settings, makes a batch::Job of them and hands it to RunBatch, which copies
 * the listed names and calls batch::run with a WindowRunView as observer. The call returns only
 * when the run is over, and the view lets the event loop work in between. For that reason
 * batchRunning_ blocks a second run, and BatchCloseGuard turns a close into closeAfterBatch_,
 * which RunBatch honours at its end. setupBatchTabs must come first, as the handlers use the
 * controls it creates without checking them.
 */
#include "forms/Main.h"
#include "files/Paths.h"

#include "batch/MassTag.h"
#include "batch/NamesFromTags.h"
#include "batch/Run.h"
#include "batch/TagsFromNames.h"
#include "platform/Animate.h"
#include "platform/Application.h"
#include "platform/TagEdits.h"
#include "tag/Genres.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace {

// A run over thousands of files shows its progress at most every
// kRepaintMs, and waits kDrawShare times as long as the last drawing took:
// drawing after every file would cost more than the files themselves.
constexpr qint64 kRepaintMs = 33;
// After a drawing that took d milliseconds the next one waits at least 20 times d, so drawing
// takes at most about one part in 21 of the run.
constexpr qint64 kDrawShare = 20;

const QColor kLime(0, 255, 0);
const QColor kSilver(192, 192, 192);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// Hands back the same pointer with its own type, so a control can be created, named and stored in
// one expression. The widget's parent owns it; nothing here deletes one.
template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The colour shows while the control is enabled; a disabled one keeps the
// style's grey, so a button that cannot be pressed does not look pressable.
void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette colours = widget->palette();
    // Only two colour groups are set. The Disabled group stays as it was, and that is what leaves
    // a disabled control grey.
    colours.setColor(QPalette::Active, role, colour);
    colours.setColor(QPalette::Inactive, role, colour);
    widget->setPalette(colours);
}

// No layout manages these labels, so each must be sized to its text here. Text or font changed
// later needs another adjustSize.
QLabel* label(QWidget* parent, const QString& text, int left, int top, const QColor& colour = Qt::black)
{
    auto* result = new QLabel(text, parent);
    result->move(left, top);
    setColour(result, QPalette::WindowText, colour);
    result->adjustSize();
    return result;
}

QPushButton* bigButton(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* button = named(new QPushButton(caption, parent), name);
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    button->setGeometry(place);
    return button;
}

// The red "Upozornenie !" box and its black lines.
QGroupBox* warningBox(QWidget* parent, const char* name, const QPoint& place, const QStringList& lines)
{
    auto* box = named(new QGroupBox(QStringLiteral("Upozornenie !"), parent), name);
    box->setGeometry(QRect(place, QSize(113, 97)));
    setColour(box, QPalette::WindowText, kRed);
    // The box keeps its designed width; the lines take a pixel less of
    // height so the longest, "zadanom priečinku !", fits inside it.
    QFont small = box->font();
    small.setPixelSize(10);
    // Lines start at 20, 35, 50 and 65 for the four lines passed in, which leaves room in the 97
    // pixel box for Label16 at 80 on tab 2.
    int top = 20;
    for (const QString& line : lines) {
        QLabel* text = label(box, line, 4, top);
        // label() has already sized the text in the default font, so the size is taken again after
        // the smaller one is set.
        text->setFont(small);
        text->adjustSize();
        top += 15;
    }
    return box;
}

// The animation group that covers a warning box while its run lasts.
QGroupBox* animationBox(QWidget* parent, const char* name, const QRect& place, const char* animationName,
                        platform::Animate*& animation)
{
    auto* box = named(new QGroupBox(QStringLiteral(" "), parent), name);
    box->setGeometry(place);
    // The box lies over the warning text. Without a filled background the lines beneath would show
    // through.
    box->setAutoFillBackground(true);
    animation = named(new platform::Animate(box), animationName);
    // Centred in the box, then 4 pixels lower to allow for the group's title line. The animation
    // must already have its size at this point.
    animation->move((place.width() - animation->width()) / 2, (place.height() - animation->height()) / 2 + 4);
    box->hide();
    return box;
}

// A panel with lowered bevels holding the description of a run.
QFrame* descriptionPanel(QWidget* parent, const char* name, const QRect& place, const QString& heading)
{
    auto* panel = named(new QFrame(parent), name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(place);
    // These three labels are kept in no member; the panel owns them and they never change.
    label(panel, QStringLiteral("POPIS !"), 8, 8);
    label(panel, heading, 8, 26);
    label(panel, QStringLiteral("<AUTOR> - <NÁZOV>.mp3"), 8, 48, kBlue);
    return panel;
}

// The field of a mass tag row: lime text, on black while its row is ticked
// and on silver while it is not; it keeps its text either way.
void paintMassField(QWidget* field, bool ticked)
{
    QPalette colours = field->palette();
    // The Disabled group is painted too, unlike in setColour: an unticked field is disabled and
    // must still show lime on silver. The Button roles are set along with Base and Text for the
    // genre combo box, which may draw with either pair.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, ticked ? QColor(Qt::black) : kSilver);
        colours.setColor(group, QPalette::Text, kLime);
        colours.setColor(group, QPalette::Button, ticked ? QColor(Qt::black) : kSilver);
        colours.setColor(group, QPalette::ButtonText, kLime);
    }
    field->setPalette(colours);
}

// A label that acts as the click of its row's check box.
class LabelClick : public QObject {
public:
    // The label is the parent, so the filter lives exactly as long as the label and no pointer to
    // it needs keeping.
    LabelClick(QLabel* label, std::function<void()> click)
        : QObject(label)
        , click_(std::move(click))
    {
        label->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            click_();
        // False lets the label go on to handle the event itself.
        return false;
    }

private:
    std::function<void()> click_;
};

std::string tagBytes(const QString& text)
{
    // The edits refuse what the code page cannot store, so nothing is lost here.
    return platform::toTagBytes(text).value_or(std::string());
}

// Delimiters are used with file names, which the form keeps as file-system bytes, so they take the
// file name encoding and not the tag code page. One typed character can become several bytes.
std::string fileSystemBytes(const QString& text)
{
    return QFile::encodeName(text).toStdString();
}

} // namespace

// Closing the window while a run lasts would end the program with a file
// half written: the close waits until the run is over.
class BatchCloseGuard : public QObject {
public:
    explicit BatchCloseGuard(TMainForm* form)
        : QObject(form)
        , form_(form)
    {
        form->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Ignoring the event makes the close count as refused, and returning true keeps it from
        // the form's own handling. The request is remembered, and the end of RunBatch repeats it.
        if (watched == form_ && event->type() == QEvent::Close && form_->batchRunning_) {
            event->ignore();
            form_->closeAfterBatch_ = true;
            return true;
        }
        return false;
    }

private:
    TMainForm* form_;
};

void TMainForm::setupBatchTabs()
{
    // The form becomes the parent and deletes the guard, so the pointer is not stored.
    new BatchCloseGuard(this);

    // ---- Tab 2 ---------------------------------------------------------------
    Panel3 = named(new QFrame(TabSheet2), "Panel3");
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3->setGeometry(4, 4, 322, 212);
    GroupBox1 = named(new QGroupBox(QStringLiteral("Tagy boli zmenené"), Panel3), "GroupBox1");
    GroupBox1->setGeometry(6, 4, 310, 202);

    // check and caption are references to the form's member pointers, so the loop below can fill
    // them as it creates the controls. field is a plain copy of a pointer, so the six fields must
    // be created before the table is built.
    struct Row {
        QCheckBox*& check;
        QLabel*& caption;
        QWidget* field;
        const char* checkName;
        const char* labelName;
        const char* text;
        void (TMainForm::*handler)();
    };
    MassTitleEdit = named(new QLineEdit(GroupBox1), "MassTitleEdit");
    MassArtistEdit = named(new QLineEdit(GroupBox1), "MassArtistEdit");
    MassAlbumEdit = named(new QLineEdit(GroupBox1), "MassAlbumEdit");
    MassGenreComboBox = named(new QComboBox(GroupBox1), "MassGenreComboBox");
    MassCommentEdit = named(new QLineEdit(GroupBox1), "MassCommentEdit");
    MassYearEdit = named(new QLineEdit(GroupBox1), "MassYearEdit");
    // Title, artist, album and comment have 30 bytes each in an ID3v1 tag and the year has 4.
    // Windows-1250 uses one byte per character, so a limit in characters is also the limit in
    // bytes.
    for (QLineEdit* edit : {MassTitleEdit, MassArtistEdit, MassAlbumEdit, MassCommentEdit})
        edit->setMaxLength(30);
    MassYearEdit->setMaxLength(4);
    platform::setUpGenreBox(MassGenreComboBox);
    for (QLineEdit* edit : {MassTitleEdit, MassArtistEdit, MassAlbumEdit, MassCommentEdit, MassYearEdit})
        platform::acceptOnlyTagText(edit);

    const Row rows[] = {
        {MassTitleCheckBox, Label10, MassTitleEdit, "MassTitleCheckBox", "Label10", "Názov:",
         &TMainForm::MassTitleCheckBoxClick},
        {MassArtistCheckBox, Label11, MassArtistEdit, "MassArtistCheckBox", "Label11", "Autor:",
         &TMainForm::MassArtistCheckBoxClick},
        {MassAlbumCheckBox, Label12, MassAlbumEdit, "MassAlbumCheckBox", "Label12", "Album:",
         &TMainForm::MassAlbumCheckBoxClick},
        {MassGenreCheckBox, Label13, MassGenreComboBox, "MassGenreCheckBox", "Label13", "Štýl:",
         &TMainForm::MassGenreCheckBoxClick},
        {MassCommentCheckBox, Label15, MassCommentEdit, "MassCommentCheckBox", "Label15", "Komentár:",
         &TMainForm::MassCommentCheckBoxClick},
        {MassYearCheckBox, Label14, MassYearEdit, "MassYearCheckBox", "Label14", "Rok:",
         &TMainForm::MassYearCheckBoxClick},
    };
    // Six rows 29 pixels apart start at 22, 51, 80, 109, 138 and 167. The last field ends at 188,
    // inside the 202 pixel box.
    int top = 22;
    for (const Row& row : rows) {
        row.check = named(new QCheckBox(QStringLiteral(" "), GroupBox1), row.checkName);
        row.check->setGeometry(10, top + 2, 20, 17);
        row.caption = named(label(GroupBox1, QString::fromUtf8(row.text), 32, top + 3), row.labelName);
        row.field->setGeometry(96, top, 200, 21);
        // Must agree with the new, unticked check box: UpdateMassApplyButton judges a row by
        // whether its field is enabled, not by the box.
        row.field->setEnabled(false);
        paintMassField(row.field, false);
        // The handler is copied into the lambda because the table is gone when setup returns,
        // while the connections live on. The clicked signal does not follow setChecked, so code
        // that ticks a box itself must also call the row's handler.
        const auto click = platform::guarded([this, handler = row.handler] { (this->*handler)(); });
        connect(row.check, &QCheckBox::clicked, this, click);
        new LabelClick(row.caption, click);
        top += 29;
    }

    Panel4 = named(new QFrame(TabSheet2), "Panel4");
    Panel4->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel4->setGeometry(330, 4, 133, 212);
    MassApplyTagBtn = bigButton(Panel4, "MassApplyTagBtn", QStringLiteral("Uprav Tagy"), QRect(10, 10, 113, 41));
    QFont applyFont = MassApplyTagBtn->font();
    applyFont.setPixelSize(16);
    MassApplyTagBtn->setFont(applyFont);
    setColour(MassApplyTagBtn, QPalette::ButtonText, QColor(128, 255, 0));
    // Matches the start state, in which no row is ticked. applyMassRow enables it with the first
    // tick.
    MassApplyTagBtn->setEnabled(false);
    connect(MassApplyTagBtn, &QPushButton::clicked, this, platform::guarded([this] { MassApplyBtn(); }));
    GroupBox2 = warningBox(Panel4, "GroupBox2", QPoint(10, 62),
                           {QStringLiteral("Nadstavenie Tagov"), QStringLiteral("   aplikujete na "),
                            QStringLiteral("súbory v "), QStringLiteral("zadanom priečinku !")});
    Label16 = named(label(GroupBox2, QString(), 8, 80), "Label16");
    // A child of the warning box, so its place counts from that box's corner. It is created after
    // the labels and therefore lies above them.
    AVIGroupBox = animationBox(GroupBox2, "AVIGroupBox", QRect(0, 0, 113, 97), "Animate1", Animate1);

    // ---- Tab 3 ---------------------------------------------------------------
    GroupBox3 = named(new QGroupBox(QStringLiteral("Nadstavenie Tagóv"), TabSheet3), "GroupBox3");
    GroupBox3->setGeometry(4, 4, 322, 212);
    label(GroupBox3, QStringLiteral("Oddelovač :"), 16, 30);
    DelimiterEdit = named(new QLineEdit(QStringLiteral("-"), GroupBox3), "DelimiterEdit");
    // At most one character, but the field can be emptied, and the job then gets an empty
    // delimiter.
    DelimiterEdit->setMaxLength(1);
    DelimiterEdit->setGeometry(180, 26, 28, 21);
    label(GroupBox3, QStringLiteral("Podčiarnik na medzeru"), 16, 60);
    ConvertUnderScoresCheckBox = named(new QCheckBox(QStringLiteral(" "), GroupBox3), "ConvertUnderScoresCheckBox");
    ConvertUnderScoresCheckBox->setGeometry(184, 59, 24, 17);
    Panel6 = descriptionPanel(GroupBox3, "Panel6", QRect(12, 96, 298, 100), QStringLiteral("    Výsledný názov :"));
    SetTagsByFileBtn = bigButton(TabSheet3, "SetTagsByFileBtn", QStringLiteral("Uprav Tagy"), QRect(340, 14, 113, 41));
    // A run needs listed files, so the button waits for a listing that finds one.
    SetTagsByFileBtn->setEnabled(false);
    connect(SetTagsByFileBtn, &QPushButton::clicked, this, platform::guarded([this] { SetTagsByFileBtnClick(); }));
    GroupBox4 = warningBox(TabSheet3, "GroupBox4", QPoint(340, 66),
                           {QStringLiteral("Nadstavenie Tagóv"), QStringLiteral("   aplikujete na "),
                            QStringLiteral("súbory v "), QStringLiteral("zadanom priečinku !")});
    // Here the animation is a sibling of the warning box: both sit on TabSheet3, so the same
    // geometry covers it exactly. Being created later puts it on top. Tab 4 does the same.
    AVIGroupBox2 = animationBox(TabSheet3, "AVIGroupBox2", GroupBox4->geometry(), "Animate2", Animate2);

    // ---- Tab 4 ---------------------------------------------------------------
    GroupBox8 = named(new QGroupBox(QStringLiteral("Nadstavenia premenovania"), TabSheet4), "GroupBox8");
    GroupBox8->setGeometry(4, 4, 322, 212);
    label(GroupBox8, QStringLiteral("Oddelovač :"), 16, 30);
    DelimiterEdit2 = named(new QLineEdit(QStringLiteral("-"), GroupBox8), "DelimiterEdit2");
    DelimiterEdit2->setMaxLength(1);
    DelimiterEdit2->setGeometry(180, 26, 28, 21);
    label(GroupBox8, QStringLiteral("Medzeru na podčiarnik "), 16, 60);
    ConvertUnderScoresCheckBox2 = named(new QCheckBox(QStringLiteral(" "), GroupBox8), "ConvertUnderScoresCheckBox2");
    ConvertUnderScoresCheckBox2->setGeometry(184, 59, 24, 17);
    Panel9 = descriptionPanel(GroupBox8, "Panel9", QRect(12, 96, 298, 100),
                              QStringLiteral("         Súbory budú premenované takto"));
    Button3 = bigButton(TabSheet4, "Button3", QStringLiteral("Premenuj"), QRect(340, 14, 113, 41));
    connect(Button3, &QPushButton::clicked, this, platform::guarded([this] { Button3Click(); }));
    GroupBox6 = warningBox(TabSheet4, "GroupBox6", QPoint(340, 66),
                           {QStringLiteral("Tieto nadstavenia"), QStringLiteral("      aplikujete na"),
                            QStringLiteral("    súbory v "), QStringLiteral("zvolenom priečinku!")});
    AVIGroupBox3 = animationBox(TabSheet4, "AVIGroupBox3", GroupBox6->geometry(), "Animate3", Animate3);
}

// ---- Tab 2: the rows and the run -----------------------------------------------

namespace {

void applyMassRow(TMainForm& form, const QCheckBox* row, QWidget* field)
{
    // The box is the source of truth, and field and colours follow it. The field's state must
    // change before the button is judged, because UpdateMassApplyButton looks at the fields. With
    // title and year ticked, unticking title leaves the year field enabled and the button stays
    // on; unticking year as well turns it off.
    const bool ticked = row->isChecked();
    field->setEnabled(ticked);
    paintMassField(field, ticked);
    if (ticked)
        form.MassApplyTagBtn->setEnabled(true);
    else
        form.UpdateMassApplyButton();
}

} // namespace

void TMainForm::MassTitleCheckBoxClick() { applyMassRow(*this, MassTitleCheckBox, MassTitleEdit); }
void TMainForm::MassArtistCheckBoxClick() { applyMassRow(*this, MassArtistCheckBox, MassArtistEdit); }
void TMainForm::MassAlbumCheckBoxClick() { applyMassRow(*this, MassAlbumCheckBox, MassAlbumEdit); }
void TMainForm::MassGenreCheckBoxClick() { applyMassRow(*this, MassGenreCheckBox, MassGenreComboBox); }
void TMainForm::MassCommentCheckBoxClick() { applyMassRow(*this, MassCommentCheckBox, MassCommentEdit); }
void TMainForm::MassYearCheckBoxClick() { applyMassRow(*this, MassYearCheckBox, MassYearEdit); }

void TMainForm::UpdateMassApplyButton()
{
    const QWidget* fields[] = {MassTitleEdit, MassArtistEdit, MassAlbumEdit, MassGenreComboBox, MassCommentEdit,
                               MassYearEdit};
    // isEnabled is also false while a parent is disabled, so calling this with the tab or its
    // group disabled would turn the button off whatever is ticked.
    if (std::none_of(std::begin(fields), std::end(fields), [](const QWidget* f) { return f->isEnabled(); }))
        MassApplyTagBtn->setEnabled(false);
}

namespace {

// Takes a copy of the controls' state, so the job does not depend on the form once it is built.
// Texts are read for all rows, ticked or not; the set flags tell which of them count.
batch::MassTagSettings massTagSettings(const TMainForm& form)
{
    batch::MassTagSettings s;
    s.fields.title = tagBytes(form.MassTitleEdit->text());
    s.fields.artist = tagBytes(form.MassArtistEdit->text());
    s.fields.album = tagBytes(form.MassAlbumEdit->text());
    s.fields.year = tagBytes(form.MassYearEdit->text());
    s.fields.comment = tagBytes(form.MassCommentEdit->text());
    // Looked up by the text shown, not by the item's index, so the order of the items in the box
    // does not matter.
    s.fields.genre = tag::genreNumber(tagBytes(form.MassGenreComboBox->currentText()));
    s.setTitle = form.MassTitleCheckBox->isChecked();
    s.setArtist = form.MassArtistCheckBox->isChecked();
    s.setAlbum = form.MassAlbumCheckBox->isChecked();
    s.setGenre = form.MassGenreCheckBox->isChecked();
    s.setComment = form.MassCommentCheckBox->isChecked();
    s.setYear = form.MassYearCheckBox->isChecked();
    return s;
}

} // namespace

std::string TMainForm::BuildMassTag() const
{
    // Uses the same settings as MassApplyBtn, so the image matches what the controls would give a
    // run started now.
    return batch::massTagImage(massTagSettings(*this));
}

void TMainForm::MassApplyBtn()
{
    RunBatch(AVIGroupBox, Animate1, batch::massTagJob(massTagSettings(*this)));
}

// ---- Tab 3 ------------------------------------------------------------------------

void TMainForm::SetTagsByFileBtnClick()
{
    RunBatch(AVIGroupBox2, Animate2,
             batch::tagsFromNamesJob({fileSystemBytes(DelimiterEdit->text()), ConvertUnderScoresCheckBox->isChecked()}));
}

// ---- Tab 4 ------------------------------------------------------------------------

void TMainForm::Button3Click()
{
    RunBatch(AVIGroupBox3, Animate3,
             batch::namesFromTagsJob({fileSystemBytes(DelimiterEdit2->text()), ConvertUnderScoresCheckBox2->isChecked()}));
}

// ---- The frame --------------------------------------------------------------------

namespace {

// Shows a run in the window as it goes. Lines, status and progress reach the
// window together, a few times a second: the user sees the run move, and no
// file waits for a repaint.
class WindowRunView : public batch::RunObserver {
public:
    explicit WindowRunView(TMainForm& form)
        : form_(form)
    {
        // Times are measured from here. As nextRepaint_ starts at kRepaintMs, a run shorter than
        // 33 ms draws nothing from fileDone and shows its result through the last show in
        // RunBatch.
        clock_.start();
    }

    void line(std::string_view text) override
    {
        // The text is converted at once, so the caller's buffer need not outlive the call. Report
        // lines are decoded as file names because they can contain listed names, which are
        // file-system bytes.
        pending_.append(QFile::decodeName(QByteArray(text.data(), static_cast<qsizetype>(text.size()))));
    }

    void fileDone(int number, int advanced) override
    {
        // Stored before the early return, so a skipped drawing loses nothing. If files 1 to 9
        // finish too early to be drawn, file 10 shows its own number, the newest progress and all
        // lines gathered so far.
        progress_ = advanced;
        if (clock_.elapsed() < nextRepaint_)
            return;
        // The clock is read again so that only the drawing is measured. The span must include
        // processEvents, since that is where the posted repaints take place.
        const qint64 drawFrom = clock_.elapsed();
        show(number);
        // Lets the window repaint while the run holds the thread. Key presses and mouse clicks are
        // not thrown away; they wait and are delivered after the run.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // A long report takes longer to lay out: drawing keeps to a small
        // share of the run however many lines it holds.
        const qint64 now = clock_.elapsed();
        // A drawing of 1 ms gives max(33, 20), a pause of 33 ms; one of 5 ms gives max(33, 100), a
        // pause of 100 ms.
        nextRepaint_ = now + std::max(kRepaintMs, kDrawShare * (now - drawFrom));
    }

    void openFailed(int number, int advanced, const std::string& path, tag::OpenMode mode) override
    {
        progress_ = advanced;
        // Drawn without regard to the clock, so report and status are up to date behind the error
        // box. It must come before ReportOpenFailure, which can set the bar back to 0 and would
        // otherwise be overwritten. progress_ keeps its value, so the next drawing moves the bar
        // on again.
        show(number);
        form_.ReportOpenFailure(path, mode);
    }

    void show(int fileNumber)
    {
        form_.SetStatusPanel(1, QStringLiteral("Files Processed : %1").arg(fileNumber));
        // The bar would repaint itself at once, on its own; it is drawn with
        // the rest of the window instead.
        form_.ProgressBar1->setUpdatesEnabled(false);
        form_.ProgressBar1->setValue(progress_);
        // Turning updates back on also schedules the repaint that was held back.
        form_.ProgressBar1->setUpdatesEnabled(true);
        flush();
    }

    void flush()
    {
        if (pending_.isEmpty())
            return;
        // The lines go in as one batch, which costs the list far less than adding them singly
        // during the run.
        form_.OutPutBox->addItems(pending_);
        pending_.clear();
        form_.OutPutBox->scrollToBottom();
    }

private:
    TMainForm& form_;
    QStringList pending_;
    int progress_ = 0;
    QElapsedTimer clock_;
    qint64 nextRepaint_ = kRepaintMs;
};

} // namespace

void TMainForm::RunBatch(QGroupBox* groupBox, platform::Animate* animation, const batch::Job& job)
{
    // Events are handled during a run, so a handler could get here again. The second call is
    // dropped, not queued.
    if (batchRunning_)
        return;
    // Whatever ends the run, it leaves the window at rest; a close asked
    // for during the run follows once the click that started it is over.
    struct Running {
        TMainForm& form;
        QGroupBox* box;
        platform::Animate* animation;
        // Runs on an exception too. The object is declared before the names and the view, so it is
        // destroyed after them and after the rescan at the end; until then batchRunning_ stays
        // true and a close is still held back.
        ~Running()
        {
            box->setVisible(false);
            animation->setActive(false);
            form.batchRunning_ = false;
            if (form.closeAfterBatch_) {
                form.closeAfterBatch_ = false;
                // Queued, so the window closes from the event loop and not inside the click
                // handler. batchRunning_ is already false by then, and the guard lets the close
                // through.
                QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
            }
        }
    };
    // Set before anything that could let events in, and just before the object that resets it.
    batchRunning_ = true;
    const Running running{*this, groupBox, animation};

    groupBox->setVisible(true);
    animation->setActive(true);
    // The report box covers the logo and is not hidden again here, so the report can be read after
    // the run.
    OutPutBox->setVisible(true);
    OutPutBox->setEnabled(true);
    OutPutBox->clear();

    // The run walks its own copy, in the order shown, so a change to the list cannot disturb it.
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(ListCount()));
    for (int row = 0; row < ListCount(); ++row)
        names.push_back(ListFileName(row));
    // A range of 0 to 0 would show a busy bar that never ends: an empty list
    // keeps an empty bar.
    ProgressBar1->setRange(0, std::max(static_cast<int>(names.size()), 1));

    WindowRunView view(*this);
    const batch::RunResult result = batch::run(SelectedFolder(), names, job, view);
    // The last files may have fallen into a pause between drawings, so the final count is drawn
    // without regard to the clock. If no file was worked, the status panel keeps its text.
    if (result.worked > 0)
        view.show(result.worked);
    // The destructor above repeats these two calls. They are made here as well so that the
    // animation is gone before the rescan, not after it.
    groupBox->setVisible(false);
    animation->setActive(false);
    ProgressBar1->setValue(0);
    // When files were worked, show has already emptied the pending lines. This brings out the
    // lines of a run that reported something but worked no file.
    view.flush();

    // The run changed files behind tab 1: the editor must not keep showing,
    // and then write, fields of another file.
    ShowTab1Group(NoMp3SelectedGroupBox);

    // After renaming, the listed names no longer match the folder, so it is read again. This is
    // done only when the run ended with GoOn; after any other end the list stays as it is.
    if (job.renames && result.end == batch::Next::GoOn)
        ScanDirectory();
}
