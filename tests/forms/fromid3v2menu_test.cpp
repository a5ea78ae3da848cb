/*
 * Exercises the File menu's ID3v1 fill through the main window that the fixture builds. One test
 * reads the menu itself: item order, shortcut letters, texts, and items disabled while nothing is
 * listed. The other lists a folder and triggers preview, run and undo in that order on the same
 * two files. Snapshots of the folder's bytes taken between the steps show which of them changed a
 * file, and the report's lines show what each said.
 */
#include "FolderSnapshot.h"
#include "FormsFixture.h"
#include "Id3v2Files.h"
#include "QtTestMain.h"
#include "RecordBuilder.h"
#include "v2/Id3v2.h"

#include <QAction>
#include <QMenu>

namespace {

// One repeated byte, so neither "ID3" nor "TAG" can turn up inside the audio.
const std::string kAudio = std::string(1500, '\x33');

// The files alone, which are what the runs here may change.
FolderContents contents(const FormsFixture& f) { return folderContents(f.work(), Entries::FilesOnly); }

// Three lines open the report, so index 3 is the first line a run writes itself; the undo check
// below counts on that.
const QStringList kHeader = {QStringLiteral("Status Report :"), QStringLiteral("----------------------"), QString()};

} // namespace

// The File menu's fill of the ID3v1 tags from the ID3v2 tags: its preview,
// its run over the listed folder, and the menu's undo of it.
class FromId3v2MenuTest : public QObject {
    Q_OBJECT
private slots:
    void itemsHaveTheirPlaceAndKeys();
    void previewRunAndUndo();
};

void FromId3v2MenuTest::itemsHaveTheirPlaceAndKeys()
{
    FormsFixture f;
    QMenu& menu = f.find<QMenu>("FileMenu");
    QStringList names;
    QList<QChar> keys;
    for (QAction* action : menu.actions()) {
        names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
        // Text without an ampersand gives -1 and adds no key. Lowering makes "&D" and "&d" count
        // as the same key.
        const qsizetype amp = action->text().indexOf(QLatin1Char('&'));
        if (amp >= 0)
            keys << action->text().at(amp + 1).toLower();
    }
    QCOMPARE(names, (QStringList{"FileUndoMenu", "FileRedoMenu", "-", "FileFromId3v2Menu", "FileFromId3v2PreviewMenu",
                                 "-", "FileExitMenu"}));
    // Every item of the menu is reached by a key of its own.
    for (const QChar key : keys)
        QCOMPARE(keys.count(key), 1);
    QCOMPARE(f.action("FileFromId3v2Menu").text(), QStringLiteral("&Doplniť ID3v1 z ID3v2"));
    QCOMPARE(f.action("FileFromId3v2PreviewMenu").text(), QStringLiteral("&Náhľad doplnenia ID3v1 z ID3v2"));
    // Nothing is listed yet: there is nothing to fill.
    QVERIFY(!f.action("FileFromId3v2Menu").isEnabled());
    QVERIFY(!f.action("FileFromId3v2PreviewMenu").isEnabled());
}

void FromId3v2MenuTest::previewRunAndUndo()
{
    if (!v2::readsValues())
        QSKIP("this build reads no ID3v2 values");
    FormsFixture f;
    // The two files are opposites: a.mp3 has only an ID3v2 tag in front, b.mp3 only an ID3v1
    // record at its end.
    writeBytes(f.path("a.mp3"), id3v24({{"TIT2", "Kaskad\u00E9r"}, {"TPE1", "El\u00E1n"}}) + kAudio);
    writeBytes(f.path("b.mp3"), kAudio + RecordBuilder().title("Own").bytes());
    f.chooseFolder(f.work());
    QVERIFY(f.action("FileFromId3v2Menu").isEnabled());
    const FolderContents before = contents(f);

    f.action("FileFromId3v2PreviewMenu").trigger();
    const QStringList previewed = {QStringLiteral("a.mp3  ==>  new tag"),
                                   QStringLiteral("       title: \"\" -> \"Kaskadér\""),
                                   QStringLiteral("       artist: \"\" -> \"Elán\""),
                                   QStringLiteral("b.mp3  ==>  NO ID3v2 TAG, left alone."), QString(),
                                   QStringLiteral("Would fill 1 files.")};
    QCOMPARE(f.report(), kHeader + previewed);
    QVERIFY(contents(f) == before);

    f.action("FileFromId3v2Menu").trigger();
    const QStringList filled = {QStringLiteral("a.mp3  ==>  TAG FILLED FROM ID3v2."),
                                QStringLiteral("b.mp3  ==>  NO ID3v2 TAG, left alone."), QString(),
                                QStringLiteral("Filled tags from ID3v2 in 1 files.")};
    QCOMPARE(f.report(), kHeader + filled);
    QCOMPARE(f.boxes.size(), 0u);
    const FolderContents after = contents(f);
    QVERIFY(after.at("a.mp3") != before.at("a.mp3"));
    QVERIFY(after.at("b.mp3") == before.at("b.mp3"));
    // Only the file's end is compared, where ID3v1 keeps its 128 bytes. Each accented letter must
    // be one byte there, E9 for é and E1 for á.
    QVERIFY(after.at("a.mp3").ends_with(RecordBuilder()
                                            .title("Kaskad\xE9r", ' ')
                                            .artist("El\xE1n", ' ')
                                            .album("", ' ')
                                            .year("", ' ')
                                            .comment("", ' ')
                                            .genre(255)
                                            .bytes()));

    f.action("FileUndoMenu").trigger();
    QVERIFY(f.report()[3].startsWith(QStringLiteral("Undoing : ID3v1 from ID3v2, ")));
    // Equality with the first snapshot means that the new record is gone again, not merely
    // blanked.
    QVERIFY(contents(f) == before);
}

ONDREL_QTEST_MAIN(FromId3v2MenuTest)
#include "fromid3v2menu_test.moc"
