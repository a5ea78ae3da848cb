/*
 * Drives the three batch runs of the main form (mass tagging, tags from names, names from tags)
 * over files in a temporary folder, mostly through real clicks. A run is over when the click or
 * the RunBatch call returns, so the tests read the report, status, progress bar and file bytes
 * straight afterwards. Tests that hold for more than one kind of run share one body, with a Tab
 * value choosing the widgets. Files are written before the folder is chosen, since a run works
 * through the listing made then.
 */
#include "FormsFixture.h"
#include "RecordBuilder.h"

#include "platform/Animate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <filesystem>

namespace {

// One repeated letter, so it cannot be taken for a "TAG" marker; its length is also the offset of
// a tag added behind it.
const std::string kAudio = std::string(1500, '\x77');

QStringList report(const TMainForm& form)
{
    QStringList lines;
    for (int i = 0; i < form.OutPutBox->count(); ++i)
        lines.append(form.OutPutBox->item(i)->text());
    return lines;
}

// Opens the report of each run, so the first file's line is at index 3.
const QStringList kHeader = {QStringLiteral("Status Report :"), QStringLiteral("----------------------"), QString()};

enum class Tab { Mass, FromNames, Rename };

// Points at widgets of the form, so it must not outlive the fixture that the form came from.
struct Run {
    QPushButton* button;
    QGroupBox* box;
    platform::Animate* animation;
};

// Without a default label, a compiler that checks switches over enums can point out a Tab value
// not handled here; the return at the end would give null pointers for one.
Run runOf(TMainForm& form, Tab tab)
{
    switch (tab) {
    case Tab::Mass: return {form.MassApplyTagBtn, form.AVIGroupBox, form.Animate1};
    case Tab::FromNames: return {form.SetTagsByFileBtn, form.AVIGroupBox2, form.Animate2};
    case Tab::Rename: return {form.Button3, form.AVIGroupBox3, form.Animate3};
    }
    return {};
}

// Starts a run as its button's click would; the mass tag run gets its
// artist row ticked first, so that its button is enabled.
void start(TMainForm& form, Tab tab, const QString& artist = QStringLiteral("Nova"))
{
    if (tab == Tab::Mass) {
        form.MassArtistEdit->setText(artist);
        // A click toggles the box, so it is made only while the box is unticked; otherwise a
        // second start on the same form would switch the row off again.
        if (!form.MassArtistCheckBox->isChecked())
            QTest::mouseClick(form.MassArtistCheckBox, Qt::LeftButton);
    }
    QPushButton* button = runOf(form, tab).button;
    // A disabled button would swallow the click without a trace. A failing QVERIFY leaves only
    // this helper: the test counts as failed, but its body runs on.
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

// Five tagged files a.mp3 to e.mp3, titled A to E by artist X.
void makeFiveFiles(FormsFixture& f)
{
    // Looping over a std::string and not over the literal keeps the terminating zero out.
    for (const char name : std::string("abcde")) {
        const std::string title(1, static_cast<char>(std::toupper(name)));
        writeBytes(f.path(std::string(1, name) + ".mp3"), kAudio + RecordBuilder().title(title).artist("X").bytes());
    }
    f.chooseFolder(f.work());
}

} // namespace

// Lets Tab travel through QFETCH and addColumn, which store values in Qt's meta type system. It
// has to stand at global scope and before the first use of the type there.
Q_DECLARE_METATYPE(Tab)

class BatchFormsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls a slot ending in _data first, and then the slot of the same name once for each
    // row it added.
    void emptyList_data();
    void emptyList();
    void fiveFiles_data();
    void fiveFiles();
    void stopAtThirdFile_data();
    void stopAtThirdFile();
    void massApplyButtonFollowsTheRows();
    void massTagWritesTickedFieldsOnly();
    void tagsFromNamesReadsTheTabSettings();
    void renameRunCountsAndReloads();
    void reportKeepsNewestLineInView();
    void tabOneShowsNoFieldsAfterARun();
    void closeWaitsForTheRun();
};

void BatchFormsTest::emptyList_data()
{
    QTest::addColumn<Tab>("tab");
    QTest::addColumn<QString>("summary");
    QTest::newRow("mass tag") << Tab::Mass << "Applied tags to 0 files.";
    QTest::newRow("tags from names") << Tab::FromNames << "Applied tags to 0 files.";
    QTest::newRow("names from tags") << Tab::Rename << "Renamed 0 files.";
}

void BatchFormsTest::emptyList()
{
    QFETCH(Tab, tab);
    QFETCH(QString, summary);
    FormsFixture f;
    TMainForm& form = f.main();
    f.chooseFolder(f.work());
    QCOMPARE(form.ListCount(), 0);
    if (tab == Tab::FromNames)
        form.SetTagsByFileBtnClick(); // its button waits for a listing with files
    else
        start(form, tab);
    // The blank line before the summary comes even when no file line stands above it, so this
    // report has two blanks in a row and five lines in all.
    QCOMPARE(report(form), kHeader + (QStringList{QString(), summary}));
    QVERIFY(form.OutPutBox->isVisibleTo(form.LogoPanel));
    QVERIFY(form.OutPutBox->isEnabled());
    QCOMPARE(form.ProgressBar1->value(), 0);
    QVERIFY(f.boxes.empty());
}

void BatchFormsTest::fiveFiles_data()
{
    QTest::addColumn<Tab>("tab");
    QTest::addColumn<QString>("line");   // the ending of each file's line
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("status"); // panel 1 afterwards
    QTest::newRow("mass tag") << Tab::Mass << "  ==>  TAG APPLIED." << "Applied tags to 5 files." << "Files Processed : 5";
    QTest::newRow("tags from names") << Tab::FromNames << "  ==>  TAG Fields APPLIED." << "Applied tags to 5 files."
                                     << "Files Processed : 5";
    // The reload after the renames writes the listing's own status.
    QTest::newRow("names from tags") << Tab::Rename << "  ==>  X - %1.mp3" << "Renamed 5 files." << "File Size : ";
}

void BatchFormsTest::fiveFiles()
{
    QFETCH(Tab, tab);
    QFETCH(QString, line);
    QFETCH(QString, summary);
    QFETCH(QString, status);
    FormsFixture f;
    TMainForm& form = f.main();
    makeFiveFiles(f);

    // Each run shows its own animation only, the whole run long.
    QList<bool> seen;
    const Run run = runOf(form, tab);
    const auto look = [&](const std::string&, std::string_view) {
        // isVisibleTo tells whether a box would show if its tab page did, so boxes on pages that
        // are not in front can be checked too.
        seen = {form.AVIGroupBox->isVisibleTo(form.TabSheet2), form.AVIGroupBox2->isVisibleTo(form.TabSheet3),
                form.AVIGroupBox3->isVisibleTo(form.TabSheet4), form.Animate1->active(), form.Animate2->active(),
                form.Animate3->active()};
        // A default outcome lets the run go on to the next file.
        return batch::Outcome{};
    };
    // A trial run whose job touches no file and only looks at the form from inside the run.
    form.RunBatch(run.box, run.animation, batch::Job{look, false, {}, false});
    const QList<bool> own = {tab == Tab::Mass, tab == Tab::FromNames, tab == Tab::Rename};
    // Three boxes and then three animations, in the same tab order: for tags from names the list
    // is false, true, false, false, true, false.
    QCOMPARE(seen, own + own);

    start(form, tab);
    QStringList expected = kHeader;
    for (const char name : std::string("abcde")) {
        const QString upper = QString(QChar(name)).toUpper();
        // Only the rename row contains %1, so the other two endings pass through unchanged. For
        // a.mp3 it becomes "a.mp3  ==>  X - A.mp3", from artist X and title A.
        expected.append(QStringLiteral("%1.mp3").arg(QChar(name)) + QString(line).replace(QStringLiteral("%1"), upper));
    }
    expected << QString() << summary;
    // Compared as a whole, so nothing of the trial run above may be left in the report.
    QCOMPARE(report(form), expected);
    // After a run the bar is back at 0, but its maximum still tells how many files there were.
    QCOMPARE(form.ProgressBar1->value(), 0);
    QCOMPARE(form.ProgressBar1->maximum(), 5);
    QCOMPARE(form.StatusPanel(1), status);
    QVERIFY(!run.box->isVisibleTo(run.box->parentWidget()));
    QVERIFY(!run.animation->active());
    QVERIFY(f.boxes.empty());
}

void BatchFormsTest::stopAtThirdFile_data()
{
    QTest::addColumn<Tab>("tab");
    QTest::addColumn<QStringList>("ending"); // after the lines of a.mp3 and b.mp3
    QTest::newRow("mass tag: summary of the two before") << Tab::Mass
                                                         << QStringList{QString(), "Applied tags to 2 files."};
    QTest::newRow("tags from names: no summary") << Tab::FromNames << QStringList{};
    QTest::newRow("names from tags: no summary, no reload") << Tab::Rename << QStringList{};
}

void BatchFormsTest::stopAtThirdFile()
{
    QFETCH(Tab, tab);
    QFETCH(QStringList, ending);
    FormsFixture f;
    TMainForm& form = f.main();
    makeFiveFiles(f);
    // Removed after the listing was made, so the run still comes to c.mp3 and fails to open it,
    // with two files done before it and two left after it.
    std::filesystem::remove(f.path("c.mp3"));
    const std::string fourth = readBytes(f.path("d.mp3"));

    const Run run = runOf(form, tab);
    bool boxShownDuringRun = false;
    // Takes the place of the fixture's own handler, so it has to fill f.boxes itself for the
    // checks below. It also looks at the form at the moment of the error, when box and animation
    // must still be showing.
    platform::setErrorBoxHandler([&](const QString& caption, const QString& text) {
        f.boxes.push_back({caption, text});
        boxShownDuringRun = run.box->isVisibleTo(run.box->parentWidget()) && run.animation->active();
    });
    start(form, tab);

    // The file that failed gets no line of its own: 3 header lines, 2 file lines and the ending,
    // so 7 for the mass tag run and 5 for the others.
    QCOMPARE(report(form).size(), kHeader.size() + 2 + ending.size());
    QCOMPARE(report(form).mid(kHeader.size() + 2), ending);
    QCOMPARE(f.boxes.size(), std::size_t(1));
    QCOMPARE(f.boxes[0].caption, QStringLiteral("Korvex v1.1 - IO Error.... DOH !!"));
    QVERIFY(f.boxes[0].text.startsWith(QStringLiteral("Could not open %1 for write access.")
                                           .arg(QString::fromStdString(f.path("c.mp3")))));
    QVERIFY(boxShownDuringRun);
    // The failed file counts as processed, though the mass tag summary speaks of 2 files.
    QCOMPARE(form.StatusPanel(1), QStringLiteral("Files Processed : 3"));
    QCOMPARE(form.ProgressBar1->value(), 0);
    QVERIFY(!run.box->isVisibleTo(run.box->parentWidget()));
    QVERIFY(!run.animation->active());
    QCOMPARE(readBytes(f.path("d.mp3")), fourth);
    QVERIFY(std::filesystem::exists(f.path("d.mp3")));
    if (tab == Tab::Rename) {
        // The listing keeps the old caption although a.mp3 already has its new name on disk.
        QCOMPARE(form.ListCaption(0), QStringLiteral("a.mp3")); // not reloaded
        QVERIFY(std::filesystem::exists(f.path("X - A.mp3")));
    }
}

void BatchFormsTest::massApplyButtonFollowsTheRows()
{
    FormsFixture f;
    TMainForm& form = f.main();
    QVERIFY(!form.MassApplyTagBtn->isEnabled());
    QVERIFY(!form.MassTitleEdit->isEnabled());

    QTest::mouseClick(form.MassTitleCheckBox, Qt::LeftButton);
    QTest::mouseClick(form.MassGenreCheckBox, Qt::LeftButton);
    QVERIFY(form.MassTitleEdit->isEnabled() && form.MassGenreComboBox->isEnabled());
    QCOMPARE(form.MassTitleEdit->palette().color(QPalette::Base), QColor(Qt::black));
    QVERIFY(form.MassApplyTagBtn->isEnabled());
    // The genre row is still ticked, so the apply button has to stay enabled until that one is
    // unticked as well.
    QTest::mouseClick(form.MassTitleCheckBox, Qt::LeftButton);
    QVERIFY(!form.MassTitleEdit->isEnabled());
    QCOMPARE(form.MassTitleEdit->palette().color(QPalette::Base), QColor(192, 192, 192));
    QVERIFY(form.MassApplyTagBtn->isEnabled());
    QTest::mouseClick(form.MassGenreCheckBox, Qt::LeftButton);
    QVERIFY(!form.MassApplyTagBtn->isEnabled());

    // A label applies its row's rule to the box as it stands; it ticks nothing.
    QTest::mouseClick(form.Label14, Qt::LeftButton);
    QVERIFY(!form.MassYearCheckBox->isChecked());
    QVERIFY(!form.MassYearEdit->isEnabled());
    // setChecked does not emit clicked, so the box is ticked here without a user's click; the
    // label's click must then enable the row.
    form.MassYearCheckBox->setChecked(true);
    QTest::mouseClick(form.Label14, Qt::LeftButton);
    QVERIFY(form.MassYearEdit->isEnabled());
    QVERIFY(form.MassApplyTagBtn->isEnabled());

    QCOMPARE(form.MassGenreComboBox->count(), 146);
    // The limits are the widths of the year and title fields in an ID3v1 tag.
    QCOMPARE(form.MassYearEdit->maxLength(), 4);
    QCOMPARE(form.MassTitleEdit->maxLength(), 30);
}

void BatchFormsTest::massTagWritesTickedFieldsOnly()
{
    FormsFixture f;
    TMainForm& form = f.main();
    const RecordBuilder old = RecordBuilder().title("Old").artist("Who").album("Alb").year("1990").genre(3);
    writeBytes(f.path("tagged.mp3"), kAudio + old.bytes());
    writeBytes(f.path("bare.mp3"), kAudio);
    f.chooseFolder(f.work());

    form.MassTitleEdit->setText(QStringLiteral("Nová"));
    QTest::mouseClick(form.MassTitleCheckBox, Qt::LeftButton);
    // This name, with its trailing blank, must end up as genre byte 51 in both files.
    form.MassGenreComboBox->setCurrentText(QStringLiteral("Techno-Industrial "));
    QTest::mouseClick(form.MassGenreCheckBox, Qt::LeftButton);
    // Text in an unticked row does get into the built tag, but must not reach a file. Ticking
    // decides which fields are written, not which are built.
    form.MassAlbumEdit->setText(QStringLiteral("not ticked"));
    // The first 127 bytes, that is all but the genre: 3 + 30 + 30 + 30 + 4 + 30. The accented
    // letter is one byte here, so "Nová" needs 26 blanks.
    QCOMPARE(form.BuildMassTag().substr(0, 127),
             "TAGNov\xE1" + std::string(26, ' ') + std::string(30, ' ') + "not ticked" + std::string(20 + 4 + 30, ' '));
    QTest::mouseClick(form.MassApplyTagBtn, Qt::LeftButton);

    QCOMPARE(readBytes(f.path("tagged.mp3")), kAudio + RecordBuilder(old).title("Nov\xE1", ' ').genre(51).bytes());
    // A file without a tag gets blanks in the unticked fields, not the album text typed above.
    // Byte 126 lies inside the comment field, so it is set after comment() has filled that with
    // blanks.
    QCOMPARE(readBytes(f.path("bare.mp3")),
             kAudio + RecordBuilder().title("Nov\xE1", ' ').artist("", ' ').album("", ' ').year("", ' ').comment("", ' ')
                          .byte(126, 0).genre(51).bytes());
}

void BatchFormsTest::tagsFromNamesReadsTheTabSettings()
{
    FormsFixture f;
    TMainForm& form = f.main();
    writeBytes(f.path("My_Band+Big_Hit.mp3"), kAudio);
    f.chooseFolder(f.work());
    form.DelimiterEdit->setText(QStringLiteral("+"));
    QTest::mouseClick(form.ConvertUnderScoresCheckBox, Qt::LeftButton);
    start(form, Tab::FromNames);
    // Cuts off the audio, so the offsets below count from the start of the tag.
    const std::string tail = readBytes(f.path("My_Band+Big_Hit.mp3")).substr(kAudio.size());
    QCOMPARE(tail.substr(3, 60), "Big Hit" + std::string(23, ' ') + "My Band" + std::string(23, ' '));
    // Plain char may be signed, and 0xFF would then compare as -1.
    QCOMPARE(static_cast<unsigned char>(tail[127]), 255);
}

void BatchFormsTest::renameRunCountsAndReloads()
{
    FormsFixture f;
    TMainForm& form = f.main();
    // Tag text is Windows-1250 and file names are Unicode: 0x8E must come out as Ž and 0xE1 as á.
    writeBytes(f.path("a.mp3"), kAudio + RecordBuilder().title("R\xE1no").artist("\x8E").bytes());
    writeBytes(f.path("b.mp3"), kAudio);
    writeBytes(f.path("c.mp3"), kAudio + RecordBuilder().title("Hit").artist("Pop Star").bytes());
    f.chooseFolder(f.work());
    form.DelimiterEdit2->setText(QStringLiteral("~"));
    // Blanks become underscores throughout the new name, those around the delimiter included: "Pop
    // Star" and "Hit" give "Pop_Star_~_Hit.mp3".
    QTest::mouseClick(form.ConvertUnderScoresCheckBox2, Qt::LeftButton);
    start(form, Tab::Rename);

    QCOMPARE(report(form).mid(kHeader.size()),
             (QStringList{QStringLiteral("a.mp3  ==>  Ž_~_Ráno.mp3"),
                          QStringLiteral("b.mp3  ==>  *** NO TAG FOUND *** !"),
                          QStringLiteral("c.mp3  ==>  Pop_Star_~_Hit.mp3"), QString(),
                          QStringLiteral("Renamed 2 files.")}));
    // The file without a tag is reported and not counted, but stays in the folder, so the reloaded
    // listing still has 3 entries. Their order is not checked.
    QCOMPARE(form.ListCount(), 3);
    QStringList listed;
    for (int i = 0; i < form.ListCount(); ++i)
        listed.append(form.ListCaption(i));
    QVERIFY(listed.contains(QStringLiteral("Pop_Star_~_Hit.mp3")));
    QVERIFY(listed.contains(QStringLiteral("b.mp3")));
    QVERIFY(listed.contains(QStringLiteral("Ž_~_Ráno.mp3")));
}

void BatchFormsTest::reportKeepsNewestLineInView()
{
    FormsFixture f;
    TMainForm& form = f.main();
    // Names run from 00.mp3 to 39.mp3, padded to two digits.
    for (int i = 0; i < 40; ++i)
        writeBytes(f.path(QStringLiteral("%1.mp3").arg(i, 2, 10, QLatin1Char('0')).toStdString()), kAudio);
    f.chooseFolder(f.work());
    form.show();
    // The window must really be on screen, because the checks below measure laid-out widgets.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    start(form, Tab::Mass);
    QCOMPARE(form.OutPutBox->count(), 3 + 40 + 2);
    QCOMPARE(form.OutPutBox->geometry(), form.LogoPanel->contentsRect());
    // Gives pending layout and scrolling a chance to happen before the last line's place is
    // measured.
    QCoreApplication::processEvents();
    const QRect last = form.OutPutBox->visualItemRect(form.OutPutBox->item(form.OutPutBox->count() - 1));
    QVERIFY(form.OutPutBox->viewport()->rect().contains(last));
}

void BatchFormsTest::tabOneShowsNoFieldsAfterARun()
{
    FormsFixture f;
    TMainForm& form = f.main();
    makeFiveFiles(f);
    for (const Tab tab : {Tab::Mass, Tab::FromNames}) {
        // Sets the opposite of what is expected before each run, so the checks cannot pass on what
        // the run before left behind.
        form.NoMp3SelectedGroupBox->setVisible(false);
        form.TagEditGroupBox->setVisible(true);
        start(form, tab);
        QVERIFY(form.NoMp3SelectedGroupBox->isVisibleTo(form.TabSheet1));
        QVERIFY(!form.TagEditGroupBox->isVisibleTo(form.TabSheet1));
        QVERIFY(!form.NoTagGroupBox->isVisibleTo(form.TabSheet1));
    }
}

void BatchFormsTest::closeWaitsForTheRun()
{
    FormsFixture f;
    TMainForm& form = f.main();
    makeFiveFiles(f);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    int files = 0;
    bool openAfterClose = false;
    // `files` counts the files already seen: at 1 the job is on the second file and asks the form
    // to close, at 2 it is on the third and notes whether the form is still there.
    const auto closeOnSecond = [&](const std::string&, std::string_view) {
        if (files == 1)
            form.close();
        if (files == 2)
            openAfterClose = form.isVisible();
        ++files;
        return batch::Outcome{};
    };
    form.RunBatch(form.AVIGroupBox, form.Animate1, batch::Job{closeOnSecond, true, "Applied tags to ", false});
    // The request to close must not cut the run short: all five files are still worked through.
    QCOMPARE(files, 5);
    QVERIFY(openAfterClose);
    QVERIFY(!form.BatchRunning());
    // The close may need the event loop to go through, so this polls for a while instead of
    // looking once.
    QTRY_VERIFY(!form.isVisible());
}

ONDREL_QTEST_MAIN(BatchFormsTest)
#include "batchforms_test.moc"
