// After ondrel-cli set and rename on a folder, the window lists and shows
// the same as it does for a twin folder that the window's own runs worked
// on; the report lines are the window's, and the JSON holds what the
// window shows. The window is driven by its controls' objectNames alone.

#include "FolderSnapshot.h"
#include "RecordBuilder.h"
#include "TempDir.h"
#include "forms/FolderDialog.h"
#include "forms/MainWindow.h"
#include "forms/Startup.h"
#include "platform/Application.h"
#include "platform/FolderList.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

const std::string kAudio = std::string(3000, '\x55');

// The fixture both folders start from: tagged and untagged files, Slovak
// names, names that differ in case or hyphens, and two files whose new
// names will be the same, so that one rename fails alike in both.
void makeFixture(const std::string& folder)
{
    const auto tagged = [](std::string_view title, std::string_view artist) {
        return kAudio + RecordBuilder().title(title).artist(artist).album("Old").genre(2).bytes();
    };
    writeBytes(folder + "/b.mp3", tagged("Title", "Artist"));
    writeBytes(folder + "/01 - Intro.mp3", tagged("Intro", "Band"));
    writeBytes(folder + "/a-b.mp3", tagged("AB one", "X"));
    writeBytes(folder + "/ab.MP3", tagged("AB two", "Y"));
    writeBytes(folder + "/C.mp3", kAudio);
    writeBytes(folder + "/\xC5\xBDlt\xC3\xBD kvet - R\xC3\xA1no.mp3", kAudio);
    writeBytes(folder + "/notes.txt", "not music");
}

template <typename T>
T* control(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control named %s", name);
    return found;
}

struct Program {
    int status = -1;
    QStringList out;
    QString err;
};

// The window asks before a run that would destroy values, and the program
// refuses it without --force; here both are told to go on, so that the runs
// themselves are compared.
class GoOnWhenAsked : public QObject {
public:
    GoOnWhenAsked() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("LossQuestion")) {
            auto* box = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, box, [box] { control<QPushButton>(box, "LossGoOnBtn")->click(); });
        }
        return false;
    }
};

} // namespace

class WindowCrossCheckTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Fresh folders for each test.
        cliDir_ = std::make_unique<TempDir>();
        windowDir_ = std::make_unique<TempDir>();
        state_ = std::make_unique<TempDir>();
        windowFolder_ = fs::canonical(windowDir_->path()).string();
        cliFolder_ = fs::canonical(cliDir_->path()).string();
        makeFixture(cliFolder_);
        makeFixture(windowFolder_);
        previousBoxes_ = platform::setErrorBoxHandler(
            [this](const QString& caption, const QString& text) { boxes_ << caption + ": " + text; });
        window_ = createForms();
        window_->show();
        goOn_ = std::make_unique<GoOnWhenAsked>();
    }

    void cleanup()
    {
        goOn_.reset();
        window_.reset();
        platform::setErrorBoxHandler(previousBoxes_);
    }

    void sameFilesListAndViewAsAWindowRun()
    {
        // The program on one folder.
        const Program set = runProgram({"set", "--artist", "Nov\u00E1", "--genre", "Rock", cliFolder_});
        QCOMPARE(set.err, QString());
        QCOMPARE(set.status, 0);
        const Program rename = runProgram({"rename", "--force", cliFolder_});
        QCOMPARE(rename.status, 1); // the second file of the same new name is in the way

        // The window's runs on the twin folder.
        chooseFolder(windowFolder_);
        QTest::mouseClick(control<QCheckBox>(window(), "MassArtistCheckBox"), Qt::LeftButton);
        control<QLineEdit>(window(), "MassArtistEdit")->setText(QStringLiteral("Nov\u00E1"));
        QTest::mouseClick(control<QCheckBox>(window(), "MassGenreCheckBox"), Qt::LeftButton);
        control<QComboBox>(window(), "MassGenreComboBox")->setEditText(QStringLiteral("Rock"));
        QTest::mouseClick(control<QPushButton>(window(), "MassApplyTagBtn"), Qt::LeftButton);
        QCOMPARE(set.out, reportLines());
        QTest::mouseClick(control<QPushButton>(window(), "Button3"), Qt::LeftButton);
        QCOMPARE(rename.out, reportLines());
        QCOMPARE(boxes_, QStringList());

        QCOMPARE(folderContents(cliFolder_), folderContents(windowFolder_));
        const QList<QStringList> leftByProgram = shownByWindow(cliFolder_);
        const QList<QStringList> leftByWindow = shownByWindow(windowFolder_);
        QCOMPARE(leftByProgram, leftByWindow);
        QCOMPARE(leftByProgram.size(), 6);
        // The clicks reached the viewer: every file now has a tag with the new artist.
        for (const QStringList& shown : leftByProgram) {
            QVERIFY(shown[1].startsWith(QStringLiteral("File Size : ")));
            QCOMPARE(shown[2], QStringLiteral("tag"));
            QCOMPARE(shown[4], QStringLiteral("Nov\u00E1"));
            QCOMPARE(shown[6], QStringLiteral("Rock"));
        }

        // The program's JSON of the folder holds what the window shows, in its order.
        const Program list = runProgram({"list", "--json", cliFolder_});
        QCOMPARE(list.status, 0);
        QCOMPARE(list.out.size(), leftByProgram.size());
        for (int row = 0; row < list.out.size(); ++row) {
            const QJsonObject file = parse(list.out[row]);
            const QJsonObject tag = file.value(QStringLiteral("tag")).toObject();
            const QStringList fields = {
                file.value(QStringLiteral("name")).toString(),  file.value(QStringLiteral("sizeText")).toString(),
                tag.isEmpty() ? QStringLiteral("no tag") : QStringLiteral("tag"),
                tag.value(QStringLiteral("title")).toString(),  tag.value(QStringLiteral("artist")).toString(),
                tag.value(QStringLiteral("album")).toString(),  tag.value(QStringLiteral("genre")).toString(),
                tag.value(QStringLiteral("comment")).toString(), tag.value(QStringLiteral("year")).toString(),
            };
            QCOMPARE(fields, leftByProgram[row]);
        }
    }

    void jsonOfTheRunsIsOneObjectAFile()
    {
        const std::vector<std::vector<std::string>> lines = {
            {"set", "--dry-run", "--json", "--title", "T\u00FD", "--year", "1999", cliFolder_},
            {"from-names", "--dry-run", "--json", "--underscores", cliFolder_},
            {"rename", "--dry-run", "--json", cliFolder_},
            {"show", "--json", cliFolder_ + "/b.mp3", cliFolder_ + "/C.mp3"},
            {"set", "--json", "--comment", "c", cliFolder_},
        };
        for (const std::vector<std::string>& args : lines) {
            const Program program = runProgram(args);
            QVERIFY2(program.status == 0, qPrintable(program.err));
            // A run's objects end with one of its summary.
            QCOMPARE(program.out.size(), args.front() == "show" ? 2 : 7);
            QStringList files = program.out;
            if (args.front() != "show") {
                const QJsonObject summary = parse(files.takeLast());
                QVERIFY(summary.value(QStringLiteral("summary")).isString());
                QCOMPARE(summary.value(QStringLiteral("complete")).toBool(), true);
            }
            for (const QString& line : files) {
                const QJsonObject object = parse(line);
                QVERIFY(object.value(QStringLiteral("name")).isString());
                if (args.front() == "show")
                    continue;
                QVERIFY(object.value(QStringLiteral("report"))
                            .toString()
                            .startsWith(object.value(QStringLiteral("name")).toString()));
                QVERIFY(object.value(QStringLiteral("counted")).isBool());
                QCOMPARE(object.value(QStringLiteral("failed")).toBool(), false);
            }
        }
    }

private:
    QWidget* window() const { return window_.get(); }

    // The folder made the dialog's folder and listed, as choosing it and
    // pressing the refresh button would.
    void chooseFolder(const std::string& folder)
    {
        control<platform::DirectoryList>(&window_->folderDialog(), "DirectoryListBox")->setDirectory(folder);
        QTest::mouseClick(control<QPushButton>(window(), "RefreshDirectoryBtn"), Qt::LeftButton);
    }

    QStringList reportLines() const
    {
        QStringList lines;
        auto* report = control<QListWidget>(window(), "OutPutBox");
        for (int row = 0; row < report->count(); ++row)
            lines << report->item(row)->text();
        return lines;
    }

    // What the window shows of each listed file when it is clicked: the
    // caption, the size text, whether it has a tag, and the six fields.
    QList<QStringList> shownByWindow(const std::string& folder)
    {
        chooseFolder(folder);
        auto* list = control<QListView>(window(), "ListView");
        QList<QStringList> shown;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex item = list->model()->index(row, 0);
            list->clearSelection();
            list->scrollTo(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
            const bool hasTag = control<QGroupBox>(window(), "TagEditGroupBox")->isVisible();
            QStringList fields = {item.data().toString(), control<QLabel>(window(), "StatusBarPanel1")->text(),
                                  hasTag ? QStringLiteral("tag") : QStringLiteral("no tag")};
            for (const char* name : {"TitleEdit", "ArtistEdit", "AlbumEdit"})
                fields << (hasTag ? control<QLineEdit>(window(), name)->text() : QString());
            fields << (hasTag ? control<QComboBox>(window(), "GenreComboBox")->currentText() : QString());
            for (const char* name : {"CommentEdit", "YearEdit"})
                fields << (hasTag ? control<QLineEdit>(window(), name)->text() : QString());
            shown << fields;
        }
        return shown;
    }

    Program runProgram(const std::vector<std::string>& arguments)
    {
        QStringList args;
        for (const std::string& argument : arguments)
            args << QString::fromStdString(argument);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_STATE_HOME"), QString::fromStdString(state_->path().string()));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ONDREL_CLI), args);
        if (!process.waitForFinished(120000))
            qFatal("ondrel-cli did not finish");
        Program program;
        program.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        program.out = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
        if (program.out.back().isEmpty())
            program.out.removeLast();
        program.err = QString::fromUtf8(process.readAllStandardError());
        return program;
    }

    static QJsonObject parse(const QString& line)
    {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            qFatal("not a JSON object: %s (%s)", qPrintable(line), qPrintable(error.errorString()));
        return document.object();
    }

    std::unique_ptr<TempDir> cliDir_;
    std::unique_ptr<TempDir> windowDir_;
    std::unique_ptr<TempDir> state_;
    std::string cliFolder_;
    std::string windowFolder_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<GoOnWhenAsked> goOn_;
    QStringList boxes_;
    platform::ErrorBoxHandler previousBoxes_;
};

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    WindowCrossCheckTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "cli_crosscheck_test.moc"
