/*
 * Drives the main window under QtTest and reads its state back through widgets found by object
 * name. Each test builds a FormsFixture of its own, so it leans on nothing an earlier test left.
 * The fixture acts on the window (chooseFolder, click) and reports what it shows (rows, status,
 * find), while the tests hold the expected texts, sizes and names. In the two tests of entering
 * pages the order of steps matters: a run has to show the report before a later step can be seen
 * to hide it or leave it.
 */
#include "FormsFixture.h"

#include "forms/LogoStrip.h"
#include "platform/Logo.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

// The frame of the main window: what it shows at start, its shape, the
// rules of entering its pages, and the end of the program.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls the private slots in the order they are declared. A failed check ends its own
    // slot, and the slots after it still run.
    void startState();
    void controlsKeepTheirNames();
    void mainWindowShape();
    void logoIsTheDrawnOne();
    void tabEnterRules();
    void tabEnteredByFocus();
    void exitEndsLoopWithZero();
};

// No step is taken between building the fixture and the checks, so these are the values the window
// starts with by itself.
void MainWindowTest::startState()
{
    FormsFixture f;
    QCOMPARE(f.main().windowTitle(), QStringLiteral("Ondrel  v1.1 Sk"));
    QCOMPARE(f.find<QTabWidget>("PageControl1").currentWidget(), &f.find("TabSheet1"));
    QCOMPARE(f.rows(), 0);
    QCOMPARE(f.status(0), QStringLiteral("MP3 v zozname: 0"));
    QCOMPARE(f.status(1), QStringLiteral("Veľkosť : "));
    QCOMPARE(f.status(2), QStringLiteral(" "));
    QCOMPARE(f.find<QProgressBar>("ProgressBar1").value(), 0);
    // isHidden() reads a control's own flag, so it gives the right answer even for a window that
    // is not on screen. isVisible() would be false there for the controls that are due to be seen
    // as well.
    QVERIFY(!f.find("NoMp3SelectedGroupBox").isHidden());
    QVERIFY(f.find("TagEditGroupBox").isHidden());
    QVERIFY(f.find("NoTagGroupBox").isHidden());
    // Hidden and disabled go together for the report: tabEnterRules expects the same pair after a
    // page has put it away.
    QVERIFY(f.find("OutPutBox").isHidden());
    QVERIFY(!f.find("OutPutBox").isEnabled());
    QVERIFY(!f.find("LogoPanel").isHidden());
    // The folder picked in the form, the working folder and the label each hold the path, and they
    // have to agree before anyone has chosen a folder.
    QCOMPARE(f.selectedFolder(), f.work());
    QCOMPARE(files::workingFolder(), f.work());
    QCOMPARE(f.find<QLabel>("DirectoryLabel").text(), QString::fromStdString(f.work()));
    QVERIFY(f.boxes.empty());
}

void MainWindowTest::controlsKeepTheirNames()
{
    // People's scripts find the controls by these names, each in its place:
    // the control, and the nearest named control around it.
    struct Control {
        const char* form;
        const char* name;
        const char* parent;
    };
    // A name may stand in more than one form: Label1, Image1, Button1 and Panel2 are each in the
    // main form and in a dialog. The parent column tells such namesakes apart, so a new row needs
    // the nearest named control, not just the form.
    const Control controls[] = {
        {"main", "MainMenu1", "MainForm"}, {"main", "FileMenu", "MainMenu1"}, {"main", "FileExitMenu", "FileMenu"},
        {"main", "HelpMenu", "MainMenu1"}, {"main", "HelpAboutMenu", "HelpMenu"}, {"main", "ClientArea", "MainForm"},
        {"main", "Bevel1", "ClientArea"}, {"main", "MainBottomPanel", "ClientArea"},
        {"main", "Panel2", "MainBottomPanel"}, {"main", "Label7", "Panel2"}, {"main", "DirectoryLabel", "Panel2"},
        {"main", "Button1", "Panel2"}, {"main", "PageControl1", "MainBottomPanel"},
        {"main", "TabSheet1", "PageControl1"}, {"main", "MP3ListGroupBox", "TabSheet1"},
        {"main", "ListView", "MP3ListGroupBox"}, {"main", "RefreshDirectoryBtn", "TabSheet1"},
        {"main", "NoMp3SelectedGroupBox", "TabSheet1"}, {"main", "Label1", "NoMp3SelectedGroupBox"},
        {"main", "TagEditGroupBox", "TabSheet1"}, {"main", "TitleEdit", "TagEditGroupBox"},
        {"main", "ArtistEdit", "TagEditGroupBox"}, {"main", "AlbumEdit", "TagEditGroupBox"},
        {"main", "GenreComboBox", "TagEditGroupBox"}, {"main", "CommentEdit", "TagEditGroupBox"},
        {"main", "YearEdit", "TagEditGroupBox"}, {"main", "WriteTagBtn", "TagEditGroupBox"},
        {"main", "RenameFileBtn", "TagEditGroupBox"}, {"main", "NoTagGroupBox", "TabSheet1"},
        {"main", "Label9", "NoTagGroupBox"}, {"main", "Label41", "NoTagGroupBox"},
        {"main", "CreateTagBtn", "NoTagGroupBox"}, {"main", "TabSheet2", "PageControl1"},
        {"main", "Panel3", "TabSheet2"}, {"main", "GroupBox1", "Panel3"}, {"main", "MassTitleEdit", "GroupBox1"},
        {"main", "MassArtistEdit", "GroupBox1"}, {"main", "MassAlbumEdit", "GroupBox1"},
        {"main", "MassGenreComboBox", "GroupBox1"}, {"main", "MassCommentEdit", "GroupBox1"},
        {"main", "MassYearEdit", "GroupBox1"}, {"main", "MassTitleCheckBox", "GroupBox1"},
        {"main", "Label10", "GroupBox1"}, {"main", "MassArtistCheckBox", "GroupBox1"}, {"main", "Label11", "GroupBox1"},
        {"main", "MassAlbumCheckBox", "GroupBox1"}, {"main", "Label12", "GroupBox1"},
        {"main", "MassGenreCheckBox", "GroupBox1"}, {"main", "Label13", "GroupBox1"},
        {"main", "MassCommentCheckBox", "GroupBox1"}, {"main", "Label15", "GroupBox1"},
        {"main", "MassYearCheckBox", "GroupBox1"}, {"main", "Label14", "GroupBox1"}, {"main", "Panel4", "TabSheet2"},
        {"main", "MassApplyTagBtn", "Panel4"}, {"main", "GroupBox2", "Panel4"}, {"main", "Label16", "GroupBox2"},
        {"main", "AVIGroupBox", "GroupBox2"}, {"main", "Animate1", "AVIGroupBox"},
        {"main", "TabSheet3", "PageControl1"}, {"main", "GroupBox3", "TabSheet3"},
        {"main", "DelimiterEdit", "GroupBox3"}, {"main", "ConvertUnderScoresCheckBox", "GroupBox3"},
        {"main", "Panel6", "GroupBox3"}, {"main", "SetTagsByFileBtn", "TabSheet3"},
        {"main", "GroupBox4", "TabSheet3"}, {"main", "AVIGroupBox2", "TabSheet3"},
        {"main", "Animate2", "AVIGroupBox2"}, {"main", "TabSheet4", "PageControl1"},
        {"main", "GroupBox8", "TabSheet4"}, {"main", "DelimiterEdit2", "GroupBox8"},
        {"main", "ConvertUnderScoresCheckBox2", "GroupBox8"}, {"main", "Panel9", "GroupBox8"},
        {"main", "Button3", "TabSheet4"}, {"main", "GroupBox6", "TabSheet4"}, {"main", "AVIGroupBox3", "TabSheet4"},
        {"main", "Animate3", "AVIGroupBox3"}, {"main", "LogoPanel", "MainBottomPanel"},
        {"main", "Image1", "LogoPanel"}, {"main", "OutPutBox", "LogoPanel"}, {"main", "StatusBar", "ClientArea"},
        {"main", "StatusBarPanel0", "StatusBar"}, {"main", "StatusBarPanel1", "StatusBar"},
        {"main", "StatusBarPanel2", "StatusBar"}, {"main", "ProgressBar1", "ClientArea"},
        {"main", "SelectDirectoryForm", "MainForm"}, {"main", "AboutForm", "MainForm"},
        {"folder", "Label1", "SelectDirectoryForm"}, {"folder", "Panel1", "SelectDirectoryForm"},
        {"folder", "DirectoryListBox", "Panel1"}, {"folder", "DriveComboBox", "Panel1"},
        {"folder", "OKBtn", "SelectDirectoryForm"}, {"folder", "ExitBtn", "SelectDirectoryForm"},
        {"about", "Image1", "AboutForm"}, {"about", "Button1", "AboutForm"}, {"about", "Panel1", "AboutForm"},
        {"about", "Panel2", "Panel1"}, {"about", "Memo1", "AboutForm"},
    };
    FormsFixture f;
    QCOMPARE(f.main().objectName(), QStringLiteral("MainForm"));
    // The dialogs as they are once opened.
    f.folderDialog();
    f.about();
    for (const Control& control : controls) {
        // The cast gives the three branches one common type, QObject, as the forms are of
        // different classes. Comparing with std::string compares the text, not the pointers. A
        // form that is neither "main" nor "folder" is looked up in the About box.
        const QObject& form = control.form == std::string("main")     ? static_cast<QObject&>(f.main())
                              : control.form == std::string("folder") ? f.folderDialog()
                                                                      : f.about();
        // The search goes to any depth, and the dialogs hang below MainForm too, so a search from
        // the main form can meet a namesake inside a dialog. The comparison of the parent then
        // fails.
        const QObject* found = form.findChild<QObject*>(QLatin1String(control.name));
        QVERIFY2(found, control.name);
        const QObject* around = found->parent();
        // Qt puts helper widgets of its own between named controls. TabSheet1, for one, sits in
        // the tab widget's internal stack, whose name starts with "qt_"; the walk passes over that
        // and arrives at PageControl1, as the table says.
        while (around && (around->objectName().isEmpty() || around->objectName().startsWith(QLatin1String("qt_"))))
            around = around->parent();
        QVERIFY2(around, control.name);
        QCOMPARE(around->objectName(), QLatin1String(control.parent));
    }
}

void MainWindowTest::logoIsTheDrawnOne()
{
    // The logo strip and the About box show pictures drawn at build time:
    // the pixels the drawing code gives at run time.
    FormsFixture f;
    // Looked up from LogoPanel and not from the window, because the About box has an Image1 as
    // well.
    const QLabel& strip = FormsFixture::control<QLabel>(f.find("LogoPanel"), "Image1");
    const QLabel& about = FormsFixture::control<QLabel>(f.about(), "Image1");
    for (const QLabel* shown : {&strip, &about}) {
        const QImage image = shown->pixmap().toImage();
        QVERIFY(!image.isNull());
        // The comparison below would also pass for a label that drew its picture at run time, so a
        // pre-drawn picture of this very size has to exist too.
        QVERIFY(preDrawnLogo(image.width(), image.height()));
        const QImage drawn = platform::drawLogo(image.size()).toImage();
        // QImage calls two images of different formats unequal even when they look the same.
        // Bringing both to RGB32 leaves size and colours to compare, without alpha.
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32));
    }
}

// The geometry is read after the window is exposed, when the layouts have placed the controls.
void MainWindowTest::mainWindowShape()
{
    FormsFixture f;
    QMainWindow& w = f.main();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QTabWidget& pages = f.find<QTabWidget>("PageControl1");
    QStringList tabs;
    for (int i = 0; i < pages.count(); ++i)
        tabs << pages.tabText(i);
    QCOMPARE(tabs, QStringList({QStringLiteral("Editovanie Tagu"), QStringLiteral("Hromadný Tag"),
                       QStringLiteral("Tagy podľa súboru"), QStringLiteral("Súbory podľa Tagu")}));
    QCOMPARE(f.find<QMenu>("FileMenu").title(), QStringLiteral("&Súbor"));
    QCOMPARE(f.find<QMenu>("HelpMenu").title(), QStringLiteral("&Pomocník"));
    QCOMPARE(f.action("FileExitMenu").text(), QStringLiteral("&Koniec"));
    QCOMPARE(f.action("HelpAboutMenu").text(), QStringLiteral("&O programe"));
    // It opens at its designed size and can be made larger, not smaller.
    QCOMPARE(w.size(), w.minimumSize());
    // The height of the menu bar depends on style and font, so it is measured and the rest is
    // fixed: a menu bar 22 high makes a window of 489 x 409.
    QCOMPARE(w.size(), QSize(489, f.find("MainMenu1").height() + 387));
    QVERIFY(w.maximumWidth() > w.width() && w.maximumHeight() > w.height());
    QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);

    // The progress bar lies inside the right end of the status strip, and
    // the logo strip ends above the strip.
    const auto placeOf = [&](const char* name) {
        // The controls have different parents, and pos() counts from the parent. Mapping to the
        // window puts the rectangles in one coordinate system, or comparing them would mean
        // nothing.
        const QWidget& control = f.find(name);
        return QRect(control.mapTo(&w, QPoint(0, 0)), control.size());
    };
    const QRect strip = placeOf("StatusBar");
    const QRect bar = placeOf("ProgressBar1");
    const QRect logo = placeOf("LogoPanel");
    QVERIFY(strip.contains(bar));
    QCOMPARE(bar.right(), strip.right());
    QVERIFY(logo.bottom() < strip.top());
    // QRect::bottom() is the last row inside the rectangle, not the one after it. In a window 409
    // high, a strip that reaches the lower edge ends at row 408.
    QCOMPARE(strip.bottom(), w.height() - 1);
    QCOMPARE(f.find<QProgressBar>("ProgressBar1").minimum(), 0);
    QCOMPARE(f.find<QProgressBar>("ProgressBar1").maximum(), 100);
    QCOMPARE(f.find("OutPutBox").parentWidget(), &f.find("LogoPanel"));
}

// What entering a page does to the report of an earlier run: TabSheet3 leaves it, TabSheet4 and
// TabSheet1 hide it but keep the status text, and TabSheet2 hides it and empties the status text
// too.
void MainWindowTest::tabEnterRules()
{
    FormsFixture f;
    writeBytes(f.path("a.mp3"), "x");
    f.chooseFolder(f.work());
    QTabWidget& pages = f.find<QTabWidget>("PageControl1");
    const QWidget& report = f.find("OutPutBox");
    const auto enter = [&](const char* page) { pages.setCurrentWidget(&f.find(page)); };
    // A run on a page shows its report and its status.
    const auto run = [&](const char* page, const char* button) {
        // A check that fails in here returns from the lambda alone; the failure is recorded and
        // the steps after the call still run.
        enter(page);
        f.click(button);
        QVERIFY(!report.isHidden());
        QVERIFY(report.isEnabled());
        QCOMPARE(f.status(1), QStringLiteral("Files Processed : 1"));
    };
    // Ticks one field for the run on TabSheet2. No text is typed, and the one-byte file has no tag
    // that could lose a value.
    f.click("MassArtistCheckBox");

    run("TabSheet2", "MassApplyTagBtn");
    // Entered straight from the run on TabSheet2, with the report still up, so this shows that the
    // page leaves it alone.
    enter("TabSheet3");
    QVERIFY(!report.isHidden());
    QCOMPARE(f.status(1), QStringLiteral("Files Processed : 1"));

    enter("TabSheet4");
    QVERIFY(report.isHidden());
    QVERIFY(!report.isEnabled());
    QVERIFY(!f.find("LogoPanel").isHidden());
    QCOMPARE(f.status(1), QStringLiteral("Files Processed : 1"));

    // The step before has hidden the report. Without another run, the next check for a hidden
    // report would pass with nothing to hide.
    run("TabSheet3", "SetTagsByFileBtn");
    enter("TabSheet2");
    QVERIFY(report.isHidden());
    QCOMPARE(f.status(1), QString());

    run("TabSheet3", "SetTagsByFileBtn");
    enter("TabSheet1");
    QVERIFY(report.isHidden());
    QCOMPARE(f.status(1), QStringLiteral("Files Processed : 1"));
    QVERIFY(f.boxes.empty());
}

// Focus that comes into a page from elsewhere in the window counts as entering it, even when the
// current tab does not change. The window has to be active first, as focus events reach widgets in
// the active window.
void MainWindowTest::tabEnteredByFocus()
{
    FormsFixture f;
    QMainWindow& w = f.main();
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    f.find<QTabWidget>("PageControl1").setCurrentWidget(&f.find("TabSheet4"));
    const QWidget& report = f.find("OutPutBox");

    // The run of tab 4 shows its report; the click on its button moved the
    // focus into the page from the folder strip first.
    f.find("Button1").setFocus();
    // The order inside this click matters: the focus enters the page, which hides a report, and
    // then the run shows its own. The other way round, the new report would be gone at once.
    f.click("Button3");
    QCOMPARE(w.focusWidget(), &f.find("Button3"));
    QVERIFY(!report.isHidden());

    // Focus moving inside the page is no entering; from outside it is.
    f.find("DelimiterEdit2").setFocus();
    QVERIFY(!report.isHidden());
    // Button1 lies in the folder strip, outside the pages, so the next setFocus crosses into
    // TabSheet4 again.
    f.find("Button1").setFocus();
    f.find("ConvertUnderScoresCheckBox2").setFocus();
    QVERIFY(report.isHidden());

    // Focus that returns with the window, after another window was active,
    // enters no page: the report of a run stays.
    f.click("Button3");
    QVERIFY(!report.isHidden());
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Reactivating the window sends Button3 a focus-in event although the user went to no other
    // page. Code that took every such event for an entering would hide the report here.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Makes sure that the focus did come back into the page; otherwise the last check would prove
    // nothing.
    QCOMPARE(w.focusWidget(), &f.find("Button3"));
    QVERIFY(!report.isHidden());
}

void MainWindowTest::exitEndsLoopWithZero()
{
    FormsFixture f;
    // The zero timer fires once exec() is running. Triggered directly, the action would find no
    // loop to end, and exec() would then start and wait.
    QTimer::singleShot(0, &f.action("FileExitMenu"), &QAction::trigger);
    QCOMPARE(QApplication::exec(), 0);
}

// The Q_OBJECT class is defined in this source file and not in a header, so moc's output for it
// has to be included after the class.
ONDREL_QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
