#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A run that did not finish (killed, crashed, the power lost) left its
// journal open; the next listing of the folder tells the user, who may want
// it taken back.
namespace journal {

struct UnfinishedRun {
    std::string path; // the journal, which tells one unfinished run from another
    std::string what; // the run's name, as its journal gives it
    std::int64_t time = 0;
    // The files the run changed that are still as it left them.
    int files = 0;
};

// The last run in `folder`, when it did not finish and changed files that
// no undo has taken back since. Nothing while another run, undo or redo
// holds the folder: its journal is open because it is being written.
// Reads only; a journal is not marked as told.
std::optional<UnfinishedRun> unfinishedRun(const std::string& state, const std::string& folder);

} // namespace journal
