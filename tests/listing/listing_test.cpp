/*
 * Checks the main form's MP3 list against real files: names are written to disk, a folder is
 * scanned, and the rows, status panels, group boxes and recorded message boxes are compared with
 * the expected ones. Each case that uses the form builds its own FormsFixture. The sort order is
 * also tested on platform::NameOrder alone, where the locale can be set for each data row.
 */
#include "FormsFixture.h"

#include "platform/NameOrder.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <filesystem>

namespace {

QStringList captions(const TMainForm& w)
{
    QStringList result;
    for (int row = 0; row < w.ListCount(); ++row)
        result << w.ListCaption(row);
    return result;
}

void makeFiles(const std::string& folder, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        writeBytes(folder + "/" + name, "x");
}

} // namespace

class ListingTest : public QObject {
    Q_OBJECT
private slots:
    void filterCaseAndCount();
    void orderFollowsTheLocale_data();
    void orderFollowsTheLocale();
    void orderInTheList();
    void refreshTwiceGivesTheSameList();
    void resetsTabOneAndStatus();
    void setTagsByFileBtnStaysEnabled();
    void folderThatCannotBeListed();
    void rootFolder();
    void nameBytesAreKept();
};

void ListingTest::filterCaseAndCount()
{
    FormsFixture f;
    // The extension matches in either case but must end the name, so notes.txt and d.mp3.bak drop
    // out. The folder e.mp3 does get a row, which makes the count 5: four files and one folder.
    makeFiles(f.work(), {"a.MP3", "b.mp3", "c.Mp3", "notes.txt", "d.mp3.bak", "SONG.MP3"});
    f.makeFolder("e.mp3");
    QTest::mouseClick(f.main().RefreshDirectoryBtn, Qt::LeftButton);

    TMainForm& w = f.main();
    QCOMPARE(captions(w), QStringList({"a.MP3", "b.mp3", "c.Mp3", "e.mp3", "SONG.MP3"}));
    QCOMPARE(w.StatusPanel(0), QStringLiteral("MP3's listed : 5"));
    QCOMPARE(w.StatusPanel(1), QStringLiteral("File Size : "));
    QCOMPARE(w.ListSelectedRow(), -1);
    QVERIFY(w.ListView->item(0)->flags() & Qt::ItemIsEditable);
    QVERIFY(f.boxes.empty());
}

void ListingTest::orderFollowsTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("names"); // in the expected order
    // Case, hyphens and apostrophes decide only between names that are otherwise equal: a-c.mp3 is
    // placed as if it were ac.mp3, so after ab.mp3, and a.mp3 comes just before A.mp3.
    const QStringList common = {"a.mp3", "A.mp3", "ab.mp3", "a-c.mp3", "b.mp3", "C.mp3", "it's.mp3", "its.mp3",
        "It's.mp3", "zz.mp3"};
    QTest::newRow("C locale") << QLocale::c() << common;
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << common;
    // Slovak sorts č as a letter after c, and ch as one after h, so chata.mp3 follows hora.mp3
    // instead of standing among the c names.
    QTest::newRow("sk_SK") << QLocale(QLocale::Slovak, QLocale::Slovakia)
                           << QStringList({"a.mp3", "A.mp3", "ab.mp3", "a-c.mp3", "b.mp3", "C.mp3", "čaj.mp3",
                                  "d.mp3", "hora.mp3", "chata.mp3", "it's.mp3", "its.mp3", "It's.mp3", "zz.mp3"});
}

void ListingTest::orderFollowsTheLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, names);
    QStringList shuffled = names;
    // A fixed shuffle keeps a failure repeatable. Reversed and rotated by three, the ten common
    // names begin with it's, C, b.
    std::reverse(shuffled.begin(), shuffled.end());
    std::rotate(shuffled.begin(), shuffled.begin() + 3, shuffled.end());

    const platform::NameOrder order(locale);
    QStringList result;
    // order() gives positions in the list it was passed, so they index shuffled, not names.
    for (const std::size_t i : order.order(shuffled))
        result << shuffled[static_cast<qsizetype>(i)];
    QCOMPARE(result, names);
    // By character code C comes before b, so a plain comparison would fail here. The last check
    // keeps lessThan strict, as sorting algorithms require.
    QVERIFY(order.lessThan(QStringLiteral("b.mp3"), QStringLiteral("C.mp3")));
    QVERIFY(!order.lessThan(QStringLiteral("C.mp3"), QStringLiteral("b.mp3")));
    QVERIFY(!order.lessThan(QStringLiteral("b.mp3"), QStringLiteral("b.mp3")));
}

void ListingTest::orderInTheList()
{
    FormsFixture f;
    makeFiles(f.work(), {"C.mp3", "b.mp3", "a-c.mp3", "ab.mp3", "B.mp3"});
    f.main().ScanDirectory();
    QCOMPARE(captions(f.main()), QStringList({"ab.mp3", "a-c.mp3", "b.mp3", "B.mp3", "C.mp3"}));
}

void ListingTest::refreshTwiceGivesTheSameList()
{
    FormsFixture f;
    makeFiles(f.work(), {"one.mp3", "two.mp3"});
    f.main().RefreshDirectoryBtnClick();
    // A refresh that added rows without clearing the old ones would show four the second time.
    const QStringList first = captions(f.main());
    f.main().RefreshDirectoryBtnClick();
    QCOMPARE(captions(f.main()), first);
    QCOMPARE(f.main().ListCount(), 2);
}

void ListingTest::resetsTabOneAndStatus()
{
    FormsFixture f;
    TMainForm& w = f.main();
    w.NoMp3SelectedGroupBox->hide();
    w.TagEditGroupBox->show();
    w.SetStatusPanel(1, QStringLiteral("3,5"));
    w.ScanDirectory();
    // isHidden() reads the widget's own state, so these checks do not depend on the window or the
    // tab being on screen.
    QVERIFY(!w.NoMp3SelectedGroupBox->isHidden());
    QVERIFY(w.TagEditGroupBox->isHidden());
    QVERIFY(w.NoTagGroupBox->isHidden());
    QCOMPARE(w.StatusPanel(0), QStringLiteral("MP3's listed : 0"));
    QCOMPARE(w.StatusPanel(1), QStringLiteral("File Size : "));

    // The first round opened TagEditGroupBox; this one proves that an open NoTagGroupBox is closed
    // too.
    w.NoMp3SelectedGroupBox->hide();
    w.NoTagGroupBox->show();
    w.ScanDirectory();
    QVERIFY(!w.NoMp3SelectedGroupBox->isHidden());
    QVERIFY(w.NoTagGroupBox->isHidden());
}

void ListingTest::setTagsByFileBtnStaysEnabled()
{
    FormsFixture f;
    QPushButton* start = f.main().SetTagsByFileBtn;
    if (!start)
        QSKIP("tab 3 has no start button yet");
    // The order of folders matters: the button is disabled until a listing has found a file, and
    // going back to the empty folder must not disable it again.
    const std::string empty = f.makeFolder("empty");
    f.chooseFolder(empty);
    QVERIFY(!start->isEnabled());
    makeFiles(f.work(), {"a.mp3"});
    f.chooseFolder(f.work());
    QVERIFY(start->isEnabled());
    f.chooseFolder(empty);
    QVERIFY(start->isEnabled());
}

void ListingTest::folderThatCannotBeListed()
{
    FormsFixture f;
    const std::string gone = f.makeFolder("gone");
    makeFiles(gone, {"a.mp3", "b.mp3"});
    f.chooseFolder(gone);
    QCOMPARE(f.main().ListCount(), 2);
    // Hidden by hand as a marker: a successful listing shows this box again, so finding it still
    // hidden after the failed scan proves that tab one was not reset.
    f.main().NoMp3SelectedGroupBox->hide();

    std::filesystem::remove_all(gone);
    f.main().ScanDirectory();
    QCOMPARE(f.boxes.size(), 1u);
    QCOMPARE(f.boxes[0].caption, QStringLiteral("Korvex v1.1 - IO Error"));
    QCOMPARE(f.boxes[0].text,
        QStringLiteral("Could not access the directory\n%1\nPlease try again").arg(QString::fromStdString(gone)));
    QCOMPARE(f.main().ListCount(), 0);
    // Everything else shows what it showed before.
    QCOMPARE(f.main().StatusPanel(0), QStringLiteral("MP3's listed : 2"));
    QVERIFY(f.main().NoMp3SelectedGroupBox->isHidden());

    // A later listing of a good folder works as usual.
    makeFiles(f.work(), {"z.mp3"});
    f.chooseFolder(f.work());
    QCOMPARE(captions(f.main()), QStringList({"z.mp3"}));
    QCOMPARE(f.boxes.size(), 1u);
}

void ListingTest::rootFolder()
{
    FormsFixture f;
    f.chooseFolder("/");
    QCOMPARE(f.main().SelectedFolder(), std::string("/"));
    QCOMPARE(f.main().DirectoryLabel->text(), QStringLiteral("/"));
    QCOMPARE(files::workingFolder(), std::string("/"));
    QVERIFY(f.boxes.empty());
    // What the root holds differs between machines, so only the text before the count is compared.
    QVERIFY(f.main().StatusPanel(0).startsWith(QStringLiteral("MP3's listed : ")));
}

void ListingTest::nameBytesAreKept()
{
    FormsFixture f;
    // The byte E9 followed by t is not valid UTF-8, so this name would be lost if it were rebuilt
    // from its caption.
    const std::string latin1 = "\xE9t\xE9.mp3";
    const std::string utf8 = "\xC5\xBEiv\xC3\xA1.mp3"; // "živá.mp3"
    writeBytes(f.path(latin1), "x");
    writeBytes(f.path(utf8), "x");
    f.main().ScanDirectory();
    TMainForm& w = f.main();
    QCOMPARE(w.ListCount(), 2);
    // No place in the sort order is assumed for the undecodable name. With exactly two rows, 1 -
    // latinRow is the other one.
    const int latinRow = w.ListFileName(0) == latin1 ? 0 : 1;
    QCOMPARE(w.ListFileName(latinRow), latin1);
    QCOMPARE(w.ListFileName(1 - latinRow), utf8);
    QCOMPARE(w.ListCaption(1 - latinRow), QStringLiteral("živá.mp3"));

    // An edited caption is what the other tabs then take as the name.
    w.ListView->item(latinRow)->setText(QStringLiteral("nové.mp3"));
    // After an edit the name is the caption in UTF-8, with é as C3 A9, even in the row whose file
    // name was Latin-1.
    QCOMPARE(w.ListFileName(latinRow), std::string("nov\xC3\xA9.mp3"));
    w.ListView->item(1 - latinRow)->setText(QStringLiteral("iná.mp3"));
    QCOMPARE(w.ListFileName(1 - latinRow), std::string("in\xC3\xA1.mp3"));
}

ONDREL_QTEST_MAIN(ListingTest)
#include "listing_test.moc"
