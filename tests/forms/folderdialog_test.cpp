#include "FormsFixture.h"

#include "platform/Registry.h"

#include "platform/Error.h"
#include "platform/FolderList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>

#include <filesystem>

#include <unistd.h>

namespace {

QString text(const std::string& bytes)
{
    return QString::fromStdString(bytes);
}

// Opens the dialog with Button1 as a click would, lets `inside` move around
// in it and close it, and returns once the click is over. A check that
// fails inside leaves the dialog open; it is closed then, so that the test
// ends.
void useDialog(FormsFixture& f, const std::function<void(QDialog&)>& inside)
{
    QDialog& dialog = f.folderDialog();
    FormsFixture::whileModal([&] { f.click("Button1"); }, [&] {
        inside(dialog);
        if (dialog.isVisible())
            dialog.reject();
    });
}

QPushButton& button(const QDialog& dialog, const char* name)
{
    return FormsFixture::control<QPushButton>(dialog, name);
}

// The point of a row of the folder list, brought into view.
QPoint rowPoint(QListWidget& list, const QString& caption)
{
    const QList<QListWidgetItem*> found = list.findItems(caption, Qt::MatchExactly);
    if (found.isEmpty())
        qFatal("no folder row %s", qPrintable(caption));
    list.scrollToItem(found.front());
    return list.visualItemRect(found.front()).center();
}

// Opens the folder of a row, as moving to it and pressing Enter do.
void openRow(QListWidget& list, const QString& caption)
{
    const QList<QListWidgetItem*> found = list.findItems(caption, Qt::MatchExactly);
    if (found.isEmpty())
        qFatal("no folder row %s", qPrintable(caption));
    list.setCurrentItem(found.front());
    QTest::keyClick(&list, Qt::Key_Return);
}

QString nameOf(const std::string& folder)
{
    return text(std::filesystem::path(folder).filename().string());
}

} // namespace

// The folder dialog, the selected folder it owns and the folder strip of
// the main window that shows it.
class FolderDialogTest : public QObject {
    Q_OBJECT
private slots:
    void folderListRowsAndOpening();
    void dialogCloses_data();
    void dialogCloses();
    void lastDirAtStartup_data();
    void lastDirAtStartup();
    void unreadableSettingsFile();
    void failedWriteStillListsTheFolder();
    void folderNotUtf8RestoredAtNextStart();
    void noFolderForSettings();
    void handlerExceptionIsShownAndProgramGoesOn();
    void listOfAnotherFolderIsDropped();
    void labelShortensDeepFolder();
    void driveListFollowsFolder();
    void dialogsMadeWhenFirstOpened();
};

void FolderDialogTest::folderListRowsAndOpening()
{
    FormsFixture f(false);
    for (const char* name : {"beta", "Alfa", ".skryty", "alfa 2"})
        f.makeFolder(name);
    writeBytes(f.path("song.mp3"), "x");
    f.createForms();
    platform::DirectoryList& list = f.folderList();

    // The way down from the root, the selected folder highlighted, then its
    // subfolders by name; hidden folders and files are not rows.
    QStringList rows;
    for (int i = 0; i < list.count(); ++i)
        rows << list.item(i)->text();
    QStringList expected{QStringLiteral("/")};
    for (const QString& part : text(f.work()).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        expected << part;
    const int selectedRow = static_cast<int>(expected.size()) - 1;
    expected << QStringLiteral("Alfa") << QStringLiteral("alfa 2") << QStringLiteral("beta");
    QCOMPARE(rows, expected);
    QCOMPARE(list.currentRow(), selectedRow);

    // A single click only highlights; a double click opens; Enter opens.
    QDialog& dialog = f.folderDialog();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowPoint(list, QStringLiteral("beta")));
    QCOMPARE(list.directory(), f.work());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, rowPoint(list, QStringLiteral("beta")));
    QCOMPARE(list.directory(), f.path("beta"));
    QCOMPARE(files::workingFolder(), f.path("beta"));
    QCOMPARE(f.find<QLabel>("DirectoryLabel").text(), text(f.path("beta")));
    // Back up one level: the start folder now lies where it was selected.
    list.setCurrentRow(selectedRow);
    QTest::keyClick(&list, Qt::Key_Return);
    QCOMPARE(list.directory(), f.work());
    QVERIFY(dialog.isVisible());

    // A folder removed behind the list's back: the error, and it stays.
    std::filesystem::remove(f.path("beta"));
    openRow(list, QStringLiteral("beta"));
    QCOMPARE(list.directory(), f.work());
    QCOMPARE(f.boxes.size(), 1u);
    QCOMPARE(f.boxes[0].caption, QStringLiteral("Korvex v1.0"));
    dialog.hide();
}

void FolderDialogTest::dialogCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("movesOn");  // the subfolder is listed and stays selected
    QTest::addColumn<bool>("stored");   // LastDir names the subfolder
    QTest::newRow("OK") << "ok" << true << true;
    QTest::newRow("Esc") << "esc" << true << false;
    QTest::newRow("Zruš") << "cancel" << false << false;
    QTest::newRow("close box") << "close" << false << false;
}

void FolderDialogTest::dialogCloses()
{
    QFETCH(QString, how);
    QFETCH(bool, movesOn);
    QFETCH(bool, stored);

    FormsFixture f(false);
    const std::string sub = f.makeFolder("Hudba");
    writeBytes(sub + "/song.mp3", "x");
    f.createForms();
    const QLabel& label = f.find<QLabel>("DirectoryLabel");

    QString labelWhileOpen;
    useDialog(f, [&](QDialog& dialog) {
        QVERIFY(dialog.isVisible());
        openRow(f.folderList(), QStringLiteral("Hudba"));
        labelWhileOpen = label.text();
        QCOMPARE(files::workingFolder(), sub);
        if (how == "ok")
            QTest::mouseClick(&button(dialog, "OKBtn"), Qt::LeftButton);
        else if (how == "esc")
            QTest::keyClick(&f.folderList(), Qt::Key_Escape);
        else if (how == "cancel")
            QTest::mouseClick(&button(dialog, "ExitBtn"), Qt::LeftButton);
        else
            dialog.close();
    });

    QVERIFY(!f.folderDialog().isVisible());
    QCOMPARE(labelWhileOpen, text(sub));
    const std::string selected = movesOn ? sub : f.work();
    QCOMPARE(f.selectedFolder(), selected);
    QCOMPARE(files::workingFolder(), selected);
    QCOMPARE(label.text(), text(selected));
    QCOMPARE(f.rows(), movesOn ? 1 : 0);
    QCOMPARE(f.lastDir(), stored ? QVariant(text(sub)) : QVariant());
    QVERIFY(f.boxes.empty());
}

void FolderDialogTest::lastDirAtStartup_data()
{
    QTest::addColumn<QString>("setting"); // "none", or how LastDir is stored
    QTest::addColumn<QString>("folder");  // expected selected folder: "start" or "saved"
    QTest::addColumn<QString>("box");     // the message of the box, or empty
    QTest::newRow("no settings file") << "none" << "start" << QString();
    QTest::newRow("good") << "good" << "saved" << QString();
    QTest::newRow("empty") << "empty" << "start" << QString();
    QTest::newRow("start folder itself") << "start" << "start" << QString();
    QTest::newRow("gone") << "gone" << "start" << QStringLiteral("No such file or directory.");
    QTest::newRow("a list") << "list" << "start" << QStringLiteral("Invalid data type for 'LastDir'");
    QTest::newRow("bytes") << "bytes" << "start" << QStringLiteral("Invalid data type for 'LastDir'");
    QTest::newRow("garbage file") << "garbage" << "start" << QString();
}

void FolderDialogTest::lastDirAtStartup()
{
    QFETCH(QString, setting);
    QFETCH(QString, folder);
    QFETCH(QString, box);

    FormsFixture f(false);
    const std::string saved = f.makeFolder("saved");
    if (setting == "good")
        f.setLastDir(text(saved));
    else if (setting == "empty")
        f.setLastDir(QString());
    else if (setting == "start")
        f.setLastDir(text(f.work()));
    else if (setting == "gone")
        f.setLastDir(text(f.path("removed")));
    else if (setting == "list")
        f.setLastDir(QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    else if (setting == "bytes")
        f.setLastDir(QByteArray("\x01\x02", 2));
    else if (setting == "garbage")
        writeBytes(f.configFile().toStdString(), std::string("\0\xff[[\n=@Variant(\x01\n", 17));
    f.createForms();

    const std::string expected = folder == "saved" ? saved : f.work();
    QCOMPARE(f.selectedFolder(), expected);
    QCOMPARE(files::workingFolder(), expected);
    QCOMPARE(f.find<QLabel>("DirectoryLabel").text(), text(expected));
    QCOMPARE(f.rows(), 0);
    if (box.isEmpty()) {
        QCOMPARE(f.boxes.size(), 0u);
    } else {
        QCOMPARE(f.boxes.size(), 1u);
        QCOMPARE(f.boxes[0].caption, QStringLiteral("Korvex v1.0"));
        QVERIFY2(f.boxes[0].text.endsWith(box), qPrintable(f.boxes[0].text));
    }

    // Whatever the file held, confirming a folder stores it again.
    useDialog(f, [](QDialog& dialog) { QTest::mouseClick(&button(dialog, "OKBtn"), Qt::LeftButton); });
    QCOMPARE(f.lastDir(), QVariant(text(expected)));
    QCOMPARE(f.boxes.size(), box.isEmpty() ? 0u : 1u); // the write reports no failure
}

void FolderDialogTest::unreadableSettingsFile()
{
    // A settings "file" that is a folder cannot be read: start-up goes on
    // quietly.
    FormsFixture f(false);
    std::filesystem::create_directories(f.configFile().toStdString());
    f.createForms();
    QCOMPARE(f.selectedFolder(), f.work());
    QCOMPARE(f.boxes.size(), 0u);
}

void FolderDialogTest::failedWriteStillListsTheFolder()
{
    // Confirming a folder reports the failed write, and still lists it.
    FormsFixture f(false);
    std::filesystem::create_directories(f.configFile().toStdString());
    const std::string sub = f.makeFolder("sub");
    writeBytes(sub + "/a.mp3", "x");
    f.createForms();

    useDialog(f, [&](QDialog& dialog) {
        openRow(f.folderList(), QStringLiteral("sub"));
        QTest::mouseClick(&button(dialog, "OKBtn"), Qt::LeftButton);
    });
    QCOMPARE(f.boxes.size(), 1u);
    QCOMPARE(f.boxes[0].caption, QStringLiteral("Korvex v1.0"));
    QCOMPARE(f.boxes[0].text, QStringLiteral("Failed to set data for 'LastDir'"));
    QCOMPARE(f.selectedFolder(), sub);
    QCOMPARE(f.rows(), 1);
}

void FolderDialogTest::folderNotUtf8RestoredAtNextStart()
{
    FormsFixture f;
    const std::string latin1 = f.work() + "/Hudba \xe9";
    if (!std::filesystem::create_directory(latin1))
        QSKIP("this file system refuses a name that is not UTF-8");

    useDialog(f, [&](QDialog& dialog) {
        f.folderList().setDirectory(latin1);
        QTest::mouseClick(&button(dialog, "OKBtn"), Qt::LeftButton);
    });
    QVERIFY(f.boxes.empty());

    // The next start, from the folder the program was started in before.
    QVERIFY(files::enterFolder(f.work()));
    f.createForms();
    QCOMPARE(f.selectedFolder(), latin1);
    QCOMPARE(files::workingFolder(), latin1);
    QVERIFY(f.boxes.empty());
}

void FolderDialogTest::noFolderForSettings()
{
    // Without HOME and XDG_CONFIG_HOME the settings have no place: the start
    // is quiet, and confirming a folder says once why it is not stored.
    struct RestoreHome {
        QByteArray value = qgetenv("HOME");
        bool set = qEnvironmentVariableIsSet("HOME");
        ~RestoreHome() { set ? qputenv("HOME", value) : qunsetenv("HOME"); }
    } restoreHome;
    FormsFixture f(false);
    const std::string sub = f.makeFolder("sub");
    qunsetenv("HOME");
    qunsetenv("XDG_CONFIG_HOME");
    // Checked first, so that a fault writes nothing at the root.
    QCOMPARE(platform::Registry::filePath(), QString());
    f.createForms();
    QVERIFY(f.boxes.empty());

    useDialog(f, [&](QDialog& dialog) {
        f.folderList().setDirectory(sub);
        QTest::mouseClick(&button(dialog, "OKBtn"), Qt::LeftButton);
    });
    QCOMPARE(f.boxes.size(), 1u);
    QCOMPARE(f.boxes[0].text, QStringLiteral("Failed to set data for 'LastDir'\n"
                                             "No folder for settings: neither HOME nor XDG_CONFIG_HOME is set."));
    QCOMPARE(f.selectedFolder(), sub);
}

void FolderDialogTest::handlerExceptionIsShownAndProgramGoesOn()
{
    // The folder to go back to after "Zruš" has gone: the failure ends the
    // click on Button1, the list stays on the folder it was on.
    FormsFixture f;
    const std::string kept = f.makeFolder("kept");
    const std::string other = f.makeFolder("other");
    f.chooseFolder(kept);
    useDialog(f, [&](QDialog& dialog) {
        openRow(f.folderList(), nameOf(f.work()));
        openRow(f.folderList(), QStringLiteral("other"));
        std::filesystem::remove(kept);
        QTest::mouseClick(&button(dialog, "ExitBtn"), Qt::LeftButton);
    });
    QCOMPARE(f.boxes.size(), 1u);
    QCOMPARE(f.boxes[0].caption, QStringLiteral("Korvex v1.0"));
    QCOMPARE(f.boxes[0].text, QStringLiteral("Cannot open the folder %1: No such file or directory.").arg(text(kept)));
    QCOMPARE(f.selectedFolder(), other);
    QCOMPARE(files::workingFolder(), other);

    // The program goes on: the next action works.
    f.click("RefreshDirectoryBtn");
    QCOMPARE(f.status(0), QStringLiteral("MP3's listed : 0"));
    QCOMPARE(f.boxes.size(), 1u);
}

void FolderDialogTest::listOfAnotherFolderIsDropped()
{
    // The listed folder vanished while the user browsed elsewhere: "Zruš"
    // cannot go back, and the folder browsed to stays selected. Its files of
    // the same names are no files the user listed.
    FormsFixture f;
    const std::string kept = f.makeFolder("kept");
    const std::string other = f.makeFolder("other");
    const std::string tagged = std::string(300, 'x') + "TAG" + std::string(124, ' ') + "\x11";
    writeBytes(kept + "/a.mp3", tagged);
    writeBytes(other + "/a.mp3", tagged);
    writeBytes(other + "/b.mp3", "untagged");
    f.chooseFolder(kept);
    f.clickRow(0);
    QVERIFY(f.find("TagEditGroupBox").isVisibleTo(&f.main()));
    f.find<QLineEdit>("TitleEdit").setText(QStringLiteral("Kept"));
    useDialog(f, [&](QDialog& dialog) {
        openRow(f.folderList(), nameOf(f.work()));
        openRow(f.folderList(), QStringLiteral("other"));
        std::filesystem::remove_all(kept);
        QTest::mouseClick(&button(dialog, "ExitBtn"), Qt::LeftButton);
    });
    QCOMPARE(f.boxes.size(), 1u);
    QCOMPARE(f.selectedFolder(), other);

    // Tab 1 as after a listing that found nothing.
    QCOMPARE(f.rows(), 0);
    QCOMPARE(f.status(0), QStringLiteral("MP3's listed : 0"));
    QCOMPARE(f.status(1), QStringLiteral("File Size : "));
    QVERIFY(f.find("NoMp3SelectedGroupBox").isVisibleTo(&f.main()));
    QVERIFY(!f.find("TagEditGroupBox").isVisibleTo(&f.main()));

    // Nothing writes into the folder the user did not list.
    f.find<QAbstractButton>("WriteTagBtn").click();
    f.click("MassArtistCheckBox");
    FormsFixture::typeInto(f.find<QLineEdit>("MassArtistEdit"), QStringLiteral("Nova"));
    f.click("MassApplyTagBtn");
    f.click("SetTagsByFileBtn");
    QCOMPARE(f.report().last(), QStringLiteral("Applied tags to 0 files."));
    f.click("Button3");
    QCOMPARE(f.report().last(), QStringLiteral("Renamed 0 files."));
    QCOMPARE(readBytes(other + "/a.mp3"), tagged);
    QCOMPARE(readBytes(other + "/b.mp3"), std::string("untagged"));
    QCOMPARE(f.boxes.size(), 1u);

    // A listing of the folder shows its files as usual.
    f.click("RefreshDirectoryBtn");
    QCOMPARE(f.listed(), QStringList({"a.mp3", "b.mp3"}));
}

void FolderDialogTest::labelShortensDeepFolder()
{
    FormsFixture f;
    const std::string deep = f.makeFolder("Hudobna zbierka/Slovenske kapely/Rocky 1995/Druhy album/Disk 1");
    f.chooseFolder(deep);
    const QLabel& label = f.find<QLabel>("DirectoryLabel");
    const QString shown = label.text();
    QVERIFY2(shown.startsWith(QStringLiteral("/.../")), qPrintable(shown));
    QVERIFY2(shown.endsWith(QStringLiteral("/Disk 1")), qPrintable(shown));
    QVERIFY(label.fontMetrics().horizontalAdvance(shown) <= 209);
    QCOMPARE(label.width(), 209);
    QCOMPARE(f.selectedFolder(), deep);
}

void FolderDialogTest::driveListFollowsFolder()
{
    FormsFixture f(false);
    const std::string sub = f.makeFolder("sub");
    f.createForms();
    auto& drives = FormsFixture::control<platform::DriveList>(f.folderDialog(), "DriveComboBox");
    QVERIFY(drives.count() > 0);
    const QString volume = QStorageInfo(text(f.work())).rootPath();
    QCOMPARE(drives.currentRoot(), volume);
    const int own = drives.findData(volume);
    QVERIFY(own >= 0);

    // Another volume whose root can be entered, to leave the folder's for.
    int other = -1;
    for (int i = 0; i < drives.count() && other < 0; ++i) {
        const QByteArray root = QFile::encodeName(drives.itemData(i).toString());
        if (i != own && ::access(root.constData(), X_OK) == 0)
            other = i;
    }
    if (other < 0)
        QSKIP("one volume only: the drive list has no other volume to choose");

    // A volume chosen for the first time opens at its root; choosing the
    // folder's volume again goes back to the folder last opened there.
    openRow(f.folderList(), QStringLiteral("sub"));
    FormsFixture::chooseItem(drives, other);
    const QString otherRoot = drives.itemData(other).toString();
    QCOMPARE(text(f.selectedFolder()), otherRoot);
    FormsFixture::chooseItem(drives, drives.findData(volume));
    QCOMPARE(f.selectedFolder(), sub);
    QCOMPARE(f.find<QLabel>("DirectoryLabel").text(), text(sub));
    QVERIFY(f.boxes.empty());
}

void FolderDialogTest::dialogsMadeWhenFirstOpened()
{
    // A start makes neither dialog, yet the folder strip shows LastDir, and
    // the command line's folder is entered as the dialog would enter it.
    FormsFixture f(false);
    const std::string saved = f.makeFolder("saved");
    const std::string other = f.makeFolder("other");
    f.makeFolder("other/inner");
    f.setLastDir(text(saved));
    f.createForms();
    QVERIFY(!f.main().findChild<QDialog*>(QStringLiteral("SelectDirectoryForm")));
    QVERIFY(!f.main().findChild<QDialog*>(QStringLiteral("AboutForm")));
    QCOMPARE(f.find<QLabel>("DirectoryLabel").text(), text(saved));
    QCOMPARE(files::workingFolder(), saved);
    f.main().openFolder(other, {});
    QCOMPARE(f.find<QLabel>("DirectoryLabel").text(), text(other));
    QCOMPARE(files::workingFolder(), other);
    QVERIFY_THROWS_EXCEPTION(platform::Error, f.main().openFolder(f.path("gone"), {}));
    QCOMPARE(files::workingFolder(), other);

    // Opened for the first time, it is made on the selected folder.
    QStringList rows;
    QString shownFolder;
    FormsFixture::whileModal([&] { f.click("Button1"); }, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto& list = FormsFixture::control<platform::DirectoryList>(*dialog, "DirectoryListBox");
        shownFolder = text(list.directory());
        for (int i = 0; i < list.count(); ++i)
            rows << list.item(i)->text();
        dialog->reject();
    });
    QCOMPARE(shownFolder, text(other));
    QCOMPARE(rows.last(), QStringLiteral("inner"));
    QCOMPARE(&f.folderDialog(), f.main().findChild<QDialog*>(QStringLiteral("SelectDirectoryForm")));
    QCOMPARE(f.selectedFolder(), other);
    QVERIFY(f.boxes.empty());
}

ONDREL_QTEST_MAIN(FolderDialogTest)
#include "folderdialog_test.moc"
