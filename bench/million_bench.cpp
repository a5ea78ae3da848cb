// A folder of 1,000,000 MP3 files in the window: the list must stay as quick
// to use as with 50. Both folders are listed once, outside the timing; what
// is timed is what a user does with the filled list: a scroll to its end,
// drawn, and a click on the last row, which selects it and shows its file.
// Then the listing of the million itself, against a bare readdir loop with a
// plain byte sort of the same names.

#include "ListingFixture.h"
#include "WindowFixture.h"

#include "platform/Application.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

namespace {

constexpr int kMillion = 1000000;
constexpr int kFew = 50;

// Named as the 50,000 of the listing benchmarks are, with room for a
// million different numbers.
std::string mp3Name(int i)
{
    static const char* const artists[] = {"Elán", "lúč", "Ine Kafe", "it's Rock", "Team", "B-Complex", "čierne diery",
        "Zóna A", "AC-DC revival", "o'Brien"};
    static const char* const extensions[] = {".mp3", ".MP3", ".Mp3"};
    char name[160];
    std::snprintf(name, sizeof name, "%s - Song %07lld%s", artists[i % 10], static_cast<long long>(i) * 7919 % kMillion,
                  extensions[i % 3]);
    return name;
}

std::string makeFolder(const bench::ScratchDir& dir, int files)
{
    const std::string base = dir.path().string();
    for (int i = 0; i < files; ++i)
        ::close(::open((base + "/" + mp3Name(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    return base;
}

const std::string& millionFolder()
{
    static bench::ScratchDir dir;
    static const std::string path = makeFolder(dir, kMillion);
    return path;
}

const std::string& fewFolder()
{
    static bench::ScratchDir dir;
    static const std::string path = makeFolder(dir, kFew);
    return path;
}

// One window a folder, listed once; ended before the application object.
std::unique_ptr<MainWindow> millionForms;
std::unique_ptr<MainWindow> fewForms;

MainWindow& listedWindow(std::unique_ptr<MainWindow>& forms, const std::string& folder)
{
    if (!forms) {
        forms = bench::windowOn(folder);
        forms->show();
        bench::listFolder(*forms);
        QCoreApplication::processEvents();
    }
    return *forms;
}

void scrollToEndAndClickLast(benchmark::State& state, MainWindow& form, int files)
{
    auto& list = bench::fileList(form);
    if (list.model()->rowCount() != files) {
        state.SkipWithError("the folder was not listed");
        return;
    }
    QWidget& rows = *list.viewport();
    for (auto _ : state) {
        state.PauseTiming();
        list.clearSelection();
        list.scrollToTop();
        QCoreApplication::processEvents();
        state.ResumeTiming();

        list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
        benchmark::DoNotOptimize(rows.grab());
        const QPoint last = list.visualRect(list.model()->index(files - 1, 0)).center();
        const QPointF global = rows.mapToGlobal(QPointF(last));
        QMouseEvent press(QEvent::MouseButtonPress, last, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&rows, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, last, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&rows, &release);
        benchmark::DoNotOptimize(rows.grab());
        const QModelIndexList selected = list.selectionModel()->selectedIndexes();
        if (selected.size() != 1 || selected.front().row() != files - 1)
            state.SkipWithError("the click did not select the last row");
    }
}

void BM_ScrollAndClickLastOfMillion(benchmark::State& state)
{
    scrollToEndAndClickLast(state, listedWindow(millionForms, millionFolder()), kMillion);
}

void BM_ScrollAndClickLastOfFifty(benchmark::State& state)
{
    scrollToEndAndClickLast(state, listedWindow(fewForms, fewFolder()), kFew);
}

void BM_BareReaddirByteSortOfMillion(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::bareReaddirByteSort(millionFolder()).data());
    state.SetItemsProcessed(state.iterations() * kMillion);
}

// The whole listing of the million, as the refresh button starts it.
void BM_ScanMillion(benchmark::State& state)
{
    MainWindow& form = listedWindow(millionForms, millionFolder());
    for (auto _ : state) {
        bench::listFolder(form);
        if (bench::fileList(form).model()->rowCount() != kMillion)
            state.SkipWithError("wrong count");
    }
    state.SetItemsProcessed(state.iterations() * kMillion);
}

} // namespace

BENCHMARK(BM_ScrollAndClickLastOfMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollAndClickLastOfFifty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareReaddirByteSortOfMillion)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ScanMillion)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    // The program's forms without a display, and without the user's settings.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static bench::ScratchDir config;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path().string()));
    platform::Application app(argc, argv);
    millionFolder(); // made before any timing
    fewFolder();
    // With a million rows the list is to be used as with fifty; listing them
    // is held to the goal of the 50,000-file listing.
    const int status = bench::runWithRatios(argc, argv,
        {{"BM_ScrollAndClickLastOfMillion", "BM_ScrollAndClickLastOfFifty", 1.5},
         {"BM_ScanMillion", "BM_BareReaddirByteSortOfMillion", 3}});
    millionForms.reset();
    fewForms.reset();
    return status;
}
