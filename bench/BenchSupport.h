#pragma once

// Shared by the benchmark programs: fixture folders of small MP3-like files,
// and a reporter that prints each workload's time as a ratio to a reference
// loop measured in the same run.

#include "tag/Id3v1.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

class ScratchDir {
public:
    ScratchDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ondrel-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string fixtureName(int i)
{
    char name[64];
    std::snprintf(name, sizeof name, "Artist %05d - Title %05d.mp3", i, i);
    return name;
}

// `count` files of 4 KiB of audio; every second one ends in a tag. Anything
// already in the folder goes first, so a run that renamed or grew the files
// starts again from the same state.
inline std::vector<std::string> makeFixture(const std::filesystem::path& dir, int count)
{
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        std::filesystem::remove_all(entry.path());
    const std::string audio(4096, '\x55');
    std::vector<std::string> paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i) {
        const std::string path = (dir / fixtureName(i)).string();
        std::ofstream out(path, std::ios::binary);
        out.write(audio.data(), static_cast<std::streamsize>(audio.size()));
        // Tags of their own, so that renaming after them never collides.
        const std::string number = std::to_string(i);
        const auto record = tag::id3v1::recordFromImage(
            tag::id3v1::tagImage("Song " + number, "Band " + number, "Old album", "1999", "old comment"), 17);
        if (i % 2 == 0)
            out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
        paths.push_back(path);
    }
    return paths;
}

// Remembers every run's real time and, after the normal console output,
// prints one line for each workload: its time, its reference's and the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
        : pairs_(std::move(pairs))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration && run.aggregate_name != "mean")
                continue;
            std::string name = run.benchmark_name();
            name = name.substr(0, name.find('/'));
            seconds_[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    void printRatios() const
    {
        std::printf("\n%-50s %12s %12s %8s\n", "workload / reference", "workload ms", "reference ms", "ratio");
        for (const auto& [workload, reference] : pairs_) {
            const auto w = seconds_.find(workload);
            const auto r = seconds_.find(reference);
            if (w == seconds_.end() || r == seconds_.end() || r->second <= 0)
                continue;
            std::printf("%-50s %12.3f %12.3f %8.2f\n", (workload + " / " + reference).c_str(), w->second * 1e3,
                        r->second * 1e3, w->second / r->second);
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
    std::map<std::string, double> seconds_;
};

inline int runWithRatios(int argc, char** argv, std::vector<std::pair<std::string, std::string>> pairs)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
