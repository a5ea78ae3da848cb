// The window's list and `ondrel-cli list` give one order: one table of
// names, written as files into one folder, listed by both. The names are
// where collations part ways: Slovak letters composed and decomposed (as
// folders copied from a Mac hold them), "ch" that Slovak counts as one
// letter, case pairs, hyphens and apostrophes, digits, blanks, symbols and
// punctuation, and bytes that are no UTF-8. The test runs under Slovak
// (LC_ALL in tests/forms/CMakeLists.txt); the program inherits it.

#include "QtTestMain.h"
#include "TempDir.h"
#include "forms/FolderDialog.h"
#include "forms/MainWindow.h"
#include "forms/Startup.h"
#include "platform/FolderList.h"

#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kNames = {
    // Composed and decomposed twins, and the letters they go between.
    "Čierna.mp3", "C\xCC\x8Cierna 2.mp3", "Cibula.mp3", "Dub.mp3", "Žltý.mp3", "Z\xCC\x8Clty\xCC\x81 kvet.mp3",
    "Zlty.mp3", "zebra.mp3", "Ťava.mp3", "T\xCC\x8C.mp3", "Šíp.mp3", "S\xCC\x8Ci\xCC\x81p b.mp3", "sip.mp3",
    "ä.mp3", "a\xCC\x88z.mp3", "az.mp3", "ô.mp3", "oz.mp3", "Ľudo.mp3", "Lubo.mp3", "ľad.mp3",
    // Slovak "ch" after "h".
    "chata.mp3", "Chrám.mp3", "hrad.mp3", "iglu.mp3", "cab.mp3",
    // Case, hyphens and apostrophes.
    "b.mp3", "B.mp3", "C.mp3", "a.mp3", "A.mp3", "ab.mp3", "a-c.mp3", "ac.mp3", "a'c.mp3", "A-B.mp3", "a-b.mp3",
    "AB.mp3", "ab.MP3", "Don't.mp3", "Dont.mp3", "dont.mp3", "rock'n'roll.mp3", "rock-n-roll.mp3",
    // Digits, blanks, punctuation and symbols.
    "10.mp3", "9.mp3", "2.mp3", "01 - Intro.mp3", "1 - Intro.mp3", "02 Song.mp3", "_x.mp3", " y.mp3",
    "(z).mp3", "[z].mp3", "a b.mp3", "a.b.mp3", "«Live».mp3", "a…b.mp3", "a–b.mp3", "a€.mp3", "a©b.mp3",
    "a°b.mp3", "Artist - Title.mp3", "Artist_-_Title.mp3", "Artist - title.mp3",
    // Bytes that are no UTF-8, and a byte order mark.
    "bad\xFF.mp3", "bad\xFE.mp3", "\xEF\xBB\xBF" "bom.mp3",
};

template <typename T>
T* control(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control named %s", name);
    return found;
}

} // namespace

class ListOrderTest : public QObject {
    Q_OBJECT
private slots:
    void windowAndProgramListAlike()
    {
        const TempDir dir;
        const std::string folder = std::filesystem::canonical(dir.path()).string();
        for (const std::string& name : kNames)
            std::ofstream(folder + "/" + name, std::ios::binary) << std::string(200, 'x');

        QProcess program;
        program.start(QStringLiteral(ONDREL_CLI), {QStringLiteral("list"), QString::fromStdString(folder)});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        // One line a file: its name first, then the fields after tabs.
        std::vector<std::string> listed;
        for (const QByteArray& line : program.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                listed.push_back(line.split('\t').front().toStdString());
        }

        auto window = createForms();
        window->show();
        control<platform::DirectoryList>(&window->folderDialog(), "DirectoryListBox")->setDirectory(folder);
        QTest::mouseClick(control<QPushButton>(window.get(), "RefreshDirectoryBtn"), Qt::LeftButton);
        auto* list = control<QListView>(window.get(), "ListView");
        QStringList shown;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            shown << list->model()->index(row, 0).data().toString();

        // The program prints names as bytes; the window shows the text of
        // each, so compare both as that text.
        QStringList listedAsShown;
        for (const std::string& name : listed)
            listedAsShown << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        QCOMPARE(shown.size(), static_cast<qsizetype>(kNames.size()));
        QCOMPARE(listedAsShown.join(QStringLiteral(" | ")), shown.join(QStringLiteral(" | ")));
    }
};

ONDREL_QTEST_MAIN(ListOrderTest)

#include "listorder_test.moc"
