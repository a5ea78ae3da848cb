/*
 * Tests the way from the program's arguments to what the user sees. Arguments are parsed into a
 * command, a path is split into a folder and a file against a working folder, and that place is
 * opened in the fixture's window, whose list, tag boxes and messages are then compared. The last
 * tests start the built program as a child process and compare its exit code and both output
 * streams.
 */
#include "FormsFixture.h"
#include "RecordBuilder.h"
#include "app/CommandLine.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>

#include <filesystem>

namespace {

// Holds no "TAG" marker, so a file of these bytes alone counts as untagged.
const std::string kAudio(1000, '\xAA');

// The record goes last, where an ID3v1 tag belongs: 1000 bytes of audio and 128 of tag make a file
// of 1128.
std::string taggedSong(const char* title)
{
    return kAudio + RecordBuilder().title(title).artist("Nova").genre(17).bytes();
}

// The exit code stays -1 for a run that did not start or crashed, so a comparison with 0 or 2
// fails for it.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// The built program with the arguments. Without a display and without the
// offscreen platform, a run that started the toolkit would fail; --help and
// --version must not need it.
Run runProgram(const QStringList& arguments, bool display)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child inherits the test's own environment. Any of these left in it could give the child
    // a display and hide that it needs one.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    if (display)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ONDREL_PROGRAM), arguments);
    // Waits without a time limit, so a program that hangs hangs the test too. A failed start ends
    // the wait with false, and a crash shows in the exit status; both give the default Run.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace

// Makes the enum known to Qt's meta-type system, for use as a column of a test table. The macro
// belongs at global scope, before that use.
Q_DECLARE_METATYPE(app::Action)

// The command line of the window: what it accepts, which folder and file a
// path names, and the window that opens on them.
class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots as tests in their order here. A slot ending in _data is no
    // test: it fills the table for the slot of the same name without the ending, which then runs
    // once for each row.
    void parse_data();
    void parse();
    void placeOfAPath();
    void fileOpensItsFolderOnTab1();
    void folderIsSelectedAndListed();
    void fileWithoutTagOrNotListed();
    void folderThatCannotBeEntered();
    void programAnswersWithoutADisplay();
    void programRefusesWhatItCannotTake_data();
    void programRefusesWhatItCannotTake();

private:
    // The cast is not checked at run time: it holds as long as the fixture's main form is a
    // MainWindow.
    static MainWindow& window(FormsFixture& f) { return static_cast<MainWindow&>(f.main()); }
    // Asks whether the box itself is hidden, not whether it is visible on screen. isVisible()
    // would also be false while a parent is not shown, for instance on a tab that is not in front.
    static bool shows(FormsFixture& f, const char* box) { return !f.find<QGroupBox>(box).isHidden(); }
};

void CommandLineTest::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<app::Action>("action");
    QTest::addColumn<QString>("path");

    using app::Action;
    QTest::newRow("nothing") << QStringList{} << Action::OpenWindow << "";
    QTest::newRow("a file") << QStringList{"song.mp3"} << Action::OpenWindow << "song.mp3";
    QTest::newRow("help") << QStringList{"--help"} << Action::ShowHelp << "";
    QTest::newRow("short help after a path") << QStringList{"a", "-h"} << Action::ShowHelp << "";
    QTest::newRow("version") << QStringList{"--version"} << Action::ShowVersion << "";
    QTest::newRow("short version, as ondrel-cli's") << QStringList{"-V"} << Action::ShowVersion << "";
    // Reading stops at the first option that decides, so the unknown one after it is not refused.
    // The next row has the order reversed, and there the unknown option wins.
    QTest::newRow("first option decides") << QStringList{"--version", "--bogus"} << Action::ShowVersion << "";
    QTest::newRow("unknown option first") << QStringList{"--bogus", "--help"} << Action::Refuse << "";
    QTest::newRow("a single dash is a name") << QStringList{"-"} << Action::OpenWindow << "-";
    QTest::newRow("after --, options are names") << QStringList{"--", "--help"} << Action::OpenWindow << "--help";
    QTest::newRow("two paths") << QStringList{"a", "b"} << Action::Refuse << "";
    // An empty argument is not the same as none: no arguments open the window, an empty name is
    // refused.
    QTest::newRow("empty name") << QStringList{""} << Action::Refuse << "";
}

void CommandLineTest::parse()
{
    QFETCH(QStringList, arguments);
    std::vector<std::string> list;
    for (const QString& argument : arguments)
        list.push_back(argument.toStdString());
    const app::Command command = app::parseCommandLine(list);
    QTEST(command.action, "action");
    QTEST(QString::fromStdString(command.path), "path");
    // Holds in both directions: a refusal must give its reason, and an accepted command must not
    // carry one.
    QCOMPARE(command.problem.empty(), command.action != app::Action::Refuse);
}

// Resolves paths against a working folder passed as an argument, so the test need not change the
// process's own.
void CommandLineTest::placeOfAPath()
{
    TempDir temp;
    const std::string base = temp.path().string();
    std::filesystem::create_directories(temp.path() / "music" / "old");
    writeBytes(temp.file("music/a.mp3"), kAudio);
    // A link to a folder counts as a folder, and the place keeps the link's name: the expected
    // folder ends in /link, not in /music.
    std::filesystem::create_directory_symlink(temp.path() / "music", temp.path() / "link");

    // An empty file means that the path names a folder. The expected folders also show that
    // "old/.." is joined but not shortened, while the slash at the end of a working folder is not
    // doubled.
    struct Case {
        std::string path;
        std::string working;
        std::string folder;
        std::string file;
    };
    const Case cases[] = {
        {base + "/music/a.mp3", "/", base + "/music", "a.mp3"},
        {"music/a.mp3", base, base + "/music", "a.mp3"},
        {"a.mp3", base + "/music/", base + "/music", "a.mp3"},
        {base + "/music", "/", base + "/music", ""},
        {"old/..", base + "/music", base + "/music/old/..", ""},
        {"link", base, base + "/link", ""},
        // Not there, or not a folder: a file, and its folder is opened.
        {"missing.mp3", base, base, "missing.mp3"},
        {base + "/nowhere/b.mp3", "/", base + "/nowhere", "b.mp3"},
        {"/vmlinuz-of-nobody", base, "/", "vmlinuz-of-nobody"},
    };
    for (const Case& c : cases) {
        const app::Place place = app::placeOf(c.path, c.working);
        QCOMPARE(place.folder, c.folder);
        QCOMPARE(place.file, c.file);
    }
}

// Follows one file from its path to the editor and back to the disk. In its name the letter after
// E8 is written \x61, because a plain "a" would be read as one more digit of the escape.
void CommandLineTest::fileOpensItsFolderOnTab1()
{
    FormsFixture f;
    const std::string folder = f.makeFolder("music");
    // A name that is not UTF-8 is found by its bytes.
    const std::string name = "\xE8\x61sa.mp3";
    writeBytes(folder + "/" + name, taggedSong("Blue Sky"));
    writeBytes(folder + "/b.mp3", taggedSong("Other"));
    writeBytes(folder + "/a.mp3", taggedSong("First"));
    // Another tab in front, as after a run.
    f.find<QTabWidget>("PageControl1").setCurrentIndex(2);

    // The relative path is joined to the fixture's work folder, in which the music folder was
    // made.
    app::openPlace(window(f), app::placeOf("music/" + name, f.work()));
    QCOMPARE(f.selectedFolder(), folder);
    // The process's working folder has to follow the window's, not just the folder shown.
    QCOMPARE(files::workingFolder(), folder);
    QVERIFY(f.find<QLabel>("DirectoryLabel").text().endsWith(QStringLiteral("/music")));
    QCOMPARE(f.find<QTabWidget>("PageControl1").currentIndex(), 0);
    QCOMPARE(f.rows(), 3);
    QCOMPARE(f.status(0), QStringLiteral("MP3's listed : 3"));
    // Rows count from 0: a.mp3 and b.mp3 come before the name that starts with byte E8, although
    // that file was written first.
    QCOMPARE(f.selectedRows(), QList<int>{2});
    QVERIFY(shows(f, "TagEditGroupBox"));
    QCOMPARE(f.find<QLineEdit>("TitleEdit").text(), QStringLiteral("Blue Sky"));
    QCOMPARE(f.find<QLineEdit>("ArtistEdit").text(), QStringLiteral("Nova"));
    QVERIFY(f.status(1).startsWith(QStringLiteral("File Size : ")));
    QVERIFY(f.boxes.empty());

    // The editor writes the file it shows.
    FormsFixture::typeInto(f.find("TitleEdit"), QStringLiteral("Red Sky"));
    f.click("WriteTagBtn");
    const std::string written = readBytes(folder + "/" + name);
    // Still 1128 bytes: the old record was replaced. A second one put after it would give 1256.
    QCOMPARE(written.size(), kAudio.size() + 128);
    // Three bytes of marker, seven of "Red Sky" and one of padding. That last byte held the "y" of
    // the longer "Blue Sky", so the space shows that the rest of the old title is gone.
    QCOMPARE(written.substr(kAudio.size(), 11), std::string("TAGRed Sky "));
    // Only the dialog's OK stores the folder.
    QVERIFY(!f.lastDir().isValid());
}

// A path to a folder lists it and selects no file.
void CommandLineTest::folderIsSelectedAndListed()
{
    FormsFixture f;
    const std::string folder = f.makeFolder("music");
    writeBytes(folder + "/a.mp3", taggedSong("First"));
    // A listing of the start-up folder shown before goes.
    writeBytes(f.path("old.mp3"), kAudio);
    // Lists old.mp3 and selects it, so that there is a listing and a selection for the next
    // opening to clear.
    f.chooseFolder(f.work());
    f.clickRow(0);

    // The slash at the end of the path is dropped, as the selected folder is compared without it.
    // The working folder plays no part for an absolute path.
    app::openPlace(window(f), app::placeOf(folder + "/", "/"));
    QCOMPARE(f.selectedFolder(), folder);
    QCOMPARE(f.listed(), QStringList{QStringLiteral("a.mp3")});
    QVERIFY(f.selectedRows().isEmpty());
    QVERIFY(shows(f, "NoMp3SelectedGroupBox"));
    QVERIFY(f.boxes.empty());
    QVERIFY(!f.lastDir().isValid());
}

// Starts with a listed file that has no tag, whose selection must then go when the next file named
// cannot be shown.
void CommandLineTest::fileWithoutTagOrNotListed()
{
    FormsFixture f;
    writeBytes(f.path("bare.mp3"), kAudio);
    writeBytes(f.path("notes.txt"), "text");

    app::openPlace(window(f), app::placeOf("bare.mp3", f.work()));
    QCOMPARE(f.currentRow(), 0);
    QVERIFY(shows(f, "NoTagGroupBox"));

    QVERIFY(f.boxes.empty());

    // Neither a file that is not listed nor one that is gone is shown; the
    // folder is listed all the same, and a box says why the file is not.
    // The NFC spelling of a name the folder holds in NFD is not that name.
    writeBytes(f.path("Z\xCC\x8Clty.mp3"), kAudio);
    const std::pair<const char*, const char*> cases[] = {
        {"notes.txt", "is not an MP3 file"},
        {"gone.mp3", "was not found"},
        {"\xC5\xBDlty.mp3", "was not found"},
    };
    // The boxes are cleared in each round because exactly one new box is expected. The two rows
    // are bare.mp3 and the NFD name; notes.txt is in the folder but not in the list.
    for (const auto& [name, why] : cases) {
        f.boxes.clear();
        app::openPlace(window(f), app::placeOf(name, f.work()));
        QCOMPARE(f.rows(), 2);
        QVERIFY(f.selectedRows().isEmpty());
        QVERIFY(shows(f, "NoMp3SelectedGroupBox"));
        QCOMPARE(f.boxes.size(), 1u);
        QCOMPARE(f.boxes[0].caption, platform::Application::title());
        QCOMPARE(f.boxes[0].text, QStringLiteral("The file %1 %2; its folder is listed.")
                                      .arg(QString::fromStdString(f.path(name)), QLatin1String(why)));
    }
}

// The place is a file in a folder that does not exist. One box reports the folder, with no second
// one for the file, and the fixture's folder stays selected but is not listed: a.mp3 in it gives
// no row.
void CommandLineTest::folderThatCannotBeEntered()
{
    FormsFixture f;
    writeBytes(f.path("a.mp3"), kAudio);
    const std::string missing = f.path("nowhere");

    app::openPlace(window(f), app::placeOf(missing + "/a.mp3", "/"));
    QCOMPARE(f.boxes.size(), 1u);
    QCOMPARE(f.boxes[0].caption, platform::Application::title());
    QCOMPARE(f.boxes[0].text, QString::fromStdString("Cannot open the folder " + missing + ": No such file or directory."));
    QCOMPARE(f.selectedFolder(), f.work());
    QCOMPARE(f.rows(), 0);
    QVERIFY(shows(f, "NoMp3SelectedGroupBox"));
}

// The error stream must be empty as well, since a complaint about a missing display would appear
// there even with exit code 0. Of the help just the first line is compared, so the text below it
// can change freely.
void CommandLineTest::programAnswersWithoutADisplay()
{
    const Run version = runProgram({QStringLiteral("--version")}, false);
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, QStringLiteral("ondrel " ONDREL_VERSION "\n"));
    QCOMPARE(version.err, QString());

    const Run shortVersion = runProgram({QStringLiteral("-V")}, false);
    QCOMPARE(shortVersion.exitCode, 0);
    QCOMPARE(shortVersion.out, version.out);

    const Run help = runProgram({QStringLiteral("--help")}, false);
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.startsWith(QStringLiteral("Usage: ondrel [FILE | FOLDER]\n")));
    QCOMPARE(help.err, QString());
}

// The problem column holds the bare message; the test adds the program's name before it and the
// hint after it.
void CommandLineTest::programRefusesWhatItCannotTake_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("problem");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "unknown option '--bogus'";
    QTest::newRow("two paths") << QStringList{"a", "b"} << "one file or folder at a time, not 'a' and 'b'";
    // The toolkit's own options are its, and the rest is read after them.
    QTest::newRow("toolkit option, then two paths")
        << QStringList{"-style", "fusion", "a", "b"} << "one file or folder at a time, not 'a' and 'b'";
}

// The error text may follow other output, but then has to start on a line of its own: hence the
// leading line break in the first comparison and the exact match in the second.
void CommandLineTest::programRefusesWhatItCannotTake()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, problem);
    // Runs with the offscreen platform, because the toolkit may start here to take its own options
    // out of the list.
    const Run run = runProgram(arguments, true);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    // The toolkit may have said something of its own before.
    QVERIFY2(run.err.endsWith(QStringLiteral("\nondrel: %1\nTry 'ondrel --help'.\n").arg(problem))
                 || run.err == QStringLiteral("ondrel: %1\nTry 'ondrel --help'.\n").arg(problem),
             qPrintable(run.err));
}

// The test class is declared in a source file, so the moc output for its Q_OBJECT is included
// below, where the class is complete.
ONDREL_QTEST_MAIN(CommandLineTest)
#include "commandline_test.moc"
