// Shows the window in one of the states the README's pictures of the run
// question, the long report and the notice after a killed run are taken in,
// and waits, for a screenshot; not a test.
//
//     forms_window_shots HOME preview    the window over the whole screen, a
//                                        34-file preview in its report
//     forms_window_shots HOME question   the question over a tab-3 run on
//                                        "01 Track.mp3" ... "04 Track.mp3"
//     forms_window_shots HOME notice     the notice after a killed run
//
// HOME is emptied and filled with the example folder, settings and journals.

#include "files/Folder.h"
#include "forms/MainWindow.h"
#include "forms/Startup.h"
#include "journal/Journal.h"
#include "platform/Application.h"
#include "tag/Record.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

template <typename T = QWidget>
T& control(const QObject& parent, const char* name)
{
    T* found = parent.findChild<T*>(QLatin1String(name));
    if (!found)
        throw std::runtime_error(std::string("no control named ") + name);
    return *found;
}

const std::string kAudio(4096, '\xFF');

std::string song(const tag::Record& record)
{
    const tag::id3v1::Bytes bytes = record.render();
    return kAudio + std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void write(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

// A run killed after changing two files of the folder, its journal left open.
void killedRun(const std::string& state, const std::string& folder)
{
    const pid_t child = fork();
    if (child == 0) {
        auto writer = journal::Writer::begin(state, folder, "Mass tag");
        for (const char* name : {"01 Track.mp3", "02 Track.mp3"}) {
            const std::string path = folder + "/" + name;
            std::ifstream in(path, std::ios::binary);
            const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string after = song({"Song", "Zoe", "", "", "", 255});
            writer->record(journal::TagChange{name, {static_cast<std::int64_t>(before.size()), before.substr(before.size() - 128)},
                                              {static_cast<std::int64_t>(after.size()), after.substr(after.size() - 128)}});
            write(path, after);
        }
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: forms_window_shots HOME preview|question|notice\n");
        return 2;
    }
    const std::string home = std::filesystem::absolute(argv[1]).lexically_normal().string();
    const std::string mode = argv[2];
    std::filesystem::remove_all(home);
    const std::filesystem::path music = std::filesystem::path(home) / "Hudba";
    std::filesystem::create_directories(music);
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home + "/config"));
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(home + "/state"));
    if (mode == "preview") {
        const char* names[] = {"Vojtech Dyk a Nightwork - Pieseň o dlhej ceste domov (živý záznam z Lucerny)",
                               "Elán - Kaskadér (remastered 2019 verzia s bonusovým úvodom)",
                               "Hana Hegerová - Levandulová (z koncertu v Divadle Ateliér)"};
        for (int i = 1; i <= 34; ++i) {
            const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
            write(music / (number + " " + names[i % 3] + ".mp3"), song({"Song", "Artist", "Album", "1999", "", 17}));
        }
    } else {
        for (int i = 1; i <= 4; ++i)
            write(music / ("0" + std::to_string(i) + " Track.mp3"), song({"Song", "Good Artist", "Album", "", "", 17}));
    }
    if (mode == "notice")
        killedRun(home + "/state/ondrel", music.string());

    platform::Application app(argc, argv);
    files::enterFolder(home);
    const auto window = createForms();
    window->show();
    auto& pages = control<QTabWidget>(*window, "PageControl1");
    QTimer::singleShot(300, window.get(), [&] {
        window->openFolder(music.string(), "");
        if (mode == "preview") {
            window->setGeometry(window->screen()->availableGeometry());
            window->showMaximized();
            pages.setCurrentIndex(1);
            control<QAbstractButton>(*window, "MassArtistCheckBox").click();
            control<QLineEdit>(*window, "MassArtistEdit").setText(QStringLiteral("Zoe"));
            control<QAbstractButton>(*window, "MassPreviewBtn").click();
        } else if (mode == "question") {
            pages.setCurrentIndex(2);
            control<QAbstractButton>(*window, "SetTagsByFileBtn").click();
        }
    });
    return app.exec();
}
