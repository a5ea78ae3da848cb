/*
 * Drives the main window, the folder dialog and the about box through a FormsFixture, with clicks
 * and keys or by calling the controls directly, and checks what the user sees together with the
 * working folder and the stored LastDir. Message boxes are collected in f.boxes, so a test can
 * demand that none or just one appeared. Tests that need folders or settings in place before
 * start-up construct the fixture with false, prepare the disk and then call createForms. Modal
 * dialogs block their opener, so useDialog and whileModal run the user's part while the dialog is
 * open.
 */
#include "FormsFixture.h"

#include "platform/Error.h"
#include "platform/FolderList.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStorageInfo>
#include <QTabWidget>

#include <filesystem>

namespace {

QString text(const std::string& bytes)
{
    return QString::fromStdString(bytes);
}

// Opens the dialog with Button1 as a click would, lets the action move
// around in it and close it, and returns once Button1Click has finished.
void useDialog(FormsFixture& f, const std::function<void(TSelectDirectoryForm&)>& action)
{
    // The step that opens the dialog comes first and the user's part second; the click does not
    // return until the dialog is closed.
    FormsFixture::whileModal([&] { QTest::mouseClick(f.main().Button1, Qt::LeftButton); },
        [&] { action(f.dialog()); });
}

int rowOf(const QListWidget* list, const QString& caption)
{
    // The folders on the way down come first in the list, so when a subfolder has the same name as
    // one of them, the row of the upper one is returned.
    const auto found = list->findItems(caption, Qt::MatchExactly);
    return found.isEmpty() ? -1 : list->row(found.front());
}

} // namespace

class ShellTest : public QObject {
    Q_OBJECT
private slots:
    void startState();
    void mainWindowShape();
    void tabEnterRules();
    void tabEnteredByFocus();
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
    void notifyCatchesWhatAnEventHandlerThrows();
    void exceptionText_data();
    void exceptionText();
    void labelShortensDeepFolder();
    void shortenFolder_data();
    void shortenFolder();
    void driveListFollowsFolder();
    void aboutBox();
    void exitEndsLoopWithZero();
};

void ShellTest::startState()
{
    FormsFixture f;
    TMainForm& w = f.main();
    QCOMPARE(w.windowTitle(), QStringLiteral("Ondrel  v1.1 Sk"));
    QCOMPARE(w.PageControl1->currentWidget(), w.TabSheet1);
    QCOMPARE(w.ListCount(), 0);
    QCOMPARE(w.StatusPanel(0), QStringLiteral("MP3 v zozname: 0"));
    QCOMPARE(w.StatusPanel(1), QStringLiteral("Veľkosť : "));
    QCOMPARE(w.StatusPanel(2), QStringLiteral(" "));
    QCOMPARE(w.ProgressBar1->value(), 0);
    // isHidden tells what was set on the control itself; isVisible would also be false when just
    // the window is not shown.
    QVERIFY(!w.NoMp3SelectedGroupBox->isHidden());
    QVERIFY(w.TagEditGroupBox->isHidden());
    QVERIFY(w.NoTagGroupBox->isHidden());
    QVERIFY(w.OutPutBox->isHidden());
    QVERIFY(!w.OutPutBox->isEnabled());
    QVERIFY(!w.LogoPanel->isHidden());
    QCOMPARE(w.SelectedFolder(), f.work());
    QCOMPARE(files::workingFolder(), f.work());
    QCOMPARE(w.DirectoryLabel->text(), text(f.work()));
    QVERIFY(f.boxes.empty());

    // Every form control is found by its name.
    for (const char* name : {"MainMenu1", "FileMenu", "HelpMenu", "Bevel1", "MainBottomPanel", "Panel2", "Label7",
             "DirectoryLabel", "Button1", "PageControl1", "TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4",
             "LogoPanel", "Image1", "OutPutBox", "StatusBar", "ProgressBar1", "MP3ListGroupBox", "ListView",
             "RefreshDirectoryBtn", "NoMp3SelectedGroupBox", "TagEditGroupBox", "NoTagGroupBox"})
        QVERIFY2(w.findChild<QWidget*>(QLatin1String(name)), name);
    // Actions are not widgets, so the loop above cannot find these two.
    QVERIFY(w.findChild<QAction*>(QStringLiteral("FileExitMenu")));
    QVERIFY(w.findChild<QAction*>(QStringLiteral("HelpAboutMenu")));
}

void ShellTest::mainWindowShape()
{
    FormsFixture f;
    TMainForm& w = f.main();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QStringList tabs;
    for (int i = 0; i < w.PageControl1->count(); ++i)
        tabs << w.PageControl1->tabText(i);
    QCOMPARE(tabs, QStringList({QStringLiteral("Editovanie Tagu"), QStringLiteral("Hromadný Tag"),
                       QStringLiteral("Tagy podľa súboru"), QStringLiteral("Súbory podľa Tagu")}));
    QCOMPARE(w.FileMenu->title(), QStringLiteral("&Súbor"));
    QCOMPARE(w.HelpMenu->title(), QStringLiteral("&Pomocník"));
    QCOMPARE(w.FileExitMenu->text(), QStringLiteral("&Koniec"));
    QCOMPARE(w.HelpAboutMenu->text(), QStringLiteral("&O programe"));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));

    // The progress bar lies inside the right end of the status strip, and
    // the logo strip ends above the strip.
    const QRect strip(w.StatusBar->mapTo(&w, QPoint(0, 0)), w.StatusBar->size());
    // Mapped to window coordinates, so that the comparison does not depend on which parent each
    // control has.
    const QRect bar(w.ProgressBar1->mapTo(&w, QPoint(0, 0)), w.ProgressBar1->size());
    const QRect logo(w.LogoPanel->mapTo(&w, QPoint(0, 0)), w.LogoPanel->size());
    QVERIFY(strip.contains(bar));
    QCOMPARE(bar.right(), strip.right());
    QVERIFY(logo.bottom() < strip.top());
    // QRect::bottom is the last row inside, top + height - 1; in a window 400 high the strip ends
    // at 399.
    QCOMPARE(strip.bottom(), w.height() - 1);
    QCOMPARE(w.ProgressBar1->minimum(), 0);
    QCOMPARE(w.ProgressBar1->maximum(), 100);
    QCOMPARE(w.OutPutBox->parentWidget(), w.LogoPanel);
}

void ShellTest::tabEnterRules()
{
    FormsFixture f;
    TMainForm& w = f.main();
    // Puts back the state after a run. It is called again after a page change that hid the box.
    // The panel is shown as well because the box lies in it.
    const auto batchRunShowsReport = [&] {
        w.LogoPanel->setVisible(true);
        w.OutPutBox->setEnabled(true);
        w.OutPutBox->setVisible(true);
        w.SetStatusPanel(1, QStringLiteral("File Size : 3"));
    };

    batchRunShowsReport();
    // The pages are entered in the order 3, 4, 2, 1, since choosing the page that is already
    // current, the first one at start, would not count as entering.
    w.PageControl1->setCurrentWidget(w.TabSheet3);
    QVERIFY(!w.OutPutBox->isHidden());
    QCOMPARE(w.StatusPanel(1), QStringLiteral("File Size : 3"));

    // The report is still up from the step before, so this page alone must hide and disable it;
    // the size text stays.
    w.PageControl1->setCurrentWidget(w.TabSheet4);
    QVERIFY(w.OutPutBox->isHidden());
    QVERIFY(!w.OutPutBox->isEnabled());
    QVERIFY(!w.LogoPanel->isHidden());
    QCOMPARE(w.StatusPanel(1), QStringLiteral("File Size : 3"));

    batchRunShowsReport();
    w.PageControl1->setCurrentWidget(w.TabSheet2);
    QVERIFY(w.OutPutBox->isHidden());
    // Entering the second page is the case here that also clears the panel.
    QCOMPARE(w.StatusPanel(1), QString());

    batchRunShowsReport();
    // Hides the report as the fourth page does, and leaves the panel alone.
    w.PageControl1->setCurrentWidget(w.TabSheet1);
    QVERIFY(w.OutPutBox->isHidden());
    QCOMPARE(w.StatusPanel(1), QStringLiteral("File Size : 3"));
}

void ShellTest::tabEnteredByFocus()
{
    FormsFixture f;
    TMainForm& w = f.main();
    w.show();
    w.activateWindow();
    // Focus events reach controls only in the active window; without the wait the steps below
    // would depend on timing.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Starts from a control outside the pages, so that the next focus change crosses into the
    // page.
    w.Button1->setFocus();
    w.OutPutBox->setEnabled(true);
    w.OutPutBox->setVisible(true);

    // Focus moving inside the page is no entering; from outside it is.
    w.RefreshDirectoryBtn->setFocus();
    QVERIFY(w.OutPutBox->isHidden());
    // Shown again by hand, as the entry just hid it; if the next move counted as entering, it
    // would vanish again.
    w.OutPutBox->setVisible(true);
    w.ListView->setFocus();
    QVERIFY(!w.OutPutBox->isHidden());

    // Focus that returns with the window, after another window was active,
    // enters no page: the report of a run stays.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Qt gives the focus back to the list, so a focus change did take place and had to be told
    // apart from entering.
    QCOMPARE(w.focusWidget(), w.ListView);
    QVERIFY(!w.OutPutBox->isHidden());
}

void ShellTest::folderListRowsAndOpening()
{
    // false delays the forms: the folders must be on disk before the list is first read.
    FormsFixture f(false);
    for (const char* name : {"beta", "Alfa", ".skryty", "alfa 2"})
        f.makeFolder(name);
    writeBytes(f.path("song.mp3"), "x");
    f.createForms();
    platform::DirectoryList* list = f.dialog().DirectoryListBox;

    // The way down from the root, the selected folder highlighted, then its
    // subfolders by name; hidden folders and files are not rows.
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    QStringList expected{QStringLiteral("/")};
    for (const QString& part : QString::fromStdString(f.work()).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        expected << part;
    // Taken before the subfolders are added. For /tmp/x the rows are /, tmp and x, so the size is
    // 3 and the selected row is 2.
    const int selectedRow = static_cast<int>(expected.size()) - 1;
    expected << QStringLiteral("Alfa") << QStringLiteral("alfa 2") << QStringLiteral("beta");
    QCOMPARE(rows, expected);
    QCOMPARE(list->currentRow(), selectedRow);

    // A single click only highlights; a double click opens; Enter opens.
    f.dialog().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.dialog()));
    const auto rowPoint = [&](const QString& caption) {
        QListWidgetItem* item = list->findItems(caption, Qt::MatchExactly).front();
        // A row outside the viewport has a rectangle where no click would land, so it is scrolled
        // in first.
        list->scrollToItem(item);
        return list->visualItemRect(item).center();
    };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowPoint(QStringLiteral("beta")));
    QCOMPARE(list->directory(), f.work());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowPoint(QStringLiteral("beta")));
    QCOMPARE(list->directory(), f.path("beta"));
    QCOMPARE(files::workingFolder(), f.path("beta"));
    QCOMPARE(f.main().DirectoryLabel->text(), text(f.path("beta")));
    // Back up one level: the start folder now lies where it was selected.
    list->setCurrentRow(selectedRow);
    // The rows down to the start folder are the same inside beta, so the old index still names it.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(list->directory(), f.work());
    QVERIFY(f.dialog().isVisible());

    // A folder removed behind the list's back: the error, and it stays.
    std::filesystem::remove(f.path("beta"));
    // The signal is emitted directly: what matters is opening a row whose folder has gone, not the
    // mouse.
    emit list->itemDoubleClicked(list->findItems(QStringLiteral("beta"), Qt::MatchExactly).front());
    QCOMPARE(list->directory(), f.work());
    QCOMPARE(f.boxes.size(), 1u);
    QCOMPARE(f.boxes[0].caption, QStringLiteral("Korvex v1.0"));
    f.dialog().hide();
}

void ShellTest::dialogCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("movesOn");  // the subfolder is listed and stays selected
    QTest::addColumn<bool>("stored");   // LastDir names the subfolder
    QTest::newRow("OK") << "ok" << true << true;
    // Esc keeps the folder that was opened but does not store it, unlike OK; the two rows below go
    // back to the folder from before.
    QTest::newRow("Esc") << "esc" << true << false;
    QTest::newRow("Zruš") << "cancel" << false << false;
    QTest::newRow("close box") << "close" << false << false;
}

void ShellTest::dialogCloses()
{
    QFETCH(QString, how);
    QFETCH(bool, movesOn);
    QFETCH(bool, stored);

    FormsFixture f(false);
    const std::string sub = f.makeFolder("Hudba");
    writeBytes(sub + "/song.mp3", "x");
    f.createForms();
    TMainForm& w = f.main();

    QString labelWhileOpen;
    useDialog(f, [&](TSelectDirectoryForm& dialog) {
        QVERIFY(dialog.isVisible());
        // Opening the row changes the label and the working folder at once, before the dialog is
        // confirmed.
        dialog.DirectoryListBox->openRow(rowOf(dialog.DirectoryListBox, QStringLiteral("Hudba")));
        labelWhileOpen = w.DirectoryLabel->text();
        QCOMPARE(files::workingFolder(), sub);
        if (how == "ok")
            dialog.OKBtn->click();
        else if (how == "esc")
            QTest::keyClick(dialog.DirectoryListBox, Qt::Key_Escape);
        else if (how == "cancel")
            dialog.ExitBtn->click();
        else
            dialog.close();
    });

    QVERIFY(!f.dialog().isVisible());
    QCOMPARE(labelWhileOpen, text(sub));
    const std::string selected = movesOn ? sub : f.work();
    QCOMPARE(w.SelectedFolder(), selected);
    QCOMPARE(files::workingFolder(), selected);
    QCOMPARE(w.DirectoryLabel->text(), text(selected));
    // One song lies in the subfolder and none in the start folder, so a count of 1 shows that the
    // subfolder was listed.
    QCOMPARE(w.ListCount(), movesOn ? 1 : 0);
    // An invalid QVariant stands for a LastDir that was never written.
    QCOMPARE(f.lastDir(), stored ? QVariant(text(sub)) : QVariant());
    QVERIFY(f.boxes.empty());
}

void ShellTest::lastDirAtStartup_data()
{
    QTest::addColumn<QString>("setting"); // "none", or how LastDir is stored
    QTest::addColumn<QString>("folder");  // expected selected folder: "start" or "saved"
    QTest::addColumn<QString>("box");     // the message of the box, or empty
    QTest::newRow("no settings file") << "none" << "start" << QString();
    QTest::newRow("good") << "good" << "saved" << QString();
    QTest::newRow("empty") << "empty" << "start" << QString();
    QTest::newRow("start folder itself") << "start" << "start" << QString();
    // The period comes from exceptionText, which adds one after a letter. The two messages below
    // end in an apostrophe and get none.
    QTest::newRow("gone") << "gone" << "start" << QStringLiteral("No such file or directory.");
    QTest::newRow("a list") << "list" << "start" << QStringLiteral("Invalid data type for 'LastDir'");
    QTest::newRow("bytes") << "bytes" << "start" << QStringLiteral("Invalid data type for 'LastDir'");
    QTest::newRow("garbage file") << "garbage" << "start" << QString();
}

void ShellTest::lastDirAtStartup()
{
    QFETCH(QString, setting);
    QFETCH(QString, folder);
    QFETCH(QString, box);

    FormsFixture f(false);
    const std::string saved = f.makeFolder("saved");
    // The setting "none" matches no branch, so no settings file is made. The garbage is given with
    // its length, 17 bytes, because it starts with a zero byte.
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
    QCOMPARE(f.main().SelectedFolder(), expected);
    QCOMPARE(files::workingFolder(), expected);
    QCOMPARE(f.main().DirectoryLabel->text(), text(expected));
    QCOMPARE(f.main().ListCount(), 0);
    if (box.isEmpty()) {
        QCOMPARE(f.boxes.size(), 0u);
    } else {
        QCOMPARE(f.boxes.size(), 1u);
        QCOMPARE(f.boxes[0].caption, QStringLiteral("Korvex v1.0"));
        // Just the end is compared, as the text before it can name a folder.
        QVERIFY2(f.boxes[0].text.endsWith(box), qPrintable(f.boxes[0].text));
    }

    // Whatever the file held, confirming a folder stores it again.
    useDialog(f, [](TSelectDirectoryForm& dialog) { dialog.OKBtn->click(); });
    QCOMPARE(f.lastDir(), QVariant(text(expected)));
    // The count still covers the start-up box, so it stays at one where a box was expected.
    QCOMPARE(f.boxes.size(), box.isEmpty() ? 0u : 1u); // the write reports no failure
}

void ShellTest::unreadableSettingsFile()
{
    // A settings "file" that is a folder cannot be read: start-up goes on
    // quietly; confirming a folder reports the failed write.
    FormsFixture f(false);
    std::filesystem::create_directories(f.configFile().toStdString());
    f.createForms();
    QCOMPARE(f.main().SelectedFolder(), f.work());
    QCOMPARE(f.boxes.size(), 0u);
}

void ShellTest::failedWriteStillListsTheFolder()
{
    FormsFixture f(false);
    // A folder takes the place of the settings file, so that the write must fail.
    std::filesystem::create_directories(f.configFile().toStdString());
    const std::string sub = f.makeFolder("sub");
    writeBytes(sub + "/a.mp3", "x");
    f.createForms();

    useDialog(f, [&](TSelectDirectoryForm& dialog) {
        dialog.DirectoryListBox->setDirectory(sub);
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    });
    QCOMPARE(f.boxes.size(), 1u);
    QCOMPARE(f.boxes[0].caption, QStringLiteral("Korvex v1.0"));
    QCOMPARE(f.boxes[0].text, QStringLiteral("Failed to set data for 'LastDir'"));
    QCOMPARE(f.main().SelectedFolder(), sub);
    // The folder has its song listed although the write failed, so a failure to store must not
    // cost the user the listing.
    QCOMPARE(f.main().ListCount(), 1);
}

void ShellTest::folderNotUtf8RestoredAtNextStart()
{
    FormsFixture f;
    const std::string latin1 = f.work() + "/Hudba \xe9";
    if (!std::filesystem::create_directory(latin1))
        QSKIP("this file system refuses a name that is not UTF-8");

    useDialog(f, [&](TSelectDirectoryForm& dialog) {
        // setDirectory takes the raw bytes, so the test does not depend on how a row's caption
        // shows 0xE9.
        dialog.DirectoryListBox->setDirectory(latin1);
        dialog.OKBtn->click();
    });
    QVERIFY(f.boxes.empty());

    // The next start, from the folder the program was started in before.
    QVERIFY(files::enterFolder(f.work()));
    // With the working folder put back, the odd folder can come only from the stored setting.
    f.createForms();
    QCOMPARE(f.main().SelectedFolder(), latin1);
    QCOMPARE(files::workingFolder(), latin1);
    QVERIFY(f.boxes.empty());
}

void ShellTest::noFolderForSettings()
{
    // Without HOME and XDG_CONFIG_HOME the settings have no place: the start
    // is quiet, and confirming a folder says once why it is not stored.
    struct RestoreHome {
        // Both members are read when the object is built, before the variables are unset below.
        QByteArray value = qgetenv("HOME");
        bool set = qEnvironmentVariableIsSet("HOME");
        // Declared before the fixture, the object is destroyed after it, so HOME returns last.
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

    useDialog(f, [&](TSelectDirectoryForm& dialog) {
        dialog.DirectoryListBox->setDirectory(sub);
        dialog.OKBtn->click();
    });
    QCOMPARE(f.boxes.size(), 1u);
    // The error's own text ends in "set"; the period is added when it is shown.
    QCOMPARE(f.boxes[0].text, QStringLiteral("Failed to set data for 'LastDir'\n"
                                             "No folder for settings: neither HOME nor XDG_CONFIG_HOME is set."));
    QCOMPARE(f.main().SelectedFolder(), sub);
}

void ShellTest::handlerExceptionIsShownAndProgramGoesOn()
{
    // The folder to go back to after "Zruš" has gone: the failure ends
    // Button1Click, the list stays on the folder it was on.
    FormsFixture f;
    const std::string kept = f.makeFolder("kept");
    const std::string other = f.makeFolder("other");
    f.chooseFolder(kept);
    useDialog(f, [&](TSelectDirectoryForm& dialog) {
        dialog.DirectoryListBox->setDirectory(other);
        // Removed while the dialog stands on the other folder, so that the way back is there at
        // opening and gone when the button is clicked.
        std::filesystem::remove(kept);
        dialog.ExitBtn->click();
    });
    QCOMPARE(f.boxes.size(), 1u);
    QCOMPARE(f.boxes[0].caption, QStringLiteral("Korvex v1.0"));
    QCOMPARE(f.boxes[0].text, QStringLiteral("Cannot open the folder %1: No such file or directory.").arg(text(kept)));
    // The failed return must leave window and process on the same folder.
    QCOMPARE(f.main().SelectedFolder(), other);
    QCOMPARE(files::workingFolder(), other);

    // The program goes on: the next action works.
    QTest::mouseClick(f.main().RefreshDirectoryBtn, Qt::LeftButton);
    QCOMPARE(f.main().StatusPanel(0), QStringLiteral("MP3's listed : 0"));
    QCOMPARE(f.boxes.size(), 1u);
}

void ShellTest::notifyCatchesWhatAnEventHandlerThrows()
{
    struct Thrower : QObject {
        bool event(QEvent* event) override
        {
            // A user event is one that Qt does not send to this object by itself.
            if (event->type() == QEvent::User)
                throw platform::Error("Cannot read the key");
            return QObject::event(event);
        }
    };
    FormsFixture f;
    Thrower thrower;
    QEvent event(QEvent::User);
    // sendEvent goes through the application's notify, which must catch the exception. Calling
    // thrower.event directly would let it pass into the test.
    QCoreApplication::sendEvent(&thrower, &event);
    QCOMPARE(f.boxes.size(), 1u);
    QCOMPARE(f.boxes[0].caption, QStringLiteral("Korvex v1.0"));
    QCOMPARE(f.boxes[0].text, QStringLiteral("Cannot read the key."));
}

// A period is added after a letter, a digit or a slash, and not after a period, an exclamation
// mark, an apostrophe or a hyphen. An empty message stays empty.
void ShellTest::exceptionText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Not found" << "Not found.";
    QTest::newRow("period") << "Done." << "Done.";
    QTest::newRow("apostrophe") << "Invalid data type for 'LastDir'" << "Invalid data type for 'LastDir'";
    QTest::newRow("exclamation") << "Oops!" << "Oops!";
    QTest::newRow("hyphen") << "a -" << "a -";
    QTest::newRow("slash") << "in /" << "in /.";
    QTest::newRow("digit") << "I/O error 2" << "I/O error 2.";
    // A letter outside ASCII counts as a letter too.
    QTest::newRow("accented") << "Chyba č" << "Chyba č.";
    QTest::newRow("empty") << "" << "";
}

void ShellTest::exceptionText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(platform::exceptionText(message), shown);
}

void ShellTest::labelShortensDeepFolder()
{
    FormsFixture f;
    const std::string deep = f.makeFolder("Hudobna zbierka/Slovenske kapely/Rocky 1995/Druhy album/Disk 1");
    f.chooseFolder(deep);
    const QLabel* label = f.main().DirectoryLabel;
    const QString shown = label->text();
    QVERIFY2(shown.startsWith(QStringLiteral("/.../")), qPrintable(shown));
    QVERIFY2(shown.endsWith(QStringLiteral("/Disk 1")), qPrintable(shown));
    // The text must fit the label's width, 209, measured in the label's own font.
    QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= 209);
    QCOMPARE(label->width(), 209);
    // Shortening is for display; the selected folder keeps its whole path.
    QCOMPARE(f.main().SelectedFolder(), deep);
}

void ShellTest::shortenFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fits") << "/home/eva" << 400 << "/home/eva";
    QTest::newRow("root") << "/" << 10 << "/";
    // Width 0 marks the rows for which the test measures the room itself, so shown is left empty.
    QTest::newRow("front folders go first") << "/home/eva/Hudba/Album" << 0 << "";
    QTest::newRow("last name too long alone") << "/a/VeryLongFolderNameThatNeverFits" << 0 << "";
}

void ShellTest::shortenFolder()
{
    QFETCH(QString, folder);
    QFETCH(int, width);
    QFETCH(QString, shown);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    const QFontMetrics metrics(font);
    if (width > 0) {
        QCOMPARE(platform::shortenFolder(folder, metrics, width), shown);
        return;
    }
    // Give exactly the room of each candidate and check the rule picks it.
    if (QTest::currentDataTag() == QByteArray("front folders go first")) {
        // With room for exactly /.../Hudba/Album, the longer /.../eva/Hudba/Album does not fit, so
        // the answer drops one more front folder; the last name stays whole.
        for (const QString& candidate : {QStringLiteral("/.../eva/Hudba/Album"), QStringLiteral("/.../Hudba/Album"),
                 QStringLiteral("/.../Album")})
            QCOMPARE(platform::shortenFolder(folder, metrics, metrics.horizontalAdvance(candidate)), candidate);
    } else {
        // Room for /.../VeryLong is less than the whole last name needs, so that name itself is
        // cut. How the cut ends is left open: the start and the width are checked.
        const int room = metrics.horizontalAdvance(QStringLiteral("/.../VeryLong"));
        const QString result = platform::shortenFolder(folder, metrics, room);
        QVERIFY2(result.startsWith(QStringLiteral("/.../Very")), qPrintable(result));
        QVERIFY(metrics.horizontalAdvance(result) <= room);
    }
}

void ShellTest::driveListFollowsFolder()
{
    FormsFixture f;
    const std::string sub = f.makeFolder("sub");
    platform::DriveList* drives = f.dialog().DriveComboBox;
    QVERIFY(drives->count() > 0);
    const QString volume = QStorageInfo(text(f.work())).rootPath();
    QCOMPARE(drives->currentRoot(), volume);

    // Choosing the volume again goes back to the folder last opened there.
    f.dialog().DirectoryListBox->setDirectory(sub);
    f.dialog().DirectoryListBox->setDirectory("/");
    const int index = drives->findData(volume);
    QVERIFY(index >= 0);
    // When the root lies on the same volume, the folder last opened there is / and not sub, so the
    // check makes sense just for two volumes.
    if (QStorageInfo(QStringLiteral("/")).rootPath() != volume) {
        // Emitted by hand, because QComboBox sends activated for a user's choice and not for
        // setCurrentIndex.
        emit drives->activated(index);
        QCOMPARE(f.main().SelectedFolder(), sub);
        QCOMPARE(f.main().DirectoryLabel->text(), text(sub));
    }
    QVERIFY(f.boxes.empty());
}

void ShellTest::aboutBox()
{
    FormsFixture f;
    TAboutForm& about = f.about();
    QCOMPARE(about.windowTitle(), QStringLiteral("O Ondrelovi..."));
    QCOMPARE(about.Panel2->text(), QStringLiteral("Verzia 1.1 Sk - Vytvorená 27. 1. 2002"));
    const QStringList lines = about.Memo1->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 13);
    QCOMPARE(lines[0], QStringLiteral("Ondrel v1.1 Sk "));
    // Two blanks here and one on the next line: the lines are compared exactly, not trimmed.
    QCOMPARE(lines[3], QStringLiteral("  "));
    QCOMPARE(lines[4], QStringLiteral(" "));
    QCOMPARE(lines[10], QStringLiteral("V prípade záujmu o nové verzie píšte na"));

    // Esc closes it from inside the text, and what was typed stays.
    FormsFixture::whileModal([&] { f.main().HelpAboutMenu->trigger(); }, [&] {
        QVERIFY(about.isVisible());
        QCOMPARE(about.focusWidget(), about.Button1);
        // The text must have the focus, as Esc arrives there first and still has to close the
        // form.
        about.Memo1->setFocus();
        QTest::keyClicks(about.Memo1, QStringLiteral("ahoj"));
        QTest::keyClick(about.Memo1, Qt::Key_Escape);
    });
    QVERIFY(!about.isVisible());
    // A plain QDialog gives Rejected on Esc; this form must give Accepted.
    QCOMPARE(about.result(), int(QDialog::Accepted));
    QVERIFY(about.Memo1->toPlainText().contains(QStringLiteral("ahoj")));

    QString again;
    // Calls the handler directly this time. The form is the same object, so the text typed before
    // is still in it.
    FormsFixture::whileModal([&] { f.main().HelpAboutMenuClick(); }, [&] {
        again = about.Memo1->toPlainText();
        about.Button1->click();
    });
    QVERIFY(again.contains(QStringLiteral("ahoj")));
    QCOMPARE(AboutForm, &about);
}

void ShellTest::exitEndsLoopWithZero()
{
    FormsFixture f;
    // Fires once the loop runs; a quit before exec would be lost.
    QTimer::singleShot(0, f.main().FileExitMenu, &QAction::trigger);
    QCOMPARE(QApplication::exec(), 0);
}

ONDREL_QTEST_MAIN(ShellTest)
#include "shell_test.moc"
