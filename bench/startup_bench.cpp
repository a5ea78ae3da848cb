// Start-up: a whole process, from its start to the first paint of the main
// window, after which it quits at once. The program's own start (its
// application object, icon and forms) against a bare Qt program showing a
// QMainWindow with a menu. Both are this executable started again, so the
// libraries loaded and the process start cost the two alike; what differs is
// what each builds before its window paints.

#include "BenchSupport.h"
#include "forms/MainWindow.h"
#include "forms/Startup.h"
#include "platform/Application.h"
#include "platform/Logo.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kChild = "ONDREL_STARTUP_CHILD";

// Ends the event loop once the window has painted for the first time.
class FirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool painted_ = false;
};

int untilFirstPaint(QWidget& window)
{
    FirstPaint watch;
    window.installEventFilter(&watch);
    // A window that never paints fails the run instead of hanging it.
    QTimer::singleShot(20000, [] { QCoreApplication::exit(1); });
    window.show();
    return QCoreApplication::exec();
}

int programChild(int argc, char** argv)
{
    platform::Application app(argc, argv);
    app.setWindowIcon(platform::programIcon());
    app.setDesktopFileName(QStringLiteral("ondrel"));
    const std::unique_ptr<MainWindow> forms = createForms();
    return untilFirstPaint(*forms);
}

int bareChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Quit"));
    window.resize(490, 400);
    return untilFirstPaint(window);
}

void startProcess(benchmark::State& state, const char* child)
{
    const std::string setting = std::string(kChild) + "=" + child;
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.push_back(*entry);
    environment.push_back(const_cast<char*>(setting.c_str()));
    environment.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* arguments[] = {self, nullptr};
    // The processor time the started process used, beside the wall time:
    // other programs on a busy machine disturb it less.
    double childSeconds = 0;
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, self, nullptr, nullptr, arguments, environment.data()) != 0) {
            state.SkipWithError("the process did not start");
            return;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the window did not paint");
            return;
        }
        childSeconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    state.counters["process_cpu_ms"] = benchmark::Counter(childSeconds * 1e3 / static_cast<double>(state.iterations()));
}

void BM_ProgramStartToFirstPaint(benchmark::State& state) { startProcess(state, "program"); }
void BM_BareQtStartToFirstPaint(benchmark::State& state) { startProcess(state, "bare"); }

} // namespace

BENCHMARK(BM_ProgramStartToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BareQtStartToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    if (const char* child = std::getenv(kChild)) {
        if (std::strcmp(child, "program") == 0)
            return programChild(argc, argv);
        return bareChild(argc, argv);
    }
    // The children show no display and read no user settings, and start in
    // an empty folder: the program lists its start folder.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static bench::ScratchDir config;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    static bench::ScratchDir start;
    if (chdir(start.path().c_str()) != 0)
        return 1;
    return bench::runWithRatios(argc, argv, {{"BM_ProgramStartToFirstPaint", "BM_BareQtStartToFirstPaint", 1.4}});
}
