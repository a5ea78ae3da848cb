#include "FormsFixture.h"
#include "RecordBuilder.h"

#include "journal/Journal.h"

#include <QClipboard>
#include <QFile>
#include <QHelpEvent>
#include <QToolTip>

#include <csignal>
#include <fstream>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

const std::string kAudio = std::string(1500, '\x77');

// Files of names real collections have: numbered, long, with accents.
void makeCollection(FormsFixture& f, int files)
{
    for (int i = 1; i <= files; ++i) {
        const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
        writeBytes(f.path(number + " Vojtech Dyk a Nightwork - Pieseň o dlhej ceste domov.mp3"),
                   kAudio + RecordBuilder().title("Song").artist("Artist").bytes());
    }
    f.chooseFolder(f.work());
}

// A mass tag preview: its report has a line for every file.
void preview(FormsFixture& f)
{
    f.find<QTabWidget>("PageControl1").setCurrentWidget(&f.find("TabSheet2"));
    f.click("MassArtistCheckBox");
    FormsFixture::typeInto(f.find<QLineEdit>("MassArtistEdit"), QStringLiteral("Nova"));
    f.click("MassPreviewBtn");
}

QRect placeIn(const QWidget& window, const QWidget& control)
{
    return QRect(control.mapTo(&window, QPoint(0, 0)), control.size());
}

// The rows the report box shows whole.
int rowsShown(const QListWidget& report)
{
    return report.viewport()->height() / report.visualItemRect(report.item(0)).height();
}

} // namespace

class WindowSizeTest : public QObject {
    Q_OBJECT
private slots:
    void designedPlacesKept();
    void enlargedGrowsListAndReport();
    void sizeRemembered();
    void reportLinesCopied();
    void longLineShownWhole();
    void noticeAfterAKilledRun();
};

// At its designed size every named control is where the fixed window had
// it, to the pixel; also after the window was larger and came back.
void WindowSizeTest::designedPlacesKept()
{
    FormsFixture f;
    QMainWindow& w = f.main();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    makeCollection(f, 3);
    QFile places(QStringLiteral(ONDREL_DESIGNED_PLACES));
    QVERIFY(places.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(places.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const auto compare = [&] {
        int compared = 0;
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList parts = line.split(QLatin1Char(' '));
            const QWidget* control = w.findChild<QWidget*>(parts[0]);
            QVERIFY2(control, qPrintable(parts[0]));
            const QRect at = control->geometry();
            const QString now = QStringLiteral("%1 %2 %3,%4 %5x%6")
                                    .arg(parts[0], QString::fromLatin1(control->metaObject()->className()))
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(at.width())
                                    .arg(at.height());
            QCOMPARE(now, line);
            ++compared;
        }
        QVERIFY(compared > 80);
    };
    compare();
    w.resize(900, 700);
    QCOMPARE(w.size(), QSize(900, 700));
    w.resize(w.minimumSize());
    compare();
}

// A larger window gives the room to the list of files and the report; the
// status bar stays at the bottom with the progress bar at its right end.
void WindowSizeTest::enlargedGrowsListAndReport()
{
    FormsFixture f;
    QMainWindow& w = f.main();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    makeCollection(f, 34);
    const QSize list = f.find("ListView").size();
    preview(f);
    const QListWidget& report = f.find<QListWidget>("OutPutBox");
    QCOMPARE(report.count(), 3 + 34 + 2);
    QCOMPARE(rowsShown(report), 3);

    // The window maximised on a screen of 1024x768, less a title bar.
    w.resize(1024, 740);
    const QSize larger = f.find("ListView").size();
    QCOMPARE(larger.width(), list.width() + 1024 - 489);
    QVERIFY(larger.height() > list.height() + 100);
    QVERIFY(rowsShown(report) > 3);
    QCOMPARE(report.width(), 469 + 1024 - 489);
    const QRect strip = placeIn(w, f.find("StatusBar"));
    const QRect bar = placeIn(w, f.find("ProgressBar1"));
    QCOMPARE(strip.bottom(), w.height() - 1);
    QCOMPARE(strip.width(), w.width());
    QVERIFY(strip.contains(bar));
    QCOMPARE(bar.right(), strip.right());
    QVERIFY(placeIn(w, f.find("LogoPanel")).bottom() < strip.top());
    QVERIFY(placeIn(w, f.find("PageControl1")).bottom() < placeIn(w, f.find("LogoPanel")).top());
    // The list's refresh button stays under it.
    QVERIFY(placeIn(w, f.find("RefreshDirectoryBtn")).top() > placeIn(w, f.find("ListView")).bottom());

    // Smaller than designed it does not go.
    w.resize(300, 200);
    QCOMPARE(w.size(), w.minimumSize());
}

void WindowSizeTest::sizeRemembered()
{
    FormsFixture f;
    f.main().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.main()));
    f.main().resize(800, 600);
    f.main().close();
    f.createForms();
    QCOMPARE(f.main().size(), QSize(800, 600));
    // And back at the designed size, the next window opens at it.
    f.main().resize(f.main().minimumSize());
    f.main().close();
    const QSize designed = f.main().size();
    f.createForms();
    QCOMPARE(f.main().size(), designed);
}

void WindowSizeTest::reportLinesCopied()
{
    FormsFixture f;
    f.main().show();
    makeCollection(f, 5);
    preview(f);
    QListWidget& report = f.find<QListWidget>("OutPutBox");
    QApplication::clipboard()->clear();

    // Lines chosen with the mouse and Shift, copied with Ctrl+C.
    report.scrollToItem(report.item(3));
    QCoreApplication::processEvents();
    QTest::mouseClick(report.viewport(), Qt::LeftButton, {}, report.visualItemRect(report.item(3)).center());
    report.scrollToItem(report.item(5));
    QCoreApplication::processEvents();
    QTest::mouseClick(report.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      report.visualItemRect(report.item(5)).center());
    QTest::keyClick(&report, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), f.report().mid(3, 3).join(QLatin1Char('\n')) + QLatin1Char('\n'));

    // The whole report with Ctrl+A and the context menu's copy.
    QTest::keyClick(&report, Qt::Key_A, Qt::ControlModifier);
    QAction& copy = FormsFixture::control<QAction>(report, "ReportCopyAction");
    QVERIFY(report.actions().contains(&copy));
    QCOMPARE(report.contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(copy.text(), QStringLiteral("&Kopírovať"));
    copy.trigger();
    QCOMPARE(QApplication::clipboard()->text(), f.report().join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// A line longer than the box shows whole when the mouse rests on it; a
// short one needs no tip.
void WindowSizeTest::longLineShownWhole()
{
    FormsFixture f;
    f.main().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.main()));
    makeCollection(f, 2);
    preview(f);
    QListWidget& report = f.find<QListWidget>("OutPutBox");
    const auto hover = [&](int row) {
        report.scrollToItem(report.item(row));
        QCoreApplication::processEvents();
        const QPoint at = report.visualItemRect(report.item(row)).center();
        QHelpEvent event(QEvent::ToolTip, at, report.viewport()->mapToGlobal(at));
        QApplication::sendEvent(report.viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QVERIFY(report.fontMetrics().horizontalAdvance(report.item(3)->text()) > report.viewport()->width());
    QCOMPARE(hover(3), report.item(3)->text());
    // The tip of the long line goes away; the short line brings none.
    hover(report.count() - 1);
    QTRY_VERIFY(!QToolTip::isVisible());
}

// A run killed after changing two files: the next listing says so once,
// with the number of files and the menu item; undo takes it back.
void WindowSizeTest::noticeAfterAKilledRun()
{
#ifdef _WIN32
    QSKIP("a process is killed outright by fork and SIGKILL");
#else
    FormsFixture f;
    const std::string before = kAudio + RecordBuilder().title("Old").bytes();
    const std::string after = kAudio + RecordBuilder().title("New").bytes();
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
        writeBytes(f.path(name), before);
    f.chooseFolder(f.work());
    QCoreApplication::processEvents();
    QVERIFY(f.boxes.empty());

    const std::string state = journal::defaultStateFolder();
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        auto writer = journal::Writer::begin(state, f.work(), "Mass tag");
        for (const char* name : {"a.mp3", "b.mp3"}) {
            writer->record(journal::TagChange{name, {static_cast<std::int64_t>(before.size()), before.substr(before.size() - 128)},
                                              {static_cast<std::int64_t>(after.size()), after.substr(after.size() - 128)}});
            writeBytes(f.path(name), after);
        }
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    QVERIFY(WIFSIGNALED(status));

    f.chooseFolder(f.work());
    QTRY_COMPARE(f.boxes.size(), 1u);
    QCOMPARE(f.boxes[0].caption, QStringLiteral("Nedokončený beh"));
    QCOMPARE(f.boxes[0].text,
             QStringLiteral("Posledný beh v tomto priečinku sa nedokončil (program bol ukončený, spadol alebo vypadol "
                            "prúd). Zmenil 2 súbory.\n\nSpäť ho vezme položka Súbor > Vrátiť posledný beh "
                            "(Ctrl+Alt+Z)."));
    // Once: listing again, or in a window opened later, tells no more.
    f.chooseFolder(f.work());
    f.createForms();
    f.chooseFolder(f.work());
    QCoreApplication::processEvents();
    QCOMPARE(f.boxes.size(), 1u);

    f.action("FileUndoMenu").trigger();
    QCOMPARE(readBytes(f.path("a.mp3")), before);
    QCOMPARE(readBytes(f.path("b.mp3")), before);
    f.chooseFolder(f.work());
    QCoreApplication::processEvents();
    QCOMPARE(f.boxes.size(), 1u);
#endif
}

ONDREL_QTEST_MAIN(WindowSizeTest)
#include "windowsize_test.moc"
