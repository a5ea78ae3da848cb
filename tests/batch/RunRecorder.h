#pragma once

// An observer that keeps what a run tells it, for a test to compare: the
// report's lines, every call in order as text, and each file's outcome.

#include "batch/Run.h"

#include "TempDir.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class RunRecorder : public batch::RunObserver {
public:
    // What `calls` holds beyond the report's lines and the ends of files.
    struct Transcribe {
        // Each file's outcome, where the run tells it among the lines.
        bool outcomes = false;
        // Paths as names in their folder: runs over two copies of one
        // folder differ only there.
        bool pathsAsNames = false;
    };

    RunRecorder() = default;
    explicit RunRecorder(Transcribe transcribe)
        : transcribe_(transcribe)
    {
    }

    // The report's lines.
    std::vector<std::string> lines;
    // Every call, in order: "line TEXT", "done NUMBER ADVANCED",
    // "open failed NUMBER ADVANCED PATH MODE", "not recorded NUMBER ADVANCED
    // PATH" and, when transcribed, "outcome NAME STATUS ERROR WARNINGS".
    std::vector<std::string> calls;
    // Each file's name and outcome.
    std::vector<std::pair<std::string, batch::Outcome>> outcomes;
    // The files whose change the journal refused.
    std::vector<std::string> notRecordedPaths;

    // The losses of each file's warnings, one list a file.
    std::vector<std::vector<batch::Loss>> losses() const
    {
        std::vector<std::vector<batch::Loss>> all;
        for (const auto& [name, outcome] : outcomes) {
            std::vector<batch::Loss>& file = all.emplace_back();
            for (const batch::Warning& w : outcome.warnings)
                file.push_back(w.loss);
        }
        return all;
    }

    void line(std::string_view text) override
    {
        lines.emplace_back(text);
        calls.push_back("line " + std::string(text));
    }
    void fileDone(int number, int advanced) override { calls.push_back("done " + counts(number, advanced)); }
    void openFailed(int number, int advanced, const std::string& path, tag::OpenMode mode) override
    {
        calls.push_back("open failed " + counts(number, advanced) + " " + shown(path) + " "
                        + std::to_string(static_cast<int>(mode)));
    }
    void notRecorded(int number, int advanced, const std::string& path) override
    {
        notRecordedPaths.push_back(path);
        calls.push_back("not recorded " + counts(number, advanced) + " " + shown(path));
    }
    void fileOutcome(std::string_view name, const batch::Outcome& outcome) override
    {
        outcomes.emplace_back(std::string(name), outcome);
        if (transcribe_.outcomes)
            calls.push_back("outcome " + std::string(name) + " " + std::to_string(static_cast<int>(outcome.status))
                            + " " + std::to_string(outcome.error) + " " + std::to_string(outcome.warnings.size()));
    }

private:
    static std::string counts(int number, int advanced)
    {
        return std::to_string(number) + " " + std::to_string(advanced);
    }
    std::string shown(const std::string& path) const
    {
        return transcribe_.pathsAsNames ? utf8Of(pathOfUtf8(path).filename()) : path;
    }

    Transcribe transcribe_;
};
