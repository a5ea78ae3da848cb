// The window's run of its mass tag tab (tab 2) over a folder, for the share
// rows (bench/share_rows.sh): the window is opened on the folder and lists
// it outside the timing, the run is started as the click on its button
// starts it, and the milliseconds from the click to the window showing how
// the run ended are printed. Exits 1 when the run showed an error box or did
// not end with its summary: then it measured something else.
//
// Usage: share_window FOLDER ARTIST   (XDG_STATE_HOME, QT_QPA_PLATFORM as
// the caller sets them)

#include "WindowFixture.h"

#include "platform/Application.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: share_window FOLDER ARTIST\n");
        return 2;
    }
    const std::string folder = argv[1];
    const QString artist = QString::fromLocal8Bit(argv[2]);
    platform::Application app(argc, argv);
    int errorBoxes = 0;
    platform::setErrorBoxHandler([&](const QString&, const QString&) { ++errorBoxes; });
    int status = 0;
    {
        std::unique_ptr<MainWindow> window = bench::windowOn(folder);
        window->show();
        bench::listFolder(*window);
        QCoreApplication::processEvents();
        const int files = bench::fileList(*window).model()->rowCount();
        bench::control<QTabWidget>(*window, "PageControl1").setCurrentWidget(&bench::control(*window, "TabSheet2"));
        bench::control<QLineEdit>(*window, "MassArtistEdit").setText(artist);
        bench::control<QCheckBox>(*window, "MassArtistCheckBox").click();
        QCoreApplication::processEvents();

        const auto start = std::chrono::steady_clock::now();
        bench::control<QPushButton>(*window, "MassApplyTagBtn").click();
        QCoreApplication::processEvents();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;

        const QListWidget& report = bench::control<QListWidget>(*window, "OutPutBox");
        const QString summary = QStringLiteral("Applied tags to %1 files.").arg(files);
        if (errorBoxes != 0 || report.count() == 0 || report.item(report.count() - 1)->text() != summary) {
            std::fprintf(stderr, "share_window: the run of %d files did not end with its summary\n", files);
            status = 1;
        }
        std::printf("%.3f\n", took.count());
    }
    platform::setErrorBoxHandler({});
    return status;
}
