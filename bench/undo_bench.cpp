// Undo of a mass tag over 10,000 files against the run it takes back: the
// run as a user makes it (listed in the user's order, journalled), and the
// undo that restores every file from that journal. Each iteration starts
// from the same fixture and an empty journal, made outside the timed part;
// the undo's run is made outside it too.
//
// The undo is also timed against a bare loop of the writes it must make:
// the old artist written back into each tagged file, and each file that got
// its tag appended cut back to its length. Where the file system discards
// freed blocks at once (ext4 mounted with "discard"), cutting a fixture
// file of exactly 4 KiB back frees a block and costs a wait on the disk
// that no program can avoid; the bare loop pays it too.

#include "BenchSupport.h"

#include "batch/Journalled.h"
#include "batch/MassTag.h"
#include "browse/Listing.h"
#include "browse/NameOrder.h"
#include "batch/Undo.h"

#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace {

const int kFiles = bench::fileCount(10000);

bench::ScratchDir& scratch()
{
    static bench::ScratchDir dir;
    return dir;
}

bench::ScratchDir& stateDir()
{
    static bench::ScratchDir dir;
    return dir;
}

class Quiet : public batch::RunObserver {
public:
    void line(std::string_view) override {}
    void fileDone(int, int) override {}
    void openFailed(int, int, const std::string&, tag::OpenMode) override {}
};

batch::Action artistAction()
{
    batch::MassTagSettings settings;
    settings.fields.artist = "Nova";
    settings.setArtist = true;
    return {settings};
}

// A fresh fixture and journal folder; answers the names in list order.
std::vector<std::string> freshFolder()
{
    for (const auto& entry : std::filesystem::directory_iterator(stateDir().path()))
        std::filesystem::remove_all(entry.path());
    bench::makeFixture(scratch().path(), kFiles);
    std::vector<std::string> names = browse::readMp3Names(scratch().path().string()).value_or(std::vector<std::string>{});
    browse::NameOrder().sort(names);
    return names;
}

bool massTag(const std::vector<std::string>& names)
{
    Quiet quiet;
    const batch::JournalledResult result = batch::runJournalled(
        stateDir().path().string(), scratch().path().string(), names, artistAction(), quiet, batch::JournalNeed::Required);
    return result.started && result.run.counted == kFiles;
}

void BM_MassTagJournalled(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<std::string> names = freshFolder();
        bench::settle(stateDir().path());
        state.ResumeTiming();
        if (!massTag(names))
            state.SkipWithError("the run did not tag every file");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_UndoMassTag(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (!massTag(freshFolder()))
            state.SkipWithError("the run did not tag every file");
        bench::settle(scratch().path());
        bench::settle(stateDir().path());
        state.ResumeTiming();
        const batch::UndoResult result =
            batch::undo(stateDir().path().string(), scratch().path().string(), [](std::string_view) {});
        if (result.done != kFiles)
            state.SkipWithError("the undo did not restore every file");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// The fixture's tagged files (every second one) get their old artist back;
// the others are cut to their length before the run.
void BM_BareUndoWrites(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (!massTag(freshFolder()))
            state.SkipWithError("the run did not tag every file");
        bench::settle(scratch().path());
        state.ResumeTiming();
        for (int i = 0; i < kFiles; ++i) {
            const std::string path = (scratch().path() / bench::fixtureName(i)).string();
            const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            if (i % 2 == 0) {
                const std::string artist = "Band " + std::to_string(i);
                std::string field(30, ' ');
                field.replace(0, artist.size(), artist);
                benchmark::DoNotOptimize(::pwrite(fd, field.data(), field.size(), 4096 + 33));
            } else {
                benchmark::DoNotOptimize(::ftruncate(fd, 4096));
            }
            ::close(fd);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

} // namespace

BENCHMARK(BM_BareUndoWrites)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_MassTagJournalled)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_UndoMassTag)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

int main(int argc, char** argv)
{
    return bench::runWithRatios(argc, argv,
                                {{"BM_UndoMassTag", "BM_MassTagJournalled", 1.2},
                                 {"BM_UndoMassTag", "BM_BareUndoWrites", 0}});
}
