#pragma once

#include "batch/Outcome.h"
#include "batch/Run.h"
#include "tag/Record.h"

namespace journal {
class Writer;
}

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace batch {

struct NamesFromTagsSettings {
    std::string delimiter;           // file-system bytes of one character, or empty
    bool blanksToUnderscores = false;
};

// Artist, " ", delimiter, " ", title and ".mp3", the two fields decoded from
// Windows-1250 into the file system's encoding; every blank becomes an
// underscore when asked.
std::string nameFromTag(const tag::Record& fields, const NamesFromTagsSettings& settings);

// The names of the folder as the run has left them so far: the names it
// made are taken and the names it gave up are free, before the disk is asked.
// The run itself does not ask the disk: its rename, which never replaces a
// file, finds a name taken on the way without a look of its own.
class NamesInRun {
public:
    explicit NamesInRun(bool asksDisk = true)
        : asksDisk_(asksDisk)
    {
    }

    // Whether `name` in `folder` is taken for the file now called `from`.
    bool taken(const std::string& folder, const std::string& name, std::string_view from) const;
    // The same, with the disk's answer asked beforehand: whether `name`
    // exists in the folder.
    bool takenKnowing(const std::string& name, std::string_view from, bool onDisk) const;
    void renamed(std::string_view from, const std::string& to);

private:
    std::optional<bool> known(const std::string& name, std::string_view from) const;

    bool asksDisk_;
    std::set<std::string> taken_;
    std::set<std::string> freed_;
};

// What the run does to the file of this name that it read: the name from
// its tag, or why it is not renamed, and what the new name loses.
FilePlan nameFromTagPlan(std::string_view name, const FileRead& read, const NamesFromTagsSettings& settings,
                         const NameTaken& taken);

// The file is only read: one that cannot be opened stops the run, with no
// summary.
inline constexpr tag::OpenMode kNamesFromTagsOpen = tag::OpenMode::Read;
inline constexpr std::string_view kNamesFromTagsSummary = "Renamed ";

// The per-file step: renames the file after its tag, in its own folder,
// never over another file. Only a file that cannot be opened stops the run.
Outcome nameFromTagFile(const std::string& path, const NamesFromTagsSettings& settings,
                        journal::Writer* journal = nullptr);

// The progress stands still through this run, and the folder must be listed
// again after it.
Job namesFromTagsJob(const NamesFromTagsSettings& settings, journal::Writer* journal = nullptr);

} // namespace batch
