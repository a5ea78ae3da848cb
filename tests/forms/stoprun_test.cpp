#include "FolderSnapshot.h"
#include "FormsFixture.h"
#include "RecordBuilder.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QWindow>

namespace {

const std::string kAudio = std::string(1500, '\x77');
// Enough files that the run is still going when the window first hears the
// user, some tens of milliseconds in.
constexpr int kFiles = 4000;

FolderContents contents(const FormsFixture& f) { return folderContents(f.work()); }

void makeFiles(FormsFixture& f)
{
    for (int i = 0; i < kFiles; ++i)
        writeBytes(f.path("Song " + std::to_string(10000 + i) + ".mp3"),
                   kAudio + RecordBuilder().title("Tune").artist("X").bytes());
    f.chooseFolder(f.work());
}

int filesWithArtist(const FormsFixture& f, const std::string& artist)
{
    int count = 0;
    for (const auto& [name, bytes] : contents(f))
        count += bytes.substr(bytes.size() - 128 + 33, artist.size()) == artist;
    return count;
}

// The number N of the report's "Stopped after N of M files.", or -1.
int stoppedAfter(const QStringList& report)
{
    const QString prefix = QStringLiteral("Stopped after ");
    const QString suffix = QStringLiteral(" of %1 files.").arg(kFiles);
    if (report.isEmpty() || !report.last().startsWith(prefix) || !report.last().endsWith(suffix))
        return -1;
    return report.last().mid(prefix.size(), report.last().size() - prefix.size() - suffix.size()).toInt();
}

enum class Way { Escape, Button };

// A click as the window system gives it: to the window, at the control's
// place, then handed on to the control there.
void clickInWindow(FormsFixture& f, const QWidget& control)
{
    QWindow* window = f.main().windowHandle();
    const QPoint place = control.mapTo(&f.main(), control.rect().center());
    QTest::mouseClick(window, Qt::LeftButton, {}, place);
}

// Stops whatever runs, the way a person would, the first time the window
// hears the user; records whether the stop button was there to see.
void stopSoon(FormsFixture& f, Way way, bool& buttonShown)
{
    QTimer::singleShot(0, &f.main(), [&f, way, &buttonShown] {
        auto& button = f.find<QPushButton>("StopRunBtn");
        buttonShown = button.isVisible();
        // Typing elsewhere waits: it would change what the run reads.
        clickInWindow(f, f.find("MassArtistEdit"));
        QTest::keyClick(f.main().windowHandle(), Qt::Key_Z);
        if (way == Way::Escape)
            QTest::keyClick(f.main().windowHandle(), Qt::Key_Escape);
        else
            clickInWindow(f, button);
    });
}

} // namespace

Q_DECLARE_METATYPE(Way)

// Escape, or the button over the report, stops a run, an undo or a redo
// part way; what was done stays done, and undo takes back exactly that.
class StopRunTest : public QObject {
    Q_OBJECT
private slots:
    void runStops_data();
    void runStops();
    void undoStops();
};

void StopRunTest::runStops_data()
{
    QTest::addColumn<Way>("way");
    QTest::newRow("Escape") << Way::Escape;
    QTest::newRow("button") << Way::Button;
}

void StopRunTest::runStops()
{
    QFETCH(Way, way);
    FormsFixture f;
    makeFiles(f);
    f.main().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.main()));
    const FolderContents before = contents(f);
    QVERIFY(!f.find("StopRunBtn").isVisible());

    f.find<QTabWidget>("PageControl1").setCurrentIndex(1);
    f.click("MassArtistCheckBox");
    FormsFixture::typeInto(f.find<QLineEdit>("MassArtistEdit"), QStringLiteral("Nova"));
    bool buttonShown = false;
    stopSoon(f, way, buttonShown);
    f.click("MassApplyTagBtn");

    QVERIFY(buttonShown);
    QVERIFY(!f.find("StopRunBtn").isVisible());
    const int done = stoppedAfter(f.report());
    QVERIFY2(done >= 0 && done < kFiles, qPrintable(f.report().last()));
    QCOMPARE(filesWithArtist(f, "Nova"), done);
    QCOMPARE(f.find<QLineEdit>("MassArtistEdit").text(), QStringLiteral("Nova"));
    QVERIFY(f.boxes.empty());

    f.action("FileUndoMenu").trigger();
    QCOMPARE(f.report().last(), QStringLiteral("Restored %1 files.").arg(done));
    QVERIFY(contents(f) == before);
}

void StopRunTest::undoStops()
{
    FormsFixture f;
    makeFiles(f);
    f.main().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.main()));
    const FolderContents before = contents(f);
    f.find<QTabWidget>("PageControl1").setCurrentIndex(1);
    f.click("MassArtistCheckBox");
    FormsFixture::typeInto(f.find<QLineEdit>("MassArtistEdit"), QStringLiteral("Nova"));
    f.click("MassApplyTagBtn");
    QCOMPARE(filesWithArtist(f, "Nova"), kFiles);

    bool buttonShown = false;
    stopSoon(f, Way::Escape, buttonShown);
    f.action("FileUndoMenu").trigger();
    QVERIFY(buttonShown);
    const int undone = stoppedAfter(f.report());
    QVERIFY2(undone >= 0 && undone < kFiles, qPrintable(f.report().last()));
    QCOMPARE(filesWithArtist(f, "X"), undone);

    // The next undo takes back the rest.
    f.action("FileUndoMenu").trigger();
    QVERIFY(contents(f) == before);
}

ONDREL_QTEST_MAIN(StopRunTest)
#include "stoprun_test.moc"
