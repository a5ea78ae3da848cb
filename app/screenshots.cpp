// Draws the pictures of the README and the software centre: the main window
// on each of its four tabs and the folder dialog, over a folder of example
// MP3 files it makes, opened the way `ondrel FILE` opens one. Offscreen,
// with settings and journals of its own in a temporary folder, so the
// user's LastDir is neither read nor changed.
//
// The example folder is HOME/Hudba/Nova - First, HOME being a new
// temporary folder unless given; the folder dialog's picture shows that
// path, so scripts/screenshots gives a home that reads well and stays the
// same from one run to the next.

#include "app/CommandLine.h"
#include "files/Folder.h"
#include "forms/FolderDialog.h"
#include "forms/MainWindow.h"
#include "forms/Startup.h"
#include "platform/Application.h"
#include "tag/Record.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

// What a picture needs of a control; a missing one is an error, for the
// pictures would no longer show what the README says.
template <typename T = QWidget>
T& control(const QObject& parent, const char* name)
{
    T* found = parent.findChild<T*>(QLatin1String(name));
    if (!found)
        throw std::runtime_error(std::string("no control named ") + name);
    return *found;
}

void writeSong(const std::filesystem::path& file, const tag::Record* record)
{
    std::ofstream out(file, std::ios::binary);
    const std::string sound(4096, '\xFF');
    out.write(sound.data(), static_cast<std::streamsize>(sound.size()));
    if (record) {
        const tag::id3v1::Bytes bytes = record->render();
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

// The example folder: tagged files, one without a tag, one whose name
// carries artist and title with underscores.
std::filesystem::path makeMusic(const std::filesystem::path& home)
{
    const std::filesystem::path folder = home / "Hudba" / "Nova - First";
    if (std::filesystem::exists(home / "Hudba"))
        throw std::runtime_error((home / "Hudba").string() + " is there already");
    std::filesystem::create_directories(folder);
    const auto record = [](const char* title, const char* year) {
        return tag::Record{title, "Nova", "First", year, "", tag::genreNumber("Pop")};
    };
    const tag::Record blueSky = record("Blue Sky", "2001");
    const tag::Record rainyDay = record("Rainy Day", "2001");
    const tag::Record northWind = record("North Wind", "2002");
    writeSong(folder / "Nova - Blue Sky.mp3", &blueSky);
    writeSong(folder / "Nova - Rainy Day.mp3", &rainyDay);
    writeSong(folder / "track03.mp3", &northWind);
    writeSong(folder / "Nova-Last_Train.mp3", nullptr);
    return folder;
}

void save(QWidget& widget, const QString& file)
{
    QCoreApplication::processEvents();
    if (!widget.grab().save(file))
        throw std::runtime_error("cannot save " + file.toStdString());
    std::printf("saved %s\n", qPrintable(file));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: ondrel_screenshots OUTPUT_FOLDER [HOME]\n");
        return 2;
    }
    // The window moves the working directory.
    const QString out = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "ondrel_screenshots: cannot make %s\n", qPrintable(out));
        return 1;
    }
    std::string scratch = (std::filesystem::temp_directory_path() / "ondrel-screenshots-XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path settings = scratch;
    const std::filesystem::path home = argc == 3 ? std::filesystem::absolute(argv[2]) : settings;
    std::filesystem::create_directories(settings / "config");
    std::filesystem::create_directories(settings / "state");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((settings / "config").string()));
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString((settings / "state").string()));
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    int status = 0;
    bool madeMusic = false;
    try {
        platform::Application app(argc, argv);
        const std::filesystem::path music = makeMusic(home);
        madeMusic = true;
        // The folder dialog starts on the working folder; its picture shows
        // the example folder among the user's music.
        files::enterFolder(home.string());
        {
            const std::unique_ptr<MainWindow> window = createForms();
            window->show();
            app::openPlace(*window, app::placeOf((music / "Nova - Blue Sky.mp3").string(), "/"));
            auto& pages = control<QTabWidget>(*window, "PageControl1");
            save(*window, out + QStringLiteral("/editor.png"));

            pages.setCurrentWidget(&control(*window, "TabSheet2"));
            control<QAbstractButton>(*window, "MassArtistCheckBox").click();
            control<QLineEdit>(*window, "MassArtistEdit").setText(QStringLiteral("Nova"));
            control<QAbstractButton>(*window, "MassGenreCheckBox").click();
            control<QComboBox>(*window, "MassGenreComboBox").setEditText(QStringLiteral("Pop"));
            save(*window, out + QStringLiteral("/mass-tag.png"));

            pages.setCurrentWidget(&control(*window, "TabSheet3"));
            control<QAbstractButton>(*window, "ConvertUnderScoresCheckBox").click();
            save(*window, out + QStringLiteral("/tags-from-names.png"));

            pages.setCurrentWidget(&control(*window, "TabSheet4"));
            save(*window, out + QStringLiteral("/names-from-tags.png"));

            QDialog& dialog = window->folderDialog();
            dialog.show();
            save(dialog, out + QStringLiteral("/folder-dialog.png"));
            dialog.hide();
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ondrel_screenshots: %s\n", error.what());
        status = 1;
    }
    std::error_code ignored;
    if (madeMusic)
        std::filesystem::remove_all(home / "Hudba", ignored);
    std::filesystem::remove_all(settings, ignored);
    return status;
}
