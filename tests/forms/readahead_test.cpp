#include "FormsFixture.h"
#include "RecordBuilder.h"

#include "browse/ReadAhead.h"
#include "files/Stamp.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QThread>

#include <chrono>
#include <filesystem>
#include <functional>

namespace {

const std::string kAudio(2000, '\xAA');

std::string tagged(const std::string& title, std::size_t audio = kAudio.size())
{
    return std::string(audio, '\xAA') + RecordBuilder().title(title).artist("Nova").bytes();
}

// Until the files have been left alone for as long as the viewer wants
// before it trusts a read made ahead; files written just now are always read
// afresh.
void untilSettled(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        const files::Stamp stamp = files::stampAt(path).value();
        const auto last = std::chrono::nanoseconds(std::max(stamp.modified, stamp.changed));
        while (std::chrono::system_clock::now().time_since_epoch() - browse::ReadAhead::kSettled <= last)
            QThread::msleep(50);
    }
}

// HOME and the data folder too, besides what the fixture keeps away.
class OwnHome {
public:
    OwnHome()
    {
        for (const char* name : kNames) {
            saved_.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            qputenv(name, QByteArray::fromStdString(dir_.path().string()));
        }
    }
    ~OwnHome()
    {
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            if (saved_[i])
                qputenv(kNames[i], *saved_[i]);
            else
                qunsetenv(kNames[i]);
        }
    }

private:
    static constexpr const char* kNames[] = {"HOME", "XDG_DATA_HOME"};
    TempDir dir_;
    std::vector<std::optional<QByteArray>> saved_;
};

} // namespace

// Tab 1's list walked down with the arrow key: the next file is read while
// the user looks at one, and what is shown of it is what it holds when the
// step comes, also where it changed after that read.
class ReadAheadTest : public QObject {
    Q_OBJECT
private slots:
    void walkingDownShowsEachFileAsItIsNow();
};

void ReadAheadTest::walkingDownShowsEachFileAsItIsNow()
{
    OwnHome home;
    FormsFixture f;
    std::vector<std::string> paths;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3", "f.mp3"}) {
        paths.push_back(f.path(name));
        writeBytes(paths.back(), tagged(std::string(1, name[0])));
    }
    untilSettled(paths);
    f.chooseFolder(f.work());
    QMainWindow& window = f.main();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QListView& files = f.list();
    QLineEdit& title = f.find<QLineEdit>("TitleEdit");
    f.clickRow(0);
    files.setFocus();
    QCOMPARE(title.text(), QStringLiteral("a"));

    enum Which { Shown, Next };
    struct Step {
        // Done to the file shown, or to the next one once its read ahead
        // has had time to end, before the key goes down.
        Which which;
        std::function<void(const std::string& path)> change;
        // The title the key shows going down (the shown file read again),
        // and coming up (the next file), with that file's size; no title
        // where it shows the box of a file that cannot be read.
        QString down;
        QString up;
        std::size_t size;
    };
    const auto rewrite = [](const std::string& title) {
        return [title](const std::string& path) { writeBytes(path, tagged(title)); };
    };
    const std::size_t size = tagged("").size();
    const Step steps[] = {
        {Next, [](const std::string&) {}, QStringLiteral("a"), QStringLiteral("b"), size},
        {Shown, rewrite("b, rewritten"), QStringLiteral("b, rewritten"), QStringLiteral("c"), size},
        {Next, rewrite("d, rewritten"), QStringLiteral("c"), QStringLiteral("d, rewritten"), size},
        {Next, [](const std::string& path) { writeBytes(path, tagged("e, longer", 3000)); },
         QStringLiteral("d, rewritten"), QStringLiteral("e, longer"), 3000 + 128},
        {Next, [](const std::string& path) { std::filesystem::remove(path); }, QStringLiteral("e, longer"), QString(),
         0},
    };
    for (std::size_t row = 0; row < std::size(steps); ++row) {
        const Step& step = steps[row];
        // Whether the read ahead ended before the change or not, the step
        // must show the file as it is; a read that ended is the case to see.
        if (step.which == Next)
            QThread::msleep(200);
        step.change(paths[row + (step.which == Next ? 1 : 0)]);
        QTest::keyPress(&files, Qt::Key_Down);
        QCOMPARE(title.text(), step.down);
        QTest::keyRelease(&files, Qt::Key_Down);
        QCOMPARE(f.currentRow(), static_cast<int>(row + 1));
        if (step.up.isNull()) {
            QCOMPARE(f.boxes.size(), 1u);
            QCOMPARE(f.boxes.back().caption, QStringLiteral("Korvex v1.1 - IO Error.... DOH !!"));
            QVERIFY(f.find<QGroupBox>("NoMp3SelectedGroupBox").isVisible());
            continue;
        }
        QCOMPARE(title.text(), step.up);
        QCOMPARE(f.find<QLineEdit>("ArtistEdit").text(), QStringLiteral("Nova"));
        QVERIFY2(f.status(1).endsWith(QStringLiteral(" (%1 bytes)").arg(step.size)), qPrintable(f.status(1)));
        QVERIFY(f.boxes.empty());
    }
}

ONDREL_QTEST_MAIN(ReadAheadTest)
#include "readahead_test.moc"
