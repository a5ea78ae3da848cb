/*
 * Runs the previews, the batch runs, the editor's write and the menu's undo and redo on a small
 * real folder, and compares its files before and after. A preview must report what a run would do
 * and leave both the files and the undo history alone. A run or an editor write depends on a
 * journal, and where none can be kept it must change nothing and say so in one box. The last tests
 * bring that about through environment variables, which they have to put back.
 */
#include "FolderSnapshot.h"
#include "FormsFixture.h"
#include "QtTestMain.h"
#include "RecordBuilder.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

const std::string kAudio = std::string(1500, '\x33');

// The files alone, which are what the runs here may change.
FolderContents contents(const FormsFixture& f) { return folderContents(f.work(), Entries::FilesOnly); }

// These lines open a report, so kHeader plus the expected lines is the whole of it, and the text
// of its own starts at index 3.
const QStringList kHeader = {QStringLiteral("Status Report :"), QStringLiteral("----------------------"), QString()};

// Names real collections are full of, tagged by an earlier tagger.
void makeCollection(const FormsFixture& f)
{
    // Each name meets a different case: a leading number and no delimiter, a hyphen inside the
    // artist, and a file with no tag. The slash in the artist cannot be part of a file name. The
    // expected reports list the files in name order.
    const RecordBuilder tagged = RecordBuilder().title("Back in Black").artist("AC/DC").album("Back in Black").genre(17);
    writeBytes(f.path("01 Track.mp3"), kAudio + tagged.bytes());
    writeBytes(f.path("AC-DC - Back in Black.mp3"), kAudio + tagged.bytes());
    writeBytes(f.path("Nova - Sky.mp3"), kAudio);
    f.chooseFolder(f.work());
}

} // namespace

// The preview buttons and the undo and redo of the menu.
class UndoPreviewTest : public QObject {
    Q_OBJECT
private slots:
    void previewWritesNothing_data();
    void previewWritesNothing();
    void previewFollowsTheStartButton();
    void undoAndRedoOfARun();
    void undoOfARenameRunListsTheOldNames();
    void undoOfAnEditorWrite();
    void runWithoutAJournalWritesNothingAndSaysWhy();
    void noStateFolderNoChange_data();
    void noStateFolderNoChange();
};

void UndoPreviewTest::previewWritesNothing_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("lines");
    // The first change stands on the line with the name, and further lines are indented by seven
    // spaces. A file without a tag has "new tag" there, so its first change moves to the next
    // line.
    QTest::newRow("mass tag") << 1 << "MassPreviewBtn"
                              << QStringList{
                                     QStringLiteral("01 Track.mp3  ==>  artist: \"AC/DC\" -> \"Nova\""),
                                     QStringLiteral("AC-DC - Back in Black.mp3  ==>  artist: \"AC/DC\" -> \"Nova\""),
                                     QStringLiteral("Nova - Sky.mp3  ==>  new tag"),
                                     QStringLiteral("       artist: \"\" -> \"Nova\""),
                                     QString(),
                                     QStringLiteral("Would change 3 files.")};
    // The name is split at its first hyphen: "AC-DC - Back in Black" gives the artist "AC" and the
    // title "DC - Back in Black". The blanks around the hyphen are dropped, as "Nova" and "Sky"
    // show. A name without one is all title, and the artist the tag had is emptied.
    QTest::newRow("tags from names")
        << 2 << "TagsByFilePreviewBtn"
        << QStringList{QStringLiteral("01 Track.mp3  ==>  title: \"Back in Black\" -> \"01 Track\""),
                       QStringLiteral("       artist: \"AC/DC\" -> \"\"  [! becomes empty]"),
                       QStringLiteral("       the name has no delimiter: all of it is the title  [! no delimiter]"),
                       QStringLiteral("AC-DC - Back in Black.mp3  ==>  title: \"Back in Black\" -> \"DC - Back in Black\""),
                       QStringLiteral("       artist: \"AC/DC\" -> \"AC\""),
                       QStringLiteral("Nova - Sky.mp3  ==>  new tag"),
                       QStringLiteral("       title: \"\" -> \"Sky\""),
                       QStringLiteral("       artist: \"\" -> \"Nova\""),
                       QString(),
                       QStringLiteral("Would change 3 files.")};
    // The slash rules out the new name of both tagged files, and the third has no tag to take a
    // name from, which makes 0 files.
    QTest::newRow("names from tags")
        << 3 << "RenamePreviewBtn"
        << QStringList{QStringLiteral("01 Track.mp3  ==>  AC/DC - Back in Black.mp3  [! cannot be a name: this file is not "
                                      "renamed]  [! the number in front of the name is dropped]"),
                       QStringLiteral("AC-DC - Back in Black.mp3  ==>  AC/DC - Back in Black.mp3  [! cannot be a name: "
                                      "this file is not renamed]"),
                       QStringLiteral("Nova - Sky.mp3  ==>  *** NO TAG FOUND *** !"), QString(),
                       QStringLiteral("Would rename 0 files.")};
}

void UndoPreviewTest::previewWritesNothing()
{
    QFETCH(int, tab);
    QFETCH(QString, button);
    QFETCH(QStringList, lines);
    FormsFixture f;
    makeCollection(f);
    const FolderContents before = contents(f);
    f.find<QTabWidget>("PageControl1").setCurrentIndex(tab);
    // The mass tag preview stays disabled until a field is ticked; the other rows need no input.
    if (tab == 1) {
        f.click("MassArtistCheckBox");
        FormsFixture::typeInto(f.find<QLineEdit>("MassArtistEdit"), QStringLiteral("Nova"));
    }
    // The array from toLatin1() lives until the end of this statement, which covers the call. A
    // pointer to it kept in a variable would dangle.
    f.click(button.toLatin1().constData());
    QCOMPARE(f.report(), kHeader + lines);
    QVERIFY(contents(f) == before);
    // Nothing was changed, so there is nothing to take back.
    f.action("FileUndoMenu").trigger();
    QCOMPARE(f.report().last(), QStringLiteral("Nothing to undo in this folder."));
}

void UndoPreviewTest::previewFollowsTheStartButton()
{
    FormsFixture f;
    // No folder is chosen yet, so there is nothing to preview.
    QVERIFY(!f.find("MassPreviewBtn").isEnabled());
    QVERIFY(!f.find("TagsByFilePreviewBtn").isEnabled());
    makeCollection(f);
    QVERIFY(f.find("TagsByFilePreviewBtn").isEnabled());
    f.find<QTabWidget>("PageControl1").setCurrentIndex(1);
    // Listed files are enough for the tags from names, but a mass tag also needs a ticked field,
    // and the button has to follow the box both ways.
    f.click("MassTitleCheckBox");
    QVERIFY(f.find("MassPreviewBtn").isEnabled());
    f.click("MassTitleCheckBox");
    QVERIFY(!f.find("MassPreviewBtn").isEnabled());
}

void UndoPreviewTest::undoAndRedoOfARun()
{
    FormsFixture f;
    makeCollection(f);
    const FolderContents before = contents(f);
    f.find<QTabWidget>("PageControl1").setCurrentIndex(2);
    f.click("SetTagsByFileBtn");
    const FolderContents after = contents(f);
    // Without this check a run that did nothing would make the undo below seem to work.
    QVERIFY(after != before);

    f.action("FileUndoMenu").trigger();
    // Nova - Sky.mp3 had no tag before the run, so the undo must take the added one off again and
    // leave the 1500 bytes of audio.
    QVERIFY(contents(f) == before);
    const QStringList report = f.report();
    QCOMPARE(report.mid(0, 3), kHeader);
    // Only the start of this line is checked, and the line at index 4 not at all.
    QVERIFY(report[3].startsWith(QStringLiteral("Undoing : Tags from file names, ")));
    // The undo goes backwards through the run: the file changed last is restored first.
    QCOMPARE(report.mid(5), (QStringList{QStringLiteral("Nova - Sky.mp3  ==>  TAG RESTORED."),
                                         QStringLiteral("AC-DC - Back in Black.mp3  ==>  TAG RESTORED."),
                                         QStringLiteral("01 Track.mp3  ==>  TAG RESTORED."), QString(),
                                         QStringLiteral("Restored 3 files.")}));

    f.action("FileRedoMenu").trigger();
    // The redo must give the same bytes as the run, not just the same field values.
    QVERIFY(contents(f) == after);
    QCOMPARE(f.report().last(), QStringLiteral("Redone 3 files."));
}

void UndoPreviewTest::undoOfARenameRunListsTheOldNames()
{
    FormsFixture f;
    writeBytes(f.path("01.mp3"), kAudio + RecordBuilder().title("Sky").artist("Nova").bytes());
    writeBytes(f.path("02.mp3"), kAudio + RecordBuilder().title("Sea").artist("Nova").bytes());
    f.chooseFolder(f.work());
    f.find<QTabWidget>("PageControl1").setCurrentIndex(3);
    f.click("Button3");
    // The new names sort the other way round, since 01.mp3 becomes Nova - Sky.mp3 and 02.mp3
    // becomes Nova - Sea.mp3. The list must be up to date after the run, and again after the undo,
    // without a click on refresh.
    QCOMPARE(f.listed(), (QStringList{QStringLiteral("Nova - Sea.mp3"), QStringLiteral("Nova - Sky.mp3")}));
    // The shortcut leaves Ctrl+Z to the text fields.
    QCOMPARE(f.action("FileUndoMenu").shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z));
    f.action("FileUndoMenu").trigger();
    QCOMPARE(f.listed(), (QStringList{QStringLiteral("01.mp3"), QStringLiteral("02.mp3")}));
    QCOMPARE(f.status(0), QStringLiteral("MP3's listed : 2"));
}

void UndoPreviewTest::undoOfAnEditorWrite()
{
    FormsFixture f;
    const std::string original = kAudio + RecordBuilder().title("Sky").artist("Nova").bytes();
    writeBytes(f.path("a.mp3"), original);
    f.chooseFolder(f.work());
    f.clickRow(0);
    FormsFixture::typeInto(f.find<QLineEdit>("TitleEdit"), QStringLiteral("Sea"));
    f.click("WriteTagBtn");
    QVERIFY(readBytes(f.path("a.mp3")) != original);
    // A single write from the editor is taken back by the same menu entry as a run.
    f.action("FileUndoMenu").trigger();
    QCOMPARE(readBytes(f.path("a.mp3")), original);
    QCOMPARE(f.report().last(), QStringLiteral("Restored 1 files."));
    // The editor shows no fields that may no longer be the file's.
    QVERIFY(!f.find("TagEditGroupBox").isVisibleTo(&f.find("TabSheet1")));
}

void UndoPreviewTest::runWithoutAJournalWritesNothingAndSaysWhy()
{
    FormsFixture f;
    makeCollection(f);
    // A state folder that cannot be made: a file stands where it would go.
    writeBytes(f.path("state-file"), "");
    // Taken after state-file is written, so that the extra file is in both snapshots and does not
    // count as a change.
    const FolderContents before = contents(f);
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    // The path names a plain file, so no folder can be made at it or below it.
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(f.path("state-file")));
    f.find<QTabWidget>("PageControl1").setCurrentIndex(2);
    f.click("SetTagsByFileBtn");
    // Put back before the checks, because a QVERIFY or QCOMPARE that fails returns from the
    // function at once and would skip this.
    qputenv("XDG_STATE_HOME", saved);
    QVERIFY(contents(f) == before);
    // One box for the whole run, not one for each of its three files.
    QCOMPARE(f.boxes.size(), 1u);
    QVERIFY(f.boxes[0].text.startsWith(QStringLiteral("The changes could not be recorded for undo")));
}

void UndoPreviewTest::noStateFolderNoChange_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<bool>("editor");
    // An empty value: the variable is not set.
    QTest::newRow("unset, a run") << QByteArray() << QByteArray() << false;
    QTest::newRow("unset, the editor") << QByteArray() << QByteArray() << true;
    // A relative path counts as no path at all, so these rows expect the same text as the unset
    // ones. Both variables have to be unusable in every row, since an absolute path in either
    // would do.
    QTest::newRow("relative, a run") << QByteArrayLiteral("state") << QByteArrayLiteral("home") << false;
    QTest::newRow("relative, the editor") << QByteArrayLiteral("state") << QByteArrayLiteral("home") << true;
}

// Without a state folder no journal can be kept: the run, or the editor's
// write, changes nothing, and the box names the reason.
void UndoPreviewTest::noStateFolderNoChange()
{
    QFETCH(QByteArray, state);
    QFETCH(QByteArray, home);
    QFETCH(bool, editor);
    FormsFixture f;
    makeCollection(f);
    const FolderContents before = contents(f);
    const QByteArray savedHome = qgetenv("HOME");
    // qgetenv() gives an empty value both for an unset variable and for an empty one. The flag
    // tells them apart, so that an unset HOME is removed again and not left set to nothing.
    const bool hadHome = qEnvironmentVariableIsSet("HOME");
    // Changed after the files are listed and before the click, so the test also needs the
    // variables to be looked up when the write begins.
    state.isEmpty() ? qunsetenv("XDG_STATE_HOME") : qputenv("XDG_STATE_HOME", state);
    home.isEmpty() ? qunsetenv("HOME") : qputenv("HOME", home);
    if (editor) {
        // Row 0 is 01 Track.mp3, which has a tag, so the editor has its fields on show to type
        // into.
        f.clickRow(0);
        FormsFixture::typeInto(f.find<QLineEdit>("TitleEdit"), QStringLiteral("Sea"));
        f.click("WriteTagBtn");
    } else {
        f.find<QTabWidget>("PageControl1").setCurrentIndex(2);
        f.click("SetTagsByFileBtn");
    }
    // Restored ahead of the checks, since a failing one would return early and leave HOME changed
    // for the rest of the process.
    hadHome ? qputenv("HOME", savedHome) : qunsetenv("HOME");
    QVERIFY(contents(f) == before);
    QCOMPARE(f.boxes.size(), 1u);
    QCOMPARE(f.boxes[0].text,
             QStringLiteral("The changes could not be recorded for undo, so no file was changed. There is no folder to "
                            "keep the journal of the changes in: neither XDG_STATE_HOME nor HOME is set to an absolute "
                            "path."));
}

ONDREL_QTEST_MAIN(UndoPreviewTest)
#include "undopreview_test.moc"
