// Listing a folder of 50,000 MP3 files among 100,000 entries: what the
// program does (read, filter, order by the locale's collation with sort keys
// computed once, and the whole listing into the window's list) against a bare
// readdir loop with a plain byte sort of the same names. Then what a user
// does with the filled list: select a row and bring it into view.

#include "ListingFixture.h"
#include "WindowFixture.h"

#include "browse/Listing.h"
#include "browse/NameOrder.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/NameOrder.h"

#include <QCoreApplication>
#include <QListWidget>

#include <algorithm>
#include <cstring>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

namespace {

constexpr int kMp3Files = bench::kListedMp3Files;

const std::string& folder() { return bench::listingFolder(); }

void BM_BareReaddirByteSort(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::bareReaddirByteSort(folder()).data());
    state.SetItemsProcessed(state.iterations() * kMp3Files);
}

// Read, filter and order as the window does, without the list widget: the
// names packed, their keys made on every core, the order by the keys.
void BM_ListingInLocaleOrder(benchmark::State& state)
{
    const platform::NameOrder order;
    for (auto _ : state) {
        const auto names = browse::readPackedMp3Names(folder());
        const platform::SortKeys keys = order.keys(names->size(), [&](std::size_t i) { return (*names)[i]; });
        benchmark::DoNotOptimize(
            order.order(keys, [&](std::size_t i) { return platform::fromFileName((*names)[i]); }).data());
    }
    state.SetItemsProcessed(state.iterations() * kMp3Files);
}

// The same in the order of the core alone, as ondrel-cli lists.
void BM_CoreListingInLocaleOrder(benchmark::State& state)
{
    const browse::NameOrder order;
    for (auto _ : state) {
        auto names = browse::readMp3Names(folder());
        order.sort(*names);
        benchmark::DoNotOptimize(names->data());
    }
    state.SetItemsProcessed(state.iterations() * kMp3Files);
}

// Made on first use, ended before the application object.
std::unique_ptr<MainWindow> forms;

MainWindow& mainForm()
{
    if (!forms) {
        forms = bench::windowOn(folder());
        forms->show();
    }
    return *forms;
}

// The whole listing, as the refresh button starts it: the folder read, one
// insertion into ListView, the status panels.
void BM_ScanDirectory(benchmark::State& state)
{
    MainWindow& form = mainForm();
    for (auto _ : state) {
        bench::listFolder(form);
        if (bench::fileList(form).model()->rowCount() != kMp3Files)
            state.SkipWithError("wrong count");
    }
    state.SetItemsProcessed(state.iterations() * kMp3Files);
}

// As the user meets it: the listing and the window's first drawing of the
// filled list, which lays out its rows.
void BM_ScanDirectoryDrawn(benchmark::State& state)
{
    MainWindow& form = mainForm();
    for (auto _ : state) {
        bench::listFolder(form);
        QCoreApplication::processEvents();
        if (bench::fileList(form).model()->rowCount() != kMp3Files)
            state.SkipWithError("wrong count");
    }
    state.SetItemsProcessed(state.iterations() * kMp3Files);
}

// Once filled: a click on a far row, and the visible rows drawn with it in
// view (into a picture, which the offscreen platform really paints).
void BM_SelectAndShowRowOfFilledList(benchmark::State& state)
{
    MainWindow& form = mainForm();
    bench::listFolder(form);
    FileList& list = bench::fileList(form);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> rows(0, kMp3Files - 1);
    for (auto _ : state) {
        const int row = rows(random);
        list.selectRow(row);
        benchmark::DoNotOptimize(list.viewport()->grab());
    }
}

} // namespace

BENCHMARK(BM_BareReaddirByteSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListingInLocaleOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoreListingInLocaleOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanDirectory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanDirectoryDrawn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAndShowRowOfFilledList)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The program's forms without a display, and without the user's settings.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static bench::ScratchDir config;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path().string()));
    // The journals of the runs stay in the scratch folder too.
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString((config.path() / "state").string()));
    platform::Application app(argc, argv);
    folder(); // made before any timing
    // What locale order, the list and its first drawing may cost over the
    // bare listing. The core's order has no goal of its own: it is shown
    // beside the window's.
    const int status = bench::runWithRatios(argc, argv,
        {{"BM_ListingInLocaleOrder", "BM_BareReaddirByteSort", 1.6},
         {"BM_CoreListingInLocaleOrder", "BM_BareReaddirByteSort", 0},
         {"BM_ScanDirectory", "BM_BareReaddirByteSort", 2.0},
         {"BM_ScanDirectoryDrawn", "BM_BareReaddirByteSort", 2.5}});
    forms.reset();
    return status;
}
