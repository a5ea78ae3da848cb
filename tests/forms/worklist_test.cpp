#include "FormsFixture.h"
#include "RecordBuilder.h"

#include "forms/WorkList.h"

#include <QCheckBox>
#include <QLineEdit>

#include <filesystem>

namespace {

const std::string kAudio = std::string(700, '\x55');

std::string tagged(const std::string& title, const std::string& artist)
{
    return kAudio + RecordBuilder().title(title).artist(artist).bytes();
}

// The artist field of the record that ends a file, without the blanks or
// zeros that fill it.
std::string artistOf(const std::string& path)
{
    const std::string bytes = readBytes(path);
    std::string field = bytes.substr(bytes.size() - 128 + tag::id3v1::kArtist.offset, tag::id3v1::kArtist.width);
    field.erase(field.find_last_not_of(std::string(" \0", 2)) + 1);
    return field;
}

std::vector<std::string> namesOf(const WorkList& work)
{
    return work.fileNames();
}

// Hears what a list model would pass on to its views.
struct RecordingView : WorkList::View {
    int resets = 0;
    int open = 0;
    std::vector<std::pair<int, int>> moves;

    void aboutToReset() override { ++open; }
    void reset() override
    {
        --open;
        ++resets;
    }
    void aboutToMove(int row, int place) override
    {
        ++open;
        moves.emplace_back(row, place);
    }
    void moved() override { --open; }
};

void tickArtist(FormsFixture& f, const QString& artist)
{
    f.click("MassArtistCheckBox");
    FormsFixture::typeInto(f.find<QLineEdit>("MassArtistEdit"), artist);
}

} // namespace

// The work list: the one source of the folder and the names that tab 1
// shows and every run, write and rename works on.
class WorkListTest : public QObject {
    Q_OBJECT
private slots:
    void listsTheSelectedFolderInTheOrderOfNames();
    void aFolderThatCannotBeReadListsNothing();
    void namesStayWithTheFolderTheyWereListedIn();
    void relistingKeepsTheOrderAndMergesNewNames();
    void relistingAnotherFolderListsItAfresh();
    void anEditedCaptionNamesTheFileAndMovesItsRow();

    void aRunAfterBrowsingWithoutListingTouchesTheListedFolder();
    void aRunAfterARenameRunWorksOnTheNamesListedAgain();
};

void WorkListTest::listsTheSelectedFolderInTheOrderOfNames()
{
    TempDir temp;
    const std::string folder = temp.path().string();
    for (const char* name : {"b.mp3", "C.mp3", "a.mp3", "notes.txt", "x.MP3"})
        writeBytes(folder + "/" + name, "");
    WorkList work(folder);
    RecordingView view;
    work.setView(&view);
    QVERIFY(work.listedFolder().empty());
    QCOMPARE(work.folder(), folder);

    QVERIFY(work.list());
    QCOMPARE(work.listedFolder(), folder);
    QCOMPARE(work.folder(), folder);
    QCOMPARE(namesOf(work), (std::vector<std::string>{"a.mp3", "b.mp3", "C.mp3", "x.MP3"}));
    QCOMPARE(work.rowOf("C.mp3"), std::optional<int>(2));
    QCOMPARE(work.rowOf("notes.txt"), std::optional<int>());
    QCOMPARE(work.fileName(4), std::string());
    // The old names go before the new ones come: two resets, both closed.
    QCOMPARE(view.resets, 2);
    QCOMPARE(view.open, 0);
}

void WorkListTest::aFolderThatCannotBeReadListsNothing()
{
    TempDir temp;
    const std::string folder = temp.path().string();
    writeBytes(folder + "/a.mp3", "");
    WorkList work(folder);
    QVERIFY(work.list());
    work.select(folder + "/gone");
    QVERIFY(!work.list());
    QCOMPARE(work.count(), 0);
    QVERIFY(work.listedFolder().empty());
    // With nothing listed a run has the selected folder and no names.
    QCOMPARE(work.folder(), folder + "/gone");
    QVERIFY(work.fileNames().empty());
    QVERIFY(!work.relist());
    QCOMPARE(work.count(), 0);
}

void WorkListTest::namesStayWithTheFolderTheyWereListedIn()
{
    TempDir temp;
    const std::string first = temp.path().string() + "/first";
    const std::string second = temp.path().string() + "/second";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    writeBytes(first + "/a.mp3", "");
    writeBytes(second + "/b.mp3", "");
    WorkList work(first);
    QVERIFY(work.list());

    // Another folder chosen: until the names are dropped, they and the
    // folder a run is given still belong together.
    work.select(second);
    QCOMPARE(work.selectedFolder(), second);
    QCOMPARE(work.folder(), first);
    QCOMPARE(namesOf(work), std::vector<std::string>{"a.mp3"});

    QVERIFY(work.dropIfOtherFolder());
    QCOMPARE(work.count(), 0);
    QCOMPARE(work.folder(), second);
    QVERIFY(!work.dropIfOtherFolder());

    // The same folder chosen again keeps its names.
    QVERIFY(work.list());
    work.select(second);
    QVERIFY(!work.dropIfOtherFolder());
    QCOMPARE(namesOf(work), std::vector<std::string>{"b.mp3"});
}

void WorkListTest::relistingKeepsTheOrderAndMergesNewNames()
{
    TempDir temp;
    const std::string folder = temp.path().string();
    for (const char* name : {"b.mp3", "d.mp3", "f.mp3"})
        writeBytes(folder + "/" + name, "");
    WorkList work(folder);
    QVERIFY(work.list());
    std::filesystem::rename(folder + "/d.mp3", folder + "/a.mp3");
    writeBytes(folder + "/e.mp3", "");

    RecordingView view;
    work.setView(&view);
    QVERIFY(work.relist());
    QCOMPARE(namesOf(work), (std::vector<std::string>{"a.mp3", "b.mp3", "e.mp3", "f.mp3"}));
    QCOMPARE(work.listedFolder(), folder);
    // Merged in place: one reset, no emptying first.
    QCOMPARE(view.resets, 1);
    QCOMPARE(view.open, 0);

    // The merge gives the order a fresh listing gives.
    const std::vector<std::string> merged = namesOf(work);
    QVERIFY(work.list());
    QCOMPARE(namesOf(work), merged);
}

void WorkListTest::relistingAnotherFolderListsItAfresh()
{
    TempDir temp;
    const std::string first = temp.path().string() + "/first";
    const std::string second = temp.path().string() + "/second";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    writeBytes(first + "/a.mp3", "");
    writeBytes(second + "/b.mp3", "");
    writeBytes(second + "/a.mp3", "");
    WorkList work(first);
    QVERIFY(work.list());
    work.select(second);
    QVERIFY(work.relist());
    QCOMPARE(work.listedFolder(), second);
    QCOMPARE(namesOf(work), (std::vector<std::string>{"a.mp3", "b.mp3"}));
}

void WorkListTest::anEditedCaptionNamesTheFileAndMovesItsRow()
{
    TempDir temp;
    const std::string folder = temp.path().string();
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
        writeBytes(folder + "/" + name, "");
    WorkList work(folder);
    QVERIFY(work.list());
    RecordingView view;
    work.setView(&view);

    QVERIFY(!work.setCaption(0, QStringLiteral("a.mp3")));
    QVERIFY(work.setCaption(0, QStringLiteral("ž.mp3")));
    QVERIFY(work.edited(0));
    QCOMPARE(work.caption(0), QStringLiteral("ž.mp3"));
    QCOMPARE(work.placeInOrder(0), 2);
    QCOMPARE(view.moves, (std::vector<std::pair<int, int>>{{0, 2}}));
    QCOMPARE(view.open, 0);
    QCOMPARE(namesOf(work), (std::vector<std::string>{"b.mp3", "c.mp3", "ž.mp3"}));

    // Listed again after a rename, the edited row is a name like any new
    // one: the folder still holds a.mp3, and no file is named ž.mp3.
    QVERIFY(work.relist());
    QCOMPARE(namesOf(work), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
    QVERIFY(!work.edited(0));
}

// The dialog's list enters another folder (the strip shows it) but nothing
// lists it: the names listed are of the first folder, and a run writes
// there, never into a file of the same name in the other folder.
void WorkListTest::aRunAfterBrowsingWithoutListingTouchesTheListedFolder()
{
    FormsFixture f;
    const std::string listed = f.makeFolder("listed");
    const std::string other = f.makeFolder("other");
    writeBytes(listed + "/song.mp3", tagged("Song", "Old"));
    writeBytes(other + "/song.mp3", tagged("Other", "Keep"));
    f.chooseFolder(listed);
    QCOMPARE(f.listed(), QStringList{"song.mp3"});

    f.folderList().setDirectory(other);
    QCOMPARE(f.selectedFolder(), other);
    tickArtist(f, QStringLiteral("New"));
    f.click("MassApplyTagBtn");

    QCOMPARE(readBytes(other + "/song.mp3"), tagged("Other", "Keep"));
    QCOMPARE(artistOf(listed + "/song.mp3"), std::string("New"));
    QVERIFY(f.report().contains(QStringLiteral("song.mp3  ==>  TAG APPLIED.")));
    QVERIFY(f.boxes.empty());

    // The editor too shows and writes the listed file.
    f.clickRow(0);
    QCOMPARE(f.find<QLineEdit>("TitleEdit").text(), QStringLiteral("Song"));

    // The dialog closed on the other folder drops the names: no run, write
    // or rename can take them there.
    FormsFixture::whileModal([&] { f.click("Button1"); },
                             [&] { f.folderDialog().done(2); });
    QCOMPARE(f.selectedFolder(), other);
    QCOMPARE(f.rows(), 0);
    QCOMPARE(f.status(0), QStringLiteral("MP3's listed : 0"));
}

// After the rename run lists the folder again, the next run takes the
// names as they are now, in the order the list shows.
void WorkListTest::aRunAfterARenameRunWorksOnTheNamesListedAgain()
{
    FormsFixture f;
    writeBytes(f.path("track01.mp3"), tagged("Zero", "Nova"));
    writeBytes(f.path("track02.mp3"), tagged("Alpha", "Nova"));
    writeBytes(f.path("b.mp3"), kAudio);
    f.chooseFolder(f.work());
    QCOMPARE(f.listed(), (QStringList{"b.mp3", "track01.mp3", "track02.mp3"}));

    f.click("Button3");
    QCOMPARE(f.listed(), (QStringList{"b.mp3", "Nova - Alpha.mp3", "Nova - Zero.mp3"}));

    tickArtist(f, QStringLiteral("Vega"));
    f.click("MassApplyTagBtn");
    const QStringList report = f.report();
    QCOMPARE(report.mid(3, 3), (QStringList{QStringLiteral("b.mp3  ==>  TAG APPLIED."),
                                            QStringLiteral("Nova - Alpha.mp3  ==>  TAG APPLIED."),
                                            QStringLiteral("Nova - Zero.mp3  ==>  TAG APPLIED.")}));
    for (const char* name : {"b.mp3", "Nova - Alpha.mp3", "Nova - Zero.mp3"})
        QCOMPARE(artistOf(f.path(name)), std::string("Vega"));
    QVERIFY(!std::filesystem::exists(f.path("track01.mp3")));
    QVERIFY(f.boxes.empty());
}

ONDREL_QTEST_MAIN(WorkListTest)
#include "worklist_test.moc"
