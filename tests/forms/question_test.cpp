/*
 * Checks the question shown before a run that would destroy values in the files: when it comes,
 * what its three buttons and the keys do, and how it is switched off for good. The helpers write
 * small tagged files, choose their folder and start a run from a tab; the fixture presses the
 * button named in lossAnswer and collects the texts in questions. The tests then compare the
 * folder with a snapshot and read the report. A snapshot has to be taken after the files are
 * written and before the run.
 */
#include "FolderSnapshot.h"
#include "FormsFixture.h"
#include "RecordBuilder.h"

#include "platform/Preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

namespace {

const std::string kAudio = std::string(1500, '\x77');

// The tag record follows the audio bytes at the end of the file. The genre is set in every file
// made here, which gives the "no genre over genres" row something to lose.
std::string tagged(std::string_view title, std::string_view artist)
{
    return kAudio + RecordBuilder().title(title).artist(artist).genre(17).bytes();
}

// Searches the whole tree below the folder. The folder has to exist, since the iterator throws
// when it cannot open it.
bool journalKept(const std::string& state)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(state)) {
        if (entry.path().extension() == ".journal")
            return true;
    }
    return false;
}

// "01 Track.mp3" to "04 Track.mp3", each with a good artist, which tab 3
// would empty: the names have no delimiter.
void makeTracks(FormsFixture& f)
{
    for (int i = 1; i <= 4; ++i)
        writeBytes(f.path("0" + std::to_string(i) + " Track.mp3"), tagged("Song", "Good Artist"));
    // Chosen after the files are written, so a listing taken at this moment already holds all
    // four.
    f.chooseFolder(f.work());
}

void enterTab(FormsFixture& f, const char* page)
{
    f.find<QTabWidget>("PageControl1").setCurrentWidget(&f.find(page));
}

void runTab3(FormsFixture& f)
{
    enterTab(f, "TabSheet3");
    f.click("SetTagsByFileBtn");
}

} // namespace

class QuestionTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest pairs a slot with the one of the same name ending in _data and runs it once for each
    // row given there.
    void asksExactlyWhenAPlanLosesAValue_data();
    void asksExactlyWhenAPlanLosesAValue();
    void threeAnswers_data();
    void threeAnswers();
    void keysKeepTheFiles_data();
    void keysKeepTheFiles();
    void neverAskIsRemembered();
};

// One row: the files, the page and how its run is set up, and the question
// expected (empty: none).
void QuestionTest::asksExactlyWhenAPlanLosesAValue_data()
{
    // The setup text is taken apart by the test: its first word picks the files, its ending picks
    // the page and the input. A first word it does not know writes no files, and an unknown ending
    // runs tab 2 with an artist.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("question");
    const QString tracks = QStringLiteral("Beh by zničil hodnoty v 4 súboroch:\n\n    4 súbory: vyplnené pole ostane "
                                          "prázdne\n\nČo sa stratí pri ktorom súbore, ukáže náhľad.");
    QTest::newRow("tab 3 on 01 Track.mp3") << "tracks, tab 3" << tracks;
    // The names supply both values: "Good - Song.mp3" turns Other into Good and Old into Song.
    // Replacing one filled value by another is no loss, so no question comes.
    QTest::newRow("tab 3, artist and title in the names") << "named, tab 3" << "";
    QTest::newRow("tab 2, an artist over artists") << "named, tab 2 artist" << "";
    QTest::newRow("tab 2, an empty artist over artists")
        << "named, tab 2 empty artist"
        << "Beh by zničil hodnoty v 2 súboroch:\n\n    2 súbory: vyplnené pole ostane prázdne\n\nČo sa stratí "
           "pri ktorom súbore, ukáže náhľad.";
    // The same input as in the row before, but these files have no artist to lose.
    QTest::newRow("tab 2, an empty artist, no tags") << "bare, tab 2 empty artist" << "";
    QTest::newRow("tab 2, no genre over genres")
        << "named, tab 2 empty genre"
        << "Beh by zničil hodnoty v 2 súboroch:\n\n    2 súbory: vyplnené pole ostane prázdne\n\nČo sa stratí "
           "pri ktorom súbore, ukáže náhľad.";
    QTest::newRow("tab 4, a tag with an empty title")
        << "untitled, tab 4"
        << "Beh by zničil hodnoty v 1 súbore:\n\n    1 súbor: nové meno súboru bude mať prázdny názov\n\nČo sa "
           "stratí pri ktorom súbore, ukáže náhľad.";
    QTest::newRow("tab 4, whole tags") << "named, tab 4" << "";
}

void QuestionTest::asksExactlyWhenAPlanLosesAValue()
{
    QFETCH(QString, setup);
    QFETCH(QString, question);
    FormsFixture f;
    if (setup.startsWith(QLatin1String("tracks"))) {
        makeTracks(f);
    } else if (setup.startsWith(QLatin1String("named"))) {
        writeBytes(f.path("Good - Song.mp3"), tagged("Old", "Other"));
        writeBytes(f.path("Nova - Sky.mp3"), tagged("Sky", "Nova"));
        f.chooseFolder(f.work());
    } else if (setup.startsWith(QLatin1String("bare"))) {
        writeBytes(f.path("a.mp3"), kAudio);
        f.chooseFolder(f.work());
    } else if (setup.startsWith(QLatin1String("untitled"))) {
        writeBytes(f.path("a.mp3"), tagged("", "Nova"));
        f.chooseFolder(f.work());
    }
    if (setup.endsWith(QLatin1String("tab 3"))) {
        runTab3(f);
    } else if (setup.endsWith(QLatin1String("tab 4"))) {
        enterTab(f, "TabSheet4");
        // Button3 starts the run of tab 4, as SetTagsByFileBtn does on tab 3.
        f.click("Button3");
    } else if (setup.endsWith(QLatin1String("empty genre"))) {
        enterTab(f, "TabSheet2");
        f.click("MassGenreCheckBox");
        f.find<QComboBox>("MassGenreComboBox").setEditText(QString());
        f.click("MassApplyTagBtn");
    } else {
        enterTab(f, "TabSheet2");
        f.click("MassArtistCheckBox");
        // "tab 2 artist" does not end in "empty artist", so X is typed; "tab 2 empty artist"
        // leaves the ticked field blank, and that is what empties the artists.
        FormsFixture::typeInto(f.find<QLineEdit>("MassArtistEdit"),
                               setup.endsWith(QLatin1String("empty artist")) ? QString() : QStringLiteral("X"));
        f.click("MassApplyTagBtn");
    }
    // Compares the whole list, so a second question in the same run would fail here as well.
    QCOMPARE(f.questions, question.isEmpty() ? QStringList() : QStringList{question});
    // Asked or not, the run went on: its summary ends the report.
    QVERIFY(!f.report().isEmpty());
    // A preview also ends in a summary, but one that starts with "Would". This test sets no
    // lossAnswer and relies on the fixture's own choice to go on.
    QVERIFY(!f.report().last().startsWith(QLatin1String("Would")));
    QVERIFY(f.boxes.empty());
}

void QuestionTest::threeAnswers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("lastLine"); // the report's; empty when none is shown
    QTest::newRow("go on") << "LossGoOnBtn" << true << "Applied tags to 4 files.";
    QTest::newRow("preview") << "LossPreviewBtn" << false << "Would change 4 files.";
    QTest::newRow("stop") << "LossStopBtn" << false << "";
}

void QuestionTest::threeAnswers()
{
    QFETCH(QString, button);
    QFETCH(bool, written);
    QFETCH(QString, lastLine);
    FormsFixture f;
    // Held in a local so that the pointer handed to lossAnswer stays valid through the run; one
    // into a temporary would dangle.
    const QByteArray name = button.toLatin1();
    f.lossAnswer = name.constData();
    makeTracks(f);
    const FolderContents before = folderContents(f.work());
    runTab3(f);
    QCOMPARE(f.questions.size(), 1);
    // One flag stands for both results: going on changes the files and leaves a journal, while
    // preview and stop do neither.
    QCOMPARE(folderContents(f.work()) != before, written);
    QCOMPARE(journalKept(qEnvironmentVariable("XDG_STATE_HOME").toStdString()), written);
    // Stopping leaves the report empty, and last() must not be called on an empty list.
    QCOMPARE(f.report().isEmpty() ? QString() : f.report().last(), lastLine);
    if (button == QLatin1String("LossPreviewBtn")) {
        // The preview says what the run would have lost, file by file.
        QVERIFY(f.report().contains(
            QStringLiteral("01 Track.mp3  ==>  title: \"Song\" -> \"01 Track\"")));
        // The line above has to match a whole report line. This mark is just a part of one, so the
        // lines are joined and searched as text; it stands for the artist that a name without a
        // delimiter cannot supply.
        QVERIFY(f.report().join(QLatin1Char('\n')).contains(QLatin1String("[! becomes empty]")));
    }
    QVERIFY(f.boxes.empty());
}

// The keys a person presses to get rid of a box keep the files as they are.
void QuestionTest::keysKeepTheFiles_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Space on the focused button") << int(Qt::Key_Space);
}

void QuestionTest::keysKeepTheFiles()
{
    QFETCH(int, key);
    FormsFixture f;
    // With no button named, the fixture leaves the box open for the key to answer.
    f.lossAnswer = nullptr;
    makeTracks(f);
    const FolderContents before = folderContents(f.work());
    QString focused;
    // The click that starts the run does not return while the box is open, so the second function
    // has to act from within that wait.
    FormsFixture::whileModal([&] { runTab3(f); },
                             [&] {
                                 QWidget* box = QApplication::activeModalWidget();
                                 QVERIFY(box && box->objectName() == QLatin1String("LossQuestion"));
                                 focused = box->focusWidget() ? box->focusWidget()->objectName() : QString();
                                 // The key goes to the widget that has the focus, as it would from
                                 // a keyboard.
                                 QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key(key));
                                 // A box the key did not close is closed here, or the test would hang.
                                 if (QApplication::activeModalWidget() == box)
                                     static_cast<QDialog*>(box)->done(QDialog::Accepted);
                             });
    // The focus starts on the stop button, which is why Return and Space keep the files too.
    QCOMPARE(focused, QStringLiteral("LossStopBtn"));
    QCOMPARE(f.questions.size(), 1);
    QVERIFY(folderContents(f.work()) == before);
    QVERIFY(f.report().isEmpty());
}

void QuestionTest::neverAskIsRemembered()
{
    FormsFixture f;
    // Stored beforehand, so the end of the test can show that saving the choice left it alone.
    f.setLastDir(QString::fromStdString(f.work()));
    makeTracks(f);

    // Ticked, but the run stopped: the choice is not taken, the next run asks.
    f.neverAskAgain = true;
    f.lossAnswer = "LossStopBtn";
    runTab3(f);
    QVERIFY(platform::askBeforeLosses());
    f.neverAskAgain = false;
    f.lossAnswer = "LossPreviewBtn";
    // A preview writes nothing, so the run after it meets the same losses without new files. The
    // count goes 1 for stop, 2 for preview and 3 for going on.
    runTab3(f);
    QCOMPARE(f.questions.size(), 2);

    // Ticked with the run going on: no question from then on, in this
    // window or the next.
    f.neverAskAgain = true;
    f.lossAnswer = "LossGoOnBtn";
    runTab3(f);
    QCOMPARE(f.questions.size(), 3);
    QVERIFY(!platform::askBeforeLosses());
    f.neverAskAgain = false;
    // The first pass uses the same window; the second builds new forms, which have to learn the
    // choice from what was stored.
    for (const bool again : {false, true}) {
        if (again)
            f.createForms();
        // Puts the artists back that the last run emptied. Without them the run would have nothing
        // to lose, and a missing question would prove nothing. It follows createForms() because
        // the folder has to be chosen in the new window.
        makeTracks(f);
        const FolderContents before = folderContents(f.work());
        runTab3(f);
        QCOMPARE(f.questions.size(), 3);
        QCOMPARE(f.report().last(), QStringLiteral("Applied tags to 4 files."));
        QVERIFY(folderContents(f.work()) != before);
    }
    // Its own settings file: LastDir is where it was.
    QCOMPARE(f.lastDir().toString(), QString::fromStdString(f.work()));
    QVERIFY(f.boxes.empty());
}

ONDREL_QTEST_MAIN(QuestionTest)
#include "question_test.moc"
