/*
 * Runs the mass tag, tags-from-names and names-from-tags pages through their own widgets and
 * checks what a run leaves behind. A test writes small files into the fixture's folder, has the
 * folder listed, sets the page up and presses its start button. It then compares the report list,
 * the status panel, the progress bar, the error boxes or the bytes on disk with what it expects.
 * The files have to exist before the folder is chosen, because a run works from the listing; two
 * tests delete a file after that to make a run fail midway. The enum Tab selects the page, and the
 * helpers turn it into widget names, so one test body can serve several pages.
 */
#include "FormsFixture.h"
#include "RecordBuilder.h"

#include "forms/ReportBox.h"
#include "platform/Animate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>

#include <filesystem>

namespace {

// Filler that stands in front of the tag record. Expected files are built as kAudio plus a record,
// so a run that changed, cut or moved the audio bytes would fail the comparison.
const std::string kAudio = std::string(1500, '\x77');

// The three lines that open a report, the last one blank. Tests skip them with mid(kHeader.size())
// or count them in: a run over 40 files gives 3 + 40 + 2 = 45 lines, the last two being a blank
// and the summary.
const QStringList kHeader = {QStringLiteral("Status Report :"), QStringLiteral("----------------------"), QString()};

enum class Tab { Mass, FromNames, Rename };

// The names of a page's start button and of the animation over its
// warning box.
struct Run {
    // The three pointers refer to string literals, so a Run can be returned by value and its names
    // stay valid.
    const char* button;
    const char* box;
    const char* animation;
};

Run runOf(Tab tab)
{
    // There is no default case, so a compiler that checks enum switches can warn when a page is
    // added to Tab without names here.
    switch (tab) {
    case Tab::Mass: return {"MassApplyTagBtn", "AVIGroupBox", "Animate1"};
    case Tab::FromNames: return {"SetTagsByFileBtn", "AVIGroupBox2", "Animate2"};
    case Tab::Rename: return {"Button3", "AVIGroupBox3", "Animate3"};
    }
    // Reached only with a value outside the enumerators; the names are then null.
    return {};
}

// Starts a run with its button; the mass tag run gets its artist row
// ticked and filled first, so that its button is enabled.
void start(FormsFixture& f, Tab tab, const QString& artist = QStringLiteral("Nova"))
{
    if (tab == Tab::Mass) {
        // A click toggles the box, so a row that is already ticked must be left alone or this
        // would untick it.
        if (!f.find<QCheckBox>("MassArtistCheckBox").isChecked())
            f.click("MassArtistCheckBox");
        FormsFixture::typeInto(f.find<QLineEdit>("MassArtistEdit"), artist);
    }
    // A failed QVERIFY returns from this helper, not from the test that called it. The failure is
    // recorded, the button is not pressed, and the caller goes on to its own checks.
    QVERIFY(f.find(runOf(tab).button).isEnabled());
    f.click(runOf(tab).button);
}

// Asks for visibility relative to the parent, because several tests never show the main window and
// isVisible() would then be false whatever the page did. The result is true only when the box is
// not hidden and its animation is running.
bool animationShown(const FormsFixture& f, Tab tab)
{
    const QWidget& box = f.find(runOf(tab).box);
    return box.isVisibleTo(box.parentWidget()) && f.find<platform::Animate>(runOf(tab).animation).active();
}

// Five tagged files a.mp3 to e.mp3, titled A to E by artist X.
void makeFiveFiles(FormsFixture& f)
{
    // The std::string matters: looping over the bare literal would also visit its terminating zero
    // and make a sixth file.
    for (const char name : std::string("abcde")) {
        const std::string title(1, static_cast<char>(std::toupper(name)));
        writeBytes(f.path(std::string(1, name) + ".mp3"), kAudio + RecordBuilder().title(title).artist("X").bytes());
    }
    // The listing comes last, so that it finds the five files just written.
    f.chooseFolder(f.work());
}

} // namespace

// Lets QTest::addColumn and QFETCH carry a Tab in a data table. It has to stand outside the
// unnamed namespace and before the first use as a column type.
Q_DECLARE_METATYPE(Tab)

// The three batch pages: their settings, their runs and what the window
// shows of a run.
class BatchPagesTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs the slots by name: emptyList_data fills a table, then emptyList runs once for
    // each row of it. A _data slot without its partner, or with a misspelt name, would not feed
    // the test.
    void emptyList_data();
    void emptyList();
    void fiveFiles_data();
    void fiveFiles();
    void stopAtThirdFile_data();
    void stopAtThirdFile();
    void massApplyButtonFollowsTheRows();
    void massTagWritesTickedFieldsOnly();
    void massTagWritesEveryRowInItsPlace();
    void tagsFromNamesReadsTheTabSettings();
    void renameRunCountsAndReloads();
    void renameRunListsAsAFreshListing();
    void renameRunSaysWhyAFileWasNotRenamed();
    void reportKeepsNewestLineInView();
    void tabOneShowsNoFieldsAfterARun();
    void closeWaitsForTheRun();
};

// The columns have to be added before the rows, and each row streams its values in column order.
void BatchPagesTest::emptyList_data()
{
    QTest::addColumn<Tab>("tab");
    QTest::addColumn<QString>("summary");
    QTest::newRow("mass tag") << Tab::Mass << "Applied tags to 0 files.";
    QTest::newRow("tags from names") << Tab::FromNames << "Applied tags to 0 files.";
    QTest::newRow("names from tags") << Tab::Rename << "Renamed 0 files.";
}

// A run over an empty list is still a full run: the report has the header, a blank line and a
// summary counting 0, five lines in total, and no error box appears.
void BatchPagesTest::emptyList()
{
    QFETCH(Tab, tab);
    QFETCH(QString, summary);
    FormsFixture f;
    // The start button of tags from names waits for a listing with files.
    const std::string other = f.makeFolder("other");
    writeBytes(other + "/a.mp3", kAudio);
    // Listing a folder with a file first and the empty one second leaves the start button usable
    // with no rows in the list.
    f.chooseFolder(other);
    const std::string empty = f.makeFolder("empty");
    f.chooseFolder(empty);
    QCOMPARE(f.rows(), 0);
    start(f, tab);
    QCOMPARE(f.report(), kHeader + (QStringList{QString(), summary}));
    QVERIFY(f.find("OutPutBox").isVisibleTo(&f.find("LogoPanel")));
    QVERIFY(f.find("OutPutBox").isEnabled());
    QCOMPARE(f.find<QProgressBar>("ProgressBar1").value(), 0);
    QVERIFY(f.boxes.empty());
}

// The %1 in the rename row stands for the capital letter of the file's title; the two tagging rows
// have no placeholder, so their endings are used as they are.
void BatchPagesTest::fiveFiles_data()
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

// Checks a run without errors from start to end, one report line per file in listing order.
void BatchPagesTest::fiveFiles()
{
    QFETCH(Tab, tab);
    QFETCH(QString, line);
    QFETCH(QString, summary);
    QFETCH(QString, status);
    FormsFixture f;
    makeFiveFiles(f);

    start(f, tab);
    QStringList expected = kHeader;
    for (const char name : std::string("abcde")) {
        const QString upper = QString(QChar(name)).toUpper();
        // Replacing works on a copy, since replace() changes the string in place and the next file
        // needs the placeholder again. For c the rename row gives "c.mp3  ==>  X - C.mp3".
        expected.append(QStringLiteral("%1.mp3").arg(QChar(name)) + QString(line).replace(QStringLiteral("%1"), upper));
    }
    expected << QString() << summary;
    QCOMPARE(f.report(), expected);
    // After the run the bar is back at 0 but keeps the number of files as its maximum.
    QCOMPARE(f.find<QProgressBar>("ProgressBar1").value(), 0);
    QCOMPARE(f.find<QProgressBar>("ProgressBar1").maximum(), 5);
    QCOMPARE(f.status(1), status);
    QVERIFY(!animationShown(f, tab));
    // Checked separately because animationShown is already false when the animation has stopped,
    // even if the warning box were still on the page.
    QVERIFY(!f.find(runOf(tab).box).isVisibleTo(f.find(runOf(tab).box).parentWidget()));
    QVERIFY(f.boxes.empty());
}

// The ending is what follows the two finished lines. Mass tagging still adds a blank line and a
// summary of 2 files; the other two pages stop without adding anything.
void BatchPagesTest::stopAtThirdFile_data()
{
    QTest::addColumn<Tab>("tab");
    QTest::addColumn<QStringList>("ending"); // after the lines of a.mp3 and b.mp3
    QTest::newRow("mass tag: summary of the two before") << Tab::Mass
                                                         << QStringList{QString(), "Applied tags to 2 files."};
    QTest::newRow("tags from names: no summary") << Tab::FromNames << QStringList{};
    QTest::newRow("names from tags: no summary, no reload") << Tab::Rename << QStringList{};
}

// An unopenable file ends the run: the files before it keep their changes, and those after it are
// not touched.
void BatchPagesTest::stopAtThirdFile()
{
    QFETCH(Tab, tab);
    QFETCH(QStringList, ending);
    FormsFixture f;
    makeFiveFiles(f);
    // Removed after the listing, so the run still has c.mp3 in its list and fails when it tries to
    // open it.
    std::filesystem::remove(f.path("c.mp3"));
    // Kept to prove afterwards that the run did not go on to the fourth file.
    const std::string fourth = readBytes(f.path("d.mp3"));

    // The error box comes while the run lasts: its own animation shows, and
    // only its own.
    QList<bool> shownDuringRun;
    // This handler takes over from the one set before, so it has to record the box itself for the
    // checks on f.boxes below.
    platform::setErrorBoxHandler([&](const QString& caption, const QString& text) {
        f.boxes.push_back({caption, text});
        // The order mass, names, rename is the one the comparison after the run relies on.
        shownDuringRun = {animationShown(f, Tab::Mass), animationShown(f, Tab::FromNames),
                          animationShown(f, Tab::Rename)};
    });
    start(f, tab);

    // For mass tagging this is 3 + 2 + 2 = 7 lines, for the other pages 3 + 2 = 5. The failing
    // file gets no line of its own.
    QCOMPARE(f.report().size(), kHeader.size() + 2 + ending.size());
    QCOMPARE(f.report().mid(kHeader.size() + 2), ending);
    QCOMPARE(f.boxes.size(), std::size_t(1));
    QCOMPARE(f.boxes[0].caption, QStringLiteral("Korvex v1.1 - IO Error.... DOH !!"));
    QVERIFY(f.boxes[0].text.startsWith(QStringLiteral("Could not open %1 for write access.")
                                           .arg(QString::fromStdString(f.path("c.mp3")))));
    QCOMPARE(shownDuringRun, (QList<bool>{tab == Tab::Mass, tab == Tab::FromNames, tab == Tab::Rename}));
    // The panel counts the file that failed as well, so it says 3 where the mass tag summary says
    // 2.
    QCOMPARE(f.status(1), QStringLiteral("Files Processed : 3"));
    QCOMPARE(f.find<QProgressBar>("ProgressBar1").value(), 0);
    QVERIFY(!animationShown(f, tab));
    QCOMPARE(readBytes(f.path("d.mp3")), fourth);
    QVERIFY(std::filesystem::exists(f.path("d.mp3")));
    // The first rename has happened on disk, yet the list still shows the old name because the
    // stopped run does not reload it.
    if (tab == Tab::Rename) {
        QCOMPARE(f.listed().front(), QStringLiteral("a.mp3")); // not reloaded
        QVERIFY(std::filesystem::exists(f.path("X - A.mp3")));
    }
}

// The apply button stays enabled as long as one row is ticked: title and genre on, title off
// leaves it enabled, genre off disables it. A row's tick also enables its input and changes the
// background of its edit.
void BatchPagesTest::massApplyButtonFollowsTheRows()
{
    FormsFixture f;
    const QPushButton& apply = f.find<QPushButton>("MassApplyTagBtn");
    const QLineEdit& title = f.find<QLineEdit>("MassTitleEdit");
    QVERIFY(!apply.isEnabled());
    QVERIFY(!title.isEnabled());

    f.click("MassTitleCheckBox");
    f.click("MassGenreCheckBox");
    QVERIFY(title.isEnabled() && f.find("MassGenreComboBox").isEnabled());
    QCOMPARE(title.palette().color(QPalette::Base), QColor(Qt::black));
    QVERIFY(apply.isEnabled());
    f.click("MassTitleCheckBox");
    QVERIFY(!title.isEnabled());
    QCOMPARE(title.palette().color(QPalette::Base), QColor(192, 192, 192));
    QVERIFY(apply.isEnabled());
    f.click("MassGenreCheckBox");
    QVERIFY(!apply.isEnabled());

    // A label applies its row's rule to the box as it stands; it ticks nothing.
    QCheckBox& year = f.find<QCheckBox>("MassYearCheckBox");
    f.click("Label14");
    QVERIFY(!year.isChecked());
    QVERIFY(!f.find("MassYearEdit").isEnabled());
    // setChecked ticks the box without a mouse click, so clicked() is not emitted; the label click
    // that follows then finds a ticked box and enables the edit.
    year.setChecked(true);
    f.click("Label14");
    QVERIFY(f.find("MassYearEdit").isEnabled());
    QVERIFY(apply.isEnabled());

    QCOMPARE(f.find<QComboBox>("MassGenreComboBox").count(), 146);
    // The limits match the tag's fixed fields, 4 bytes for the year and 30 for the title.
    QCOMPARE(f.find<QLineEdit>("MassYearEdit").maxLength(), 4);
    QCOMPARE(title.maxLength(), 30);
}

// Uses one file with a tag and one without, because unticked fields mean different things for
// them: the first keeps its old values, the second gets a whole new record.
void BatchPagesTest::massTagWritesTickedFieldsOnly()
{
    FormsFixture f;
    const RecordBuilder old = RecordBuilder().title("Old").artist("Who").album("Alb").year("1990").genre(3);
    writeBytes(f.path("tagged.mp3"), kAudio + old.bytes());
    writeBytes(f.path("bare.mp3"), kAudio);
    f.chooseFolder(f.work());

    f.click("MassTitleCheckBox");
    FormsFixture::typeInto(f.find<QLineEdit>("MassTitleEdit"), QStringLiteral("Nová"));
    f.click("MassGenreCheckBox");
    QComboBox& genre = f.find<QComboBox>("MassGenreComboBox");
    // findText matches the whole text, so the blank at the end of the item's name is needed;
    // without it the result would be -1.
    FormsFixture::chooseItem(genre, genre.findText(QStringLiteral("Techno-Industrial ")));
    // A row unticked again keeps its text, which is not written.
    f.click("MassAlbumCheckBox");
    FormsFixture::typeInto(f.find<QLineEdit>("MassAlbumEdit"), QStringLiteral("not ticked"));
    f.click("MassAlbumCheckBox");
    QCOMPARE(f.find<QLineEdit>("MassAlbumEdit").text(), QStringLiteral("not ticked"));
    f.click("MassApplyTagBtn");

    // Artist, album and year stay byte for byte as they were. The new title is 4 single-byte
    // characters, with á as 0xE1, padded with blanks to 30.
    QCOMPARE(readBytes(f.path("tagged.mp3")), kAudio + RecordBuilder(old).title("Nov\xE1", ' ').genre(51).bytes());
    // The new record has blanks in the fields that were not ticked, but the byte just before the
    // genre is zero.
    QCOMPARE(readBytes(f.path("bare.mp3")),
             kAudio + RecordBuilder().title("Nov\xE1", ' ').artist("", ' ').album("", ' ').year("", ' ').comment("", ' ')
                          .byte(126, 0).genre(51).bytes());
}

// The texts differ from row to row, so two edits wired to each other's field would show up in the
// bytes.
void BatchPagesTest::massTagWritesEveryRowInItsPlace()
{
    FormsFixture f;
    writeBytes(f.path("a.mp3"), kAudio + RecordBuilder().title("Old").genre(3).bytes());
    f.chooseFolder(f.work());
    const std::pair<const char*, const char*> rows[] = {
        {"MassTitleCheckBox", "MassTitleEdit"},     {"MassArtistCheckBox", "MassArtistEdit"},
        {"MassAlbumCheckBox", "MassAlbumEdit"},     {"MassCommentCheckBox", "MassCommentEdit"},
        {"MassYearCheckBox", "MassYearEdit"},
    };
    const QString texts[] = {QStringLiteral("Názov"), QStringLiteral("Autor"), QStringLiteral("Album"),
                             QStringLiteral("Komentár"), QStringLiteral("2002")};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        f.click(rows[i].first);
        FormsFixture::typeInto(f.find<QLineEdit>(rows[i].second), texts[i]);
    }
    f.click("MassGenreCheckBox");
    QComboBox& genre = f.find<QComboBox>("MassGenreComboBox");
    FormsFixture::chooseItem(genre, genre.findText(QStringLiteral("Trash Metal")));
    f.click("MassApplyTagBtn");

    // The old title and genre 3 are both replaced. The year needs no padding, since "2002" fills
    // its 4 bytes.
    QCOMPARE(readBytes(f.path("a.mp3")), kAudio + RecordBuilder()
                                                      .title("N\xE1zov", ' ')
                                                      .artist("Autor", ' ')
                                                      .album("Album", ' ')
                                                      .comment("Koment\xE1r", ' ')
                                                      .year("2002")
                                                      .genre(144)
                                                      .bytes());
}

// With "+" as the delimiter and underscores converted, My_Band+Big_Hit gives the artist "My Band"
// and the title "Big Hit".
void BatchPagesTest::tagsFromNamesReadsTheTabSettings()
{
    FormsFixture f;
    writeBytes(f.path("My_Band+Big_Hit.mp3"), kAudio);
    f.chooseFolder(f.work());
    FormsFixture::typeInto(f.find<QLineEdit>("DelimiterEdit"), QStringLiteral("+"));
    f.click("ConvertUnderScoresCheckBox");
    start(f, Tab::FromNames);
    const std::string tail = readBytes(f.path("My_Band+Big_Hit.mp3")).substr(kAudio.size());
    // Skips the record's first 3 bytes and reads title and artist together: each is 7 characters
    // and 23 blanks, 30 bytes apiece.
    QCOMPARE(tail.substr(3, 60), "Big Hit" + std::string(23, ' ') + "My Band" + std::string(23, ' '));
    // The cast is needed because plain char may be signed, and the byte 255 would then compare as
    // -1.
    QCOMPARE(static_cast<unsigned char>(tail[127]), 255);
}

// A file without a tag gets a report line but is not counted, so three files give "Renamed 2
// files." The reload afterwards lists the new names together with the one that stayed.
void BatchPagesTest::renameRunCountsAndReloads()
{
    FormsFixture f;
    // The artist byte 0x8E has to come out as Ž, as in the Windows code pages; read as Latin-1 it
    // would be a control character.
    writeBytes(f.path("a.mp3"), kAudio + RecordBuilder().title("R\xE1no").artist("\x8E").bytes());
    writeBytes(f.path("b.mp3"), kAudio);
    writeBytes(f.path("c.mp3"), kAudio + RecordBuilder().title("Hit").artist("Pop Star").bytes());
    f.chooseFolder(f.work());
    FormsFixture::typeInto(f.find<QLineEdit>("DelimiterEdit2"), QStringLiteral("~"));
    f.click("ConvertUnderScoresCheckBox2");
    start(f, Tab::Rename);

    QCOMPARE(f.report().mid(kHeader.size()),
             (QStringList{QStringLiteral("a.mp3  ==>  Ž_~_Ráno.mp3"),
                          QStringLiteral("b.mp3  ==>  *** NO TAG FOUND *** !"),
                          QStringLiteral("c.mp3  ==>  Pop_Star_~_Hit.mp3"), QString(),
                          QStringLiteral("Renamed 2 files.")}));
    const QStringList listed = f.listed();
    QCOMPARE(listed.size(), 3);
    QVERIFY(listed.contains(QStringLiteral("Pop_Star_~_Hit.mp3")));
    QVERIFY(listed.contains(QStringLiteral("b.mp3")));
    QVERIFY(listed.contains(QStringLiteral("Ž_~_Ráno.mp3")));
}

// The report line of a file that was not renamed keeps its form; why it
// was not is in the line's tip.
void BatchPagesTest::renameRunSaysWhyAFileWasNotRenamed()
{
    FormsFixture f;
    // The slash in this artist cannot be part of a file name. The next two files share a title and
    // artist, so b.mp3 takes the name and c.mp3 finds it in use; d.mp3 shows that the run goes on
    // after both failures.
    writeBytes(f.path("a.mp3"), kAudio + RecordBuilder().title("Back in Black").artist("AC/DC").bytes());
    writeBytes(f.path("b.mp3"), kAudio + RecordBuilder().title("Hit").artist("Pop").bytes());
    writeBytes(f.path("c.mp3"), kAudio + RecordBuilder().title("Hit").artist("Pop").bytes());
    writeBytes(f.path("d.mp3"), kAudio + RecordBuilder().title("Fine").artist("Pop").bytes());
    f.chooseFolder(f.work());
    start(f, Tab::Rename);

    QCOMPARE(f.report().last(), QStringLiteral("Renamed 2 files."));
    const QListWidget& report = f.find<QListWidget>("OutPutBox");
    // A QMap keeps its keys sorted, so keys() can be compared with a fixed list. The key is the
    // line's text up to the first blank, which is the old file name.
    QMap<QString, QString> reasons;
    for (int i = 0; i < report.count(); ++i) {
        const QString reason = report.item(i)->data(reportbox::kReasonRole).toString();
        if (!reason.isEmpty())
            reasons.insert(report.item(i)->text().section(QLatin1Char(' '), 0, 0), reason);
    }
    QCOMPARE(reasons.keys(), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("c.mp3")}));
    QVERIFY2(reasons[QStringLiteral("a.mp3")].contains(QStringLiteral("cannot be a file name")),
             qPrintable(reasons[QStringLiteral("a.mp3")]));
    QVERIFY2(reasons[QStringLiteral("c.mp3")].contains(QStringLiteral("Another file already has the name \"Pop - Hit.mp3\"")),
             qPrintable(reasons[QStringLiteral("c.mp3")]));
    // The tip shows the reason alone, or the cut line above it.
    QCOMPARE(reportbox::tipText(QStringLiteral("line"), QStringLiteral("why"), false), QStringLiteral("why"));
    QCOMPARE(reportbox::tipText(QStringLiteral("line"), QStringLiteral("why"), true), QStringLiteral("line\nwhy"));
    QCOMPARE(reportbox::tipText(QStringLiteral("line"), QString(), true), QStringLiteral("line"));
}

void BatchPagesTest::renameRunListsAsAFreshListing()
{
    // The names the run keeps are not collated again after it: the new
    // ones must still land among them where a listing of the folder puts
    // them, in any case, with hyphens and with accents.
    FormsFixture f;
    for (const char* kept : {"b.mp3", "D.mp3", "f-g.mp3", "fg.mp3", "Ã©tÃ©.mp3", "Z.mp3", "untouched.mp3"})
        writeBytes(f.path(kept), kAudio);
    // Pairs of file name and artist; with the title T, the artist "c" turns 1.mp3 into "c -
    // T.mp3".
    const std::vector<std::pair<std::string, std::string>> tagged = {
        {"1.mp3", "c"}, {"2.mp3", "E"}, {"3.mp3", "f"}, {"4.mp3", "a"}, {"5.mp3", "é"}, {"6.mp3", "zz"}};
    for (const auto& [name, artist] : tagged)
        writeBytes(f.path(name), kAudio + RecordBuilder().title("T").artist(artist).bytes());
    f.chooseFolder(f.work());
    start(f, Tab::Rename);
    QCOMPARE(f.report().last(), QStringLiteral("Renamed 6 files."));
    QVERIFY(f.boxes.empty());

    // Taken before the refresh button rebuilds the list. The comparison of the two is sensitive to
    // order, so a new name in the wrong place fails even when the same 13 names, 7 kept and 6
    // renamed, are there.
    const QStringList afterRun = f.listed();
    QCOMPARE(afterRun.size(), 13);
    QVERIFY(afterRun.contains(QStringLiteral("a - T.mp3")));
    f.click("RefreshDirectoryBtn");
    QCOMPARE(afterRun, f.listed());
}

// Checks that a long report has scrolled to its last line, which takes a window that is really
// shown and laid out.
void BatchPagesTest::reportKeepsNewestLineInView()
{
    FormsFixture f;
    for (int i = 0; i < 40; ++i)
        writeBytes(f.path(QStringLiteral("%1.mp3").arg(i, 2, 10, QLatin1Char('0')).toStdString()), kAudio);
    f.chooseFolder(f.work());
    QMainWindow& window = f.main();
    window.show();
    // Without a shown window the report's geometry and scroll position would not be dependable.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    start(f, Tab::Mass);
    QListWidget& report = f.find<QListWidget>("OutPutBox");
    QCOMPARE(report.count(), 3 + 40 + 2);
    QCOMPARE(report.geometry(), f.find("LogoPanel").contentsRect());
    // Lets layout and scrolling that are still queued take effect before the item's position is
    // read.
    QCoreApplication::processEvents();
    // visualItemRect is in viewport coordinates, so lying inside viewport()->rect() means that the
    // whole line can be seen.
    const QRect last = report.visualItemRect(report.item(report.count() - 1));
    QVERIFY(report.viewport()->rect().contains(last));
}

// A tagging run rewrites the files behind tab one, so the fields of the row clicked before must
// give way to the box for no selection.
void BatchPagesTest::tabOneShowsNoFieldsAfterARun()
{
    FormsFixture f;
    makeFiveFiles(f);
    const QWidget& page = f.find("TabSheet1");
    for (const Tab tab : {Tab::Mass, Tab::FromNames}) {
        f.clickRow(0);
        // Makes sure the fields were showing before the run; otherwise the checks after it could
        // pass without the run having changed anything.
        QVERIFY(f.find("TagEditGroupBox").isVisibleTo(&page));
        start(f, tab);
        QVERIFY(f.find("NoMp3SelectedGroupBox").isVisibleTo(&page));
        QVERIFY(!f.find("TagEditGroupBox").isVisibleTo(&page));
        QVERIFY(!f.find("NoTagGroupBox").isVisibleTo(&page));
    }
}

// Closing during a run is put off, not lost. The close comes from inside the error box handler,
// where the run is still on the call stack, and the last check processes events while it waits for
// the window to go.
void BatchPagesTest::closeWaitsForTheRun()
{
    FormsFixture f;
    makeFiveFiles(f);
    // With d.mp3 gone the error comes after three finished files, which is why the summary below
    // counts 3 and e.mp3 has no line.
    std::filesystem::remove(f.path("d.mp3"));
    QMainWindow& window = f.main();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The window is closed while the run lasts, when it reports the file it
    // cannot open: it stays open, and the run goes on to its summary.
    bool openAfterClose = false;
    platform::setErrorBoxHandler([&](const QString& caption, const QString& text) {
        f.boxes.push_back({caption, text});
        window.close();
        // Read straight after close() and while the run is still going, so it tells whether the
        // window resisted the close.
        openAfterClose = window.isVisible();
    });
    start(f, Tab::Mass);
    QVERIFY(openAfterClose);
    QCOMPARE(f.boxes.size(), std::size_t(1));
    QCOMPARE(f.report().mid(kHeader.size()),
             (QStringList{QStringLiteral("a.mp3  ==>  TAG APPLIED."), QStringLiteral("b.mp3  ==>  TAG APPLIED."),
                          QStringLiteral("c.mp3  ==>  TAG APPLIED."), QString(),
                          QStringLiteral("Applied tags to 3 files.")}));
    // The close follows once the run is over.
    QTRY_VERIFY(!window.isVisible());
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the class.
ONDREL_QTEST_MAIN(BatchPagesTest)
#include "batchpages_test.moc"
