// Peak memory of listing 50,000 MP3 files among 100,000 entries in the
// window, in a process of its own so that no earlier listing has left freed
// memory behind for this one to reuse. The peak is the kernel's high-water
// mark of the resident set, reset just before the listing; the listing is
// counted until the window has drawn the filled list.

#include "ListingFixture.h"
#include "WindowFixture.h"

#include "platform/Application.h"

#include <QCoreApplication>

#include <fstream>
#include <memory>

namespace {

// A line of /proc/self/status in bytes ("VmHWM:   1234 kB").
double statusBytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0)
            return std::stod(line.substr(key.size() + 1)) * 1024;
    }
    return -1;
}

// From now on the high-water mark starts at the current resident set.
bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

std::unique_ptr<MainWindow> forms;

void BM_ScanDirectoryPeakMemory(benchmark::State& state)
{
    forms = bench::windowOn(bench::listingFolder());
    forms->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const double before = statusBytes("VmRSS");
        // Without the reset the mark may still stand at the making of the
        // folder; the growth is then a lower bound, and says so.
        const bool reset = resetPeak();
        bench::listFolder(*forms);
        QCoreApplication::processEvents();
        const double peak = statusBytes("VmHWM");
        const double after = statusBytes("VmRSS");
        if (bench::fileList(*forms).model()->rowCount() != bench::kListedMp3Files)
            state.SkipWithError("wrong count");
        constexpr double kMiB = 1024.0 * 1024.0;
        state.counters["rss_before_MiB"] = before / kMiB;
        state.counters["peak_MiB"] = peak / kMiB;
        state.counters["peak_growth_MiB"] = (peak - before) / kMiB;
        state.counters["peak_growth_B_per_file"] = (peak - before) / bench::kListedMp3Files;
        state.counters["kept_B_per_file"] = (after - before) / bench::kListedMp3Files;
        state.counters["peak_was_reset"] = reset ? 1 : 0;
    }
}

} // namespace

// One listing: a second one in the same process would find the first one's
// freed memory at hand.
BENCHMARK(BM_ScanDirectoryPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static bench::ScratchDir config;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path().string()));
    // The journals of the runs stay in the scratch folder too.
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString((config.path() / "state").string()));
    platform::Application app(argc, argv);
    bench::listingFolder(); // made before anything is measured
    // The names, their keys and the rows, with no object a name: at most
    // 150 bytes a file at the peak.
    const int status = bench::runWithRatios(argc, argv, {}, {{"peak_growth_B_per_file", 150}});
    forms.reset();
    return status;
}
