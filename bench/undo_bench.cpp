// Undo of a mass tag over 10,000 files against the run it takes back: the
// run as a user makes it (listed in the user's order, journalled), and the
// undo that restores every file from that journal. Each iteration starts
// from the same fixture and an empty journal, made outside the timed part;
// the undo's run is made outside it too.

#include "BenchSupport.h"

#include "batch/Journalled.h"
#include "batch/MassTag.h"
#include "browse/Listing.h"
#include "browse/NameOrder.h"
#include "journal/Undo.h"

#include <filesystem>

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
        const journal::UndoResult result =
            journal::undo(stateDir().path().string(), scratch().path().string(), [](std::string_view) {});
        if (result.done != kFiles)
            state.SkipWithError("the undo did not restore every file");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

} // namespace

BENCHMARK(BM_MassTagJournalled)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_UndoMassTag)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

int main(int argc, char** argv)
{
    return bench::runWithRatios(argc, argv, {{"BM_UndoMassTag", "BM_MassTagJournalled", 1.2}});
}
