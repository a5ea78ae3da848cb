// The per-file steps of the three batch runs and the viewer's read, each
// against a bare loop of the same system calls over the same files.

#include "BenchSupport.h"

#include "batch/MassTag.h"
#include "batch/NamesFromTags.h"
#include "batch/Preview.h"
#include "batch/TagsFromNames.h"
#include "files/FileRename.h"
#include "files/Paths.h"
#include "browse/TagViewer.h"
#include "journal/Journal.h"
#include "tag/Record.h"
#include "tag/TagFile.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Also the factor for the items processed, so the rate each batch benchmark reports is files per
// second, whatever count the helper returns.
const int kFiles = bench::fileCount(10000);

// Made on the first call and kept until the process ends. Every benchmark here builds its fixture
// in this one folder, so none can count on files an earlier one left.
bench::ScratchDir& scratch()
{
    static bench::ScratchDir dir;
    return dir;
}

// Kept apart from the fixture's folder, so journal files never lie among the files a run works on.
// Only the journalled runs use it.
bench::ScratchDir& stateDir()
{
    static bench::ScratchDir dir;
    return dir;
}

// Rebuilds the folder outside the timed part, so every iteration starts
// from half tagged, half untagged files under their first names.
template <typename Body>
void overFixture(benchmark::State& state, Body body)
{
    for (auto _ : state) {
        state.PauseTiming();
        const auto paths = bench::makeFixture(scratch().path(), kFiles);
        state.ResumeTiming();
        // The paths were collected before the first body call, so a body that renames its file
        // does not disturb the walk. A body may change only the file it was given, since the later
        // paths must still exist.
        for (const auto& path : paths)
            body(path);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// The least any tag writer must do: open, find the record, write the bytes
// that change (or append a record), close.
void bareWrite(const std::string& path, std::size_t offset, std::size_t count)
{
    // Rendered on the first call only; after that a call costs just its system calls. Offset and
    // count index into these bytes, so together they must stay within 128.
    static const auto record = tag::Record{"New", "New", "New", "2000", "New", 13}.render();
    const int fd = ::open(path.c_str(), O_RDWR);
    struct stat info {};
    ::fstat(fd, &info);
    char marker[3];
    // The record is the last 128 bytes. A tagged fixture file has 4224 bytes, so start is 4096. An
    // untagged one has 4096, so start is 3968, no marker is found there, and the record goes at
    // the end. A file under 128 bytes gives a negative start and skips the read.
    const off_t start = info.st_size - 128;
    // The marker has no terminating zero, so the view needs its length of 3. Without a record the
    // whole of it is appended whatever offset and count say, as a part alone would lack the marker
    // or the full length.
    if (start >= 0 && ::pread(fd, marker, 3, start) == 3 && std::string_view(marker, 3) == "TAG")
        benchmark::DoNotOptimize(::pwrite(fd, record.data() + offset, count, start + static_cast<off_t>(offset)));
    else
        benchmark::DoNotOptimize(::pwrite(fd, record.data(), record.size(), info.st_size));
    ::close(fd);
}

void BM_BareWriteOneField(benchmark::State& state)
{
    // Bytes 0 to 62: the marker (3), the title (30) and the artist (30), which ends at 33 + 30 =
    // 63. One write covers them.
    overFixture(state, [](const std::string& path) { bareWrite(path, 0, 63); });
}

void BM_BareWriteAllFields(benchmark::State& state)
{
    overFixture(state, [](const std::string& path) { bareWrite(path, 0, 128); });
}

void BM_MassTagOneField(benchmark::State& state)
{
    batch::MassTagSettings settings;
    settings.fields.artist = "Nova";
    settings.setArtist = true;
    // Built once before the loop and shared by all files, so the timed part holds the per-file
    // step alone.
    const auto patch = batch::massTagPatch(settings);
    overFixture(state, [&](const std::string& path) { benchmark::DoNotOptimize(batch::massTagFile(path, patch)); });
}

void BM_MassTagAllFields(benchmark::State& state)
{
    // Filled by position: six field values, then the six flags that switch them on. The order must
    // follow the struct's declaration.
    batch::MassTagSettings s{{"Title", "Artist", "Album", "2001", "Comment", tag::genreNumber("Rock")},
                             true, true, true, true, true, true};
    const auto patch = batch::massTagPatch(s);
    overFixture(state, [&](const std::string& path) { benchmark::DoNotOptimize(batch::massTagFile(path, patch)); });
}

void BM_TagsFromNames(benchmark::State& state)
{
    // The journalled and preview variants use the same two values; change them together, or the
    // ratios compare different work.
    const batch::TagsFromNamesSettings settings{"-", false};
    overFixture(state, [&](const std::string& path) {
        benchmark::DoNotOptimize(batch::tagsFromNameFile(path, settings));
    });
}

// Reading the record, then the rename that never replaces.
void BM_BareReadAndRename(benchmark::State& state)
{
    overFixture(state, [&](const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        struct stat info {};
        ::fstat(fd, &info);
        tag::id3v1::Bytes record{};
        // The size test comes first, so the offset cannot be negative, and the marker is looked
        // for only after all 128 bytes were read. Untagged files stop here and cost no rename.
        const bool tagged = info.st_size >= 128 && ::pread(fd, record.data(), 128, info.st_size - 128) == 128 &&
                            tag::id3v1::hasMarker(record);
        ::close(fd);
        if (tagged) {
            const tag::Record fields = tag::Record::parse(record);
            // Keeps the folder with its slash: "/a/b/x.mp3" with artist "Nova" and title "Sun"
            // becomes "/a/b/Nova - Sun.mp3". Without a slash, rfind gives npos, npos + 1 wraps to
            // 0, and the prefix is empty.
            const std::string to = path.substr(0, path.rfind('/') + 1) + fields.artist + " - " + fields.title + ".mp3";
            // With RENAME_NOREPLACE an existing target makes the call fail, and the file keeps its
            // old name.
            benchmark::DoNotOptimize(
                ::syscall(SYS_renameat2, AT_FDCWD, path.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE));
        }
    });
}

void BM_NamesFromTags(benchmark::State& state)
{
    const batch::NamesFromTagsSettings settings{"-", false};
    overFixture(state, [&](const std::string& path) {
        benchmark::DoNotOptimize(batch::nameFromTagFile(path, settings));
    });
}

// The same runs with their journal, made, written and flushed inside the
// timed part as a run in the window does.
template <typename Body>
void journalled(benchmark::State& state, Body body)
{
    std::unique_ptr<journal::Writer> writer;
    for (auto _ : state) {
        state.PauseTiming();
        writer.reset();
        const auto paths = bench::makeFixture(scratch().path(), kFiles);
        state.ResumeTiming();
        // The state folder goes first and the fixture's folder second; both are strings, so the
        // compiler would not notice a swap.
        writer = journal::Writer::begin(stateDir().path().string(), scratch().path().string(), "Bench");
        for (const auto& path : paths)
            body(path, writer.get());
        // Destroys the writer while the clock still runs, so finishing the journal counts as part
        // of the run. Bodies only borrow the pointer and must not keep it past this point.
        writer.reset();
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_MassTagOneFieldJournalled(benchmark::State& state)
{
    batch::MassTagSettings settings;
    settings.fields.artist = "Nova";
    settings.setArtist = true;
    const auto patch = batch::massTagPatch(settings);
    // The patch matches the plain run's; only the writer is added, so the ratio of the two shows
    // what the journal costs.
    journalled(state, [&](const std::string& path, journal::Writer* writer) {
        benchmark::DoNotOptimize(batch::massTagFile(path, patch, writer));
    });
}

void BM_TagsFromNamesJournalled(benchmark::State& state)
{
    const batch::TagsFromNamesSettings settings{"-", false};
    journalled(state, [&](const std::string& path, journal::Writer* writer) {
        benchmark::DoNotOptimize(batch::tagsFromNameFile(path, settings, writer));
    });
}

void BM_NamesFromTagsJournalled(benchmark::State& state)
{
    const batch::NamesFromTagsSettings settings{"-", false};
    journalled(state, [&](const std::string& path, journal::Writer* writer) {
        benchmark::DoNotOptimize(batch::nameFromTagFile(path, settings, writer));
    });
}

// The previews read what the runs would change and say it: no slower than
// the runs themselves.
void BM_MassTagOneFieldPreview(benchmark::State& state)
{
    batch::MassTagSettings settings;
    settings.fields.artist = "Nova";
    settings.setArtist = true;
    // The job is made once, outside the timed loop, and runFile applies it to one path at a time.
    const batch::Job preview = batch::massTagPreview(settings);
    overFixture(state, [&](const std::string& path) {
        benchmark::DoNotOptimize(batch::runFile(path, preview));
    });
}

void BM_TagsFromNamesPreview(benchmark::State& state)
{
    const batch::Job preview = batch::tagsFromNamesPreview({"-", false});
    overFixture(state, [&](const std::string& path) {
        benchmark::DoNotOptimize(batch::runFile(path, preview));
    });
}

void BM_NamesFromTagsPreview(benchmark::State& state)
{
    const batch::Job preview = batch::namesFromTagsPreview({"-", false});
    overFixture(state, [&](const std::string& path) {
        benchmark::DoNotOptimize(batch::runFile(path, preview));
    });
}

void BM_BareReadTag(benchmark::State& state)
{
    // Made once, because reading leaves the file as it was; no pause is needed inside the loop.
    const auto paths = bench::makeFixture(scratch().path(), 2);
    for (auto _ : state) {
        const int fd = ::open(paths[0].c_str(), O_RDONLY);
        struct stat info {};
        ::fstat(fd, &info);
        tag::id3v1::Bytes record{};
        // Relies on the file having at least 128 bytes, which the fixture's files do.
        benchmark::DoNotOptimize(::pread(fd, record.data(), 128, info.st_size - 128));
        ::close(fd);
    }
}

void BM_ViewerReadTag(benchmark::State& state)
{
    const auto paths = bench::makeFixture(scratch().path(), 2);
    // One object serves all iterations, so its construction is not timed.
    tag::TagFile file;
    for (auto _ : state)
        benchmark::DoNotOptimize(browse::readShownTag(file, paths[0]));
}

} // namespace

// The count is fixed at 5 because every iteration also rebuilds the fixture, which the library
// would not see when choosing a count from the timed part. Real time is used since processor time
// leaves out waits on the disk.
BENCHMARK(BM_BareWriteOneField)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_MassTagOneField)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_BareWriteAllFields)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_MassTagAllFields)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_TagsFromNames)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_BareReadAndRename)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_NamesFromTags)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_MassTagOneFieldJournalled)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_TagsFromNamesJournalled)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_NamesFromTagsJournalled)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_MassTagOneFieldPreview)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_TagsFromNamesPreview)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_NamesFromTagsPreview)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
// A single read is short, so the library picks the iteration count for these two.
BENCHMARK(BM_BareReadTag)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ViewerReadTag)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Benchmarks are paired by name as strings, so renaming a function means changing its string too.
// The limits multiply: a mass tag at 1.5 times the bare write, with a journal at 1.2 times that,
// may reach 1.8 times the bare write.
int main(int argc, char** argv)
{
    // A batch step may cost half as much again as the bare calls; the
    // viewer reads one file at a click, so its ratio is shown, not aimed at.
    return bench::runWithRatios(argc, argv,
                                {{"BM_MassTagOneField", "BM_BareWriteOneField", 1.5},
                                 {"BM_MassTagAllFields", "BM_BareWriteAllFields", 1.5},
                                 {"BM_TagsFromNames", "BM_BareWriteOneField", 1.5},
                                 {"BM_NamesFromTags", "BM_BareReadAndRename", 1.5},
                                 {"BM_ViewerReadTag", "BM_BareReadTag"},
                                 // The journal may add a fifth to a run.
                                 {"BM_MassTagOneFieldJournalled", "BM_MassTagOneField", 1.2},
                                 {"BM_TagsFromNamesJournalled", "BM_TagsFromNames", 1.2},
                                 {"BM_NamesFromTagsJournalled", "BM_NamesFromTags", 1.2},
                                 {"BM_MassTagOneFieldPreview", "BM_MassTagOneField", 1.0},
                                 {"BM_TagsFromNamesPreview", "BM_TagsFromNames", 1.0},
                                 {"BM_NamesFromTagsPreview", "BM_NamesFromTags", 1.0}});
}
