#include "FormsFixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

#include <filesystem>

namespace {

void makeFiles(const std::string& folder, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        writeBytes(folder + "/" + name, "x");
}

bool shows(const FormsFixture& f, const char* box)
{
    return !f.find<QGroupBox>(box).isHidden();
}

} // namespace

// The listing of the selected folder into the list of tab 1.
class ListingTest : public QObject {
    Q_OBJECT
private slots:
    void filterCaseAndCount();
    void orderInTheList();
    void refreshTwiceGivesTheSameList();
    void resetsTabOneAndStatus();
    void setTagsByFileBtnStaysEnabled();
    void folderThatCannotBeListed();
    void rootFolder();
    void nameBytesAreKept();
    void rowsTakeTheWholeWidth_data();
    void rowsTakeTheWholeWidth();
    void editedCaptionTakesItsPlaceInOrder();
    void runsEndListsForEveryPageOnce();
};

void ListingTest::filterCaseAndCount()
{
    FormsFixture f;
    makeFiles(f.work(), {"a.MP3", "b.mp3", "c.Mp3", "notes.txt", "d.mp3.bak", "SONG.MP3"});
    f.makeFolder("e.mp3");
    f.click("RefreshDirectoryBtn");

    QCOMPARE(f.listed(), QStringList({"a.MP3", "b.mp3", "c.Mp3", "e.mp3", "SONG.MP3"}));
    QCOMPARE(f.status(0), QStringLiteral("MP3's listed : 5"));
    QCOMPARE(f.status(1), QStringLiteral("File Size : "));
    QVERIFY(f.selectedRows().isEmpty());
    QVERIFY(f.row(0).flags() & Qt::ItemIsEditable);
    QVERIFY(f.boxes.empty());
}

void ListingTest::orderInTheList()
{
    FormsFixture f;
    makeFiles(f.work(), {"C.mp3", "b.mp3", "a-c.mp3", "ab.mp3", "B.mp3"});
    f.click("RefreshDirectoryBtn");
    QCOMPARE(f.listed(), QStringList({"ab.mp3", "a-c.mp3", "b.mp3", "B.mp3", "C.mp3"}));
}

void ListingTest::refreshTwiceGivesTheSameList()
{
    FormsFixture f;
    makeFiles(f.work(), {"one.mp3", "two.mp3"});
    f.click("RefreshDirectoryBtn");
    const QStringList first = f.listed();
    f.click("RefreshDirectoryBtn");
    QCOMPARE(f.listed(), first);
    QCOMPARE(f.rows(), 2);
}

void ListingTest::resetsTabOneAndStatus()
{
    FormsFixture f;
    writeBytes(f.path("tagged.mp3"), std::string(200, 'x') + "TAG" + std::string(125, ' '));
    writeBytes(f.path("untagged.mp3"), "x");
    f.click("RefreshDirectoryBtn");

    // The editor of a tagged file, and its size, give way to "Vyberte MP3
    // súbor." and the listing's status.
    f.clickRow(f.listed().indexOf("tagged.mp3"));
    QVERIFY(shows(f, "TagEditGroupBox"));
    QVERIFY(f.status(1).endsWith(QStringLiteral("(328 bytes)")));
    f.click("RefreshDirectoryBtn");
    QVERIFY(shows(f, "NoMp3SelectedGroupBox"));
    QVERIFY(!shows(f, "TagEditGroupBox"));
    QVERIFY(!shows(f, "NoTagGroupBox"));
    QCOMPARE(f.status(0), QStringLiteral("MP3's listed : 2"));
    QCOMPARE(f.status(1), QStringLiteral("File Size : "));

    // So does the offer to create a tag.
    f.clickRow(f.listed().indexOf("untagged.mp3"));
    QVERIFY(shows(f, "NoTagGroupBox"));
    f.click("RefreshDirectoryBtn");
    QVERIFY(shows(f, "NoMp3SelectedGroupBox"));
    QVERIFY(!shows(f, "NoTagGroupBox"));
}

void ListingTest::setTagsByFileBtnStaysEnabled()
{
    FormsFixture f;
    const QPushButton& start = f.find<QPushButton>("SetTagsByFileBtn");
    const std::string empty = f.makeFolder("empty");
    f.chooseFolder(empty);
    QVERIFY(!start.isEnabled());
    makeFiles(f.work(), {"a.mp3"});
    f.chooseFolder(f.work());
    QVERIFY(start.isEnabled());
    f.chooseFolder(empty);
    QVERIFY(start.isEnabled());
}

void ListingTest::folderThatCannotBeListed()
{
    FormsFixture f;
    const std::string gone = f.makeFolder("gone");
    makeFiles(gone, {"a.mp3", "b.mp3"});
    f.chooseFolder(gone);
    QCOMPARE(f.rows(), 2);
    f.clickRow(0);
    QVERIFY(shows(f, "NoTagGroupBox"));
    const QString size = f.status(1);

    std::filesystem::remove_all(gone);
    f.click("RefreshDirectoryBtn");
    QCOMPARE(f.boxes.size(), 1u);
    QCOMPARE(f.boxes[0].caption, QStringLiteral("Korvex v1.1 - IO Error"));
    QCOMPARE(f.boxes[0].text,
        QStringLiteral("Could not access the directory\n%1\nPlease try again").arg(QString::fromStdString(gone)));
    QCOMPARE(f.rows(), 0);
    // Everything else shows what it showed before.
    QCOMPARE(f.status(0), QStringLiteral("MP3's listed : 2"));
    QCOMPARE(f.status(1), size);
    QVERIFY(!shows(f, "NoMp3SelectedGroupBox"));
    QVERIFY(shows(f, "NoTagGroupBox"));

    // A later listing of a good folder works as usual.
    makeFiles(f.work(), {"z.mp3"});
    f.chooseFolder(f.work());
    QCOMPARE(f.listed(), QStringList({"z.mp3"}));
    QCOMPARE(f.boxes.size(), 1u);
}

void ListingTest::rootFolder()
{
    FormsFixture f;
    f.chooseFolder("/");
    QCOMPARE(f.selectedFolder(), std::string("/"));
    QCOMPARE(f.find<QLabel>("DirectoryLabel").text(), QStringLiteral("/"));
    QCOMPARE(files::workingFolder(), std::string("/"));
    QVERIFY(f.boxes.empty());
    QVERIFY(f.status(0).startsWith(QStringLiteral("MP3's listed : ")));
}

void ListingTest::nameBytesAreKept()
{
    FormsFixture f;
    const std::string latin1 = "\xE9t\xE9.mp3";
    const std::string utf8 = "\xC5\xBEiv\xC3\xA1.mp3"; // "živá.mp3"
    writeBytes(f.path(latin1), "x");
    writeBytes(f.path(utf8), "x");
    f.click("RefreshDirectoryBtn");
    QCOMPARE(f.rows(), 2);
    const int utf8Row = static_cast<int>(f.listed().indexOf(QStringLiteral("živá.mp3")));
    QVERIFY(utf8Row >= 0);
    const int latinRow = 1 - utf8Row;

    // The run of tab 3 reaches each file by its listed bytes: both get a tag.
    f.click("SetTagsByFileBtn");
    QVERIFY(f.boxes.empty());
    QCOMPARE(readBytes(f.path(latin1)).size(), 1u + 128);
    QCOMPARE(readBytes(f.path(utf8)).size(), 1u + 128);

    // An edited caption renames the row's file, the one that is not UTF-8
    // too, and the other tabs then reach it by its new name.
    f.editCaption(latinRow, QStringLiteral("nové.mp3"));
    f.editCaption(static_cast<int>(f.listed().indexOf(QStringLiteral("živá.mp3"))), QStringLiteral("iná.mp3"));
    QVERIFY(f.boxes.empty());
    QCOMPARE(f.listed(), QStringList({"iná.mp3", "nové.mp3"}));
    QVERIFY(!std::filesystem::exists(f.path(latin1)));
    QVERIFY(!std::filesystem::exists(f.path(utf8)));
    const std::string record = readBytes(f.path("nov\xC3\xA9.mp3")).substr(1);
    f.click("SetTagsByFileBtn");
    QVERIFY(f.boxes.empty());
    QCOMPARE(readBytes(f.path("nov\xC3\xA9.mp3")).size(), 1u + 128);
    QCOMPARE(readBytes(f.path("in\xC3\xA1.mp3")).size(), 1u + 128);
    // Its tag now holds the new name's title.
    QVERIFY(readBytes(f.path("nov\xC3\xA9.mp3")).substr(1) != record);
}

void ListingTest::rowsTakeTheWholeWidth_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("style"); // of the list, as a desktop theme may set it
    QTest::newRow("few names") << 3 << "";
    QTest::newRow("with a scroll bar") << 30 << "";
    QTest::newRow("wide scroll bar") << 30 << "QScrollBar:vertical { width: 40px; }";
    QTest::newRow("wide frame") << 3 << "QListView { border: 15px solid gray; }";
}

void ListingTest::rowsTakeTheWholeWidth()
{
    QFETCH(int, files);
    QFETCH(QString, style);
    FormsFixture f;
    const QString longName = QStringLiteral("A name far longer than the list is wide, of a song.mp3");
    writeBytes(f.path(longName.toStdString()), "x");
    for (int i = 1; i < files; ++i)
        writeBytes(f.path("song " + std::to_string(i) + ".mp3"), "x");
    QListView& list = f.list();
    list.setStyleSheet(style);
    f.main().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.main()));
    f.click("RefreshDirectoryBtn");
    f.clickRow(0);
    QCOMPARE(f.caption(0), longName);

    // Every row, the selected one too, spans the view: a long name is cut
    // where the view ends, and nothing lies beyond it.
    const int viewWidth = list.viewport()->width();
    for (int row : {0, files - 1}) {
        const QRect place = f.rowRect(row);
        QCOMPARE(place.left(), 0);
        QCOMPARE(place.width(), viewWidth);
    }
    QCOMPARE(list.horizontalScrollBar()->maximum(), 0);
}

void ListingTest::editedCaptionTakesItsPlaceInOrder()
{
    FormsFixture f;
    const std::string latin1 = "k\xE9t\xE9.mp3";
    const std::string zeta = std::string(200, 'x') + "TAG" + "Zeta" + std::string(121, ' ');
    writeBytes(f.path("b.mp3"), zeta);
    for (const std::string& name : {std::string("d.mp3"), latin1, std::string("m.mp3")})
        writeBytes(f.path(name), "x");
    f.click("RefreshDirectoryBtn");
    const QStringList before = f.listed();
    QCOMPARE(before.indexOf("b.mp3"), 0);
    QCOMPARE(before.size(), 4);

    // F2 edits the selected row's caption, which renames its file; the row
    // then moves to where its new caption belongs, past the others, and
    // stays selected.
    f.editCaption(0, QStringLiteral("z.mp3"));
    QVERIFY(f.boxes.empty());
    QCOMPARE(readBytes(f.path("z.mp3")), zeta);
    QStringList expected = before.mid(1);
    expected << "z.mp3";
    QCOMPARE(f.listed(), expected);
    QCOMPARE(f.selectedRows(), QList<int>{3});
    QCOMPARE(f.currentRow(), 3);
    // The key that ends the edit went to the editor: the list reads the
    // moved row as any key does.
    QTest::keyClick(&f.list(), Qt::Key_Shift);
    QCOMPARE(f.find<QLineEdit>("TitleEdit").text(), QStringLiteral("Zeta"));

    // A caption that sorts where it stands stays in its row.
    f.editCaption(0, QStringLiteral("c.mp3"));
    QCOMPARE(f.listed().first(), QStringLiteral("c.mp3"));

    // Every row still names its own file, the one that is not UTF-8 too:
    // the run of tab 3 reaches each.
    f.click("SetTagsByFileBtn");
    QVERIFY(f.boxes.empty());
    for (const std::string& name : {std::string("c.mp3"), latin1, std::string("m.mp3")})
        QCOMPARE(readBytes(f.path(name)).size(), 1u + 128);
    const std::string tagged = readBytes(f.path("z.mp3"));
    QCOMPARE(tagged.size(), zeta.size());
    QVERIFY(tagged != zeta);
    for (const char* renamedAway : {"b.mp3", "d.mp3"})
        QVERIFY(!std::filesystem::exists(f.path(renamedAway)));
}

// A run that renames lists the folder again as the refresh button does:
// every page hears of the listing, and the list is drawn once.
void ListingTest::runsEndListsForEveryPageOnce()
{
    FormsFixture f;
    f.chooseFolder(f.work());
    QVERIFY(!f.action("FileFromId3v2Menu").isEnabled());
    QVERIFY(!f.find("SetTagsByFileBtn").isEnabled());
    // Files that came after the listing are found by the run's.
    makeFiles(f.work(), {"b.mp3", "a.mp3"});
    const QSignalSpy resets(f.list().model(), &QAbstractItemModel::modelReset);
    f.find<QTabWidget>("PageControl1").setCurrentIndex(3);
    f.click("Button3");
    QCOMPARE(f.report().last(), QStringLiteral("Renamed 0 files."));

    QCOMPARE(resets.size(), 1);
    QCOMPARE(f.listed(), QStringList({"a.mp3", "b.mp3"}));
    QCOMPARE(f.status(0), QStringLiteral("MP3's listed : 2"));
    QVERIFY(f.action("FileFromId3v2Menu").isEnabled());
    QVERIFY(f.find("SetTagsByFileBtn").isEnabled());
    QVERIFY(shows(f, "NoMp3SelectedGroupBox"));
    QVERIFY(f.boxes.empty());
}

ONDREL_QTEST_MAIN(ListingTest)
#include "listing_test.moc"
