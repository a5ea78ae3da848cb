#pragma once

// Shared by the benchmark programs: fixture folders of small MP3-like files,
// and a reporter that prints each workload's time as a ratio to a reference
// loop measured in the same run.

#include "tag/Record.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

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

// Writes the folder's new and removed files back to the disk, so that the
// timed part that follows does not share the disk, or the journal, with the
// write-back of its own fixture: on a busy machine that is most of the
// difference between two runs of the same loop.
inline void settle(const std::filesystem::path& dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::syncfs(fd);
    ::close(fd);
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
        const auto record =
            tag::Record{"Song " + number, "Band " + number, "Old album", "1999", "old comment", 17}.render();
        if (i % 2 == 0)
            out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
        paths.push_back(path);
    }
    settle(dir);
    return paths;
}

// How many files a batch fixture holds: 10,000 unless ONDREL_BENCH_FILES
// asks for fewer, as a traced run of a handful of files does.
inline int fileCount(int normal)
{
    if (const char* asked = std::getenv("ONDREL_BENCH_FILES")) {
        const int count = std::atoi(asked);
        if (count > 0)
            return count;
    }
    return normal;
}

// A workload, the loop it is measured against, and the largest ratio the
// program aims for (0: none).
struct Ratio {
    std::string workload;
    std::string reference;
    double goal = 0;
};

// A counter a program reports and the largest value it aims for.
struct FigureGoal {
    std::string counter;
    double goal = 0;
};

// Remembers every run's real time and counters and, after the normal console
// output, prints one line for each workload: its time, its reference's and
// the ratio of real times (and, beside it, of processor times, which other
// programs on a busy machine disturb less). With repetitions the median
// stands for a benchmark. When ONDREL_BENCH_SUMMARY names a file, the same
// lines are appended to it, tab separated, for scripts/bench to gather the
// table of all programs:
//   ratio   PROGRAM WORKLOAD REFERENCE WORKLOAD_MS REFERENCE_MS RATIO GOAL CPU_RATIO
//   counter PROGRAM BENCHMARK NAME VALUE [GOAL]
// A counter with a goal is printed with it on the console too.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter(std::string program, std::vector<Ratio> ratios, std::vector<FigureGoal> goals = {})
        : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular)
        , program_(std::move(program))
        , ratios_(std::move(ratios))
        , goals_(std::move(goals))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median)
                continue;
            if (run.error_occurred)
                continue;
            std::string name = run.run_name.function_name;
            // A median outranks the repetitions it sums up.
            if (!median && medians_.count(name))
                continue;
            if (median)
                medians_.insert(name);
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            seconds_[name] = run.GetAdjustedRealTime() / unit;
            cpuSeconds_[name] = run.GetAdjustedCPUTime() / unit;
            for (const auto& [counter, value] : run.counters)
                counters_[name][counter] = value.value;
        }
    }

    void printRatios() const
    {
        std::FILE* summary = nullptr;
        if (const char* file = std::getenv("ONDREL_BENCH_SUMMARY"))
            summary = std::fopen(file, "a");
        std::printf("\n%-50s %12s %12s %8s %6s %9s\n", "workload / reference", "workload ms", "reference ms", "ratio",
                    "goal", "cpu ratio");
        for (const Ratio& ratio : ratios_) {
            const auto w = seconds_.find(ratio.workload);
            const auto r = seconds_.find(ratio.reference);
            if (w == seconds_.end() || r == seconds_.end() || r->second <= 0)
                continue;
            const double value = w->second / r->second;
            const double cpuReference = cpuSeconds_.at(ratio.reference);
            const double cpu = cpuReference > 0 ? cpuSeconds_.at(ratio.workload) / cpuReference : 0;
            std::printf("%-50s %12.3f %12.3f %8.2f %6.2f %9.2f\n", (ratio.workload + " / " + ratio.reference).c_str(),
                        w->second * 1e3, r->second * 1e3, value, ratio.goal, cpu);
            if (summary)
                std::fprintf(summary, "ratio\t%s\t%s\t%s\t%.6f\t%.6f\t%.4f\t%.2f\t%.4f\n", program_.c_str(),
                             ratio.workload.c_str(), ratio.reference.c_str(), w->second * 1e3, r->second * 1e3,
                             value, ratio.goal, cpu);
        }
        for (const FigureGoal& goal : goals_) {
            for (const auto& [name, counters] : counters_) {
                const auto value = counters.find(goal.counter);
                if (value == counters.end())
                    continue;
                std::printf("%-50s %12.1f %12s %8.1f %6s\n", (name + " " + goal.counter).c_str(), value->second,
                            "at most", goal.goal, value->second <= goal.goal ? "met" : "MISSED");
            }
        }
        if (summary) {
            for (const auto& [name, counters] : counters_) {
                for (const auto& [counter, value] : counters) {
                    // Rates are printed by the console already; the table
                    // keeps the figures that are measured, not derived.
                    if (counter == "items_per_second" || counter == "bytes_per_second")
                        continue;
                    std::fprintf(summary, "counter\t%s\t%s\t%s\t%.6g", program_.c_str(), name.c_str(),
                                 counter.c_str(), value);
                    for (const FigureGoal& goal : goals_) {
                        if (goal.counter == counter)
                            std::fprintf(summary, "\t%.6g", goal.goal);
                    }
                    std::fprintf(summary, "\n");
                }
            }
            std::fclose(summary);
        }
    }

private:
    std::string program_;
    std::vector<Ratio> ratios_;
    std::vector<FigureGoal> goals_;
    std::map<std::string, double> seconds_;
    std::map<std::string, double> cpuSeconds_;
    std::map<std::string, std::map<std::string, double>> counters_;
    std::set<std::string> medians_;
};

inline int runWithRatios(int argc, char** argv, std::vector<Ratio> ratios, std::vector<FigureGoal> goals = {})
{
    std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : std::string();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(program), std::move(ratios), std::move(goals));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
