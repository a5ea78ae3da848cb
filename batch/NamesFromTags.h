#pragma once

#include "batch/Outcome.h"
#include "batch/Run.h"
#include "tag/Record.h"

namespace journal {
class Writer;
}

#include <string>

namespace batch {

struct NamesFromTagsSettings {
    std::string delimiter;           // file-system bytes of one character, or empty
    bool blanksToUnderscores = false;
};

// Artist, " ", delimiter, " ", title and ".mp3", the two fields decoded from
// Windows-1250 into the file system's encoding; every blank becomes an
// underscore when asked.
std::string nameFromTag(const tag::Record& fields, const NamesFromTagsSettings& settings);

// The per-file step: renames the file after its tag, in its own folder,
// never over another file. Only a file that cannot be opened stops the run.
Outcome nameFromTagFile(const std::string& path, const NamesFromTagsSettings& settings,
                        journal::Writer* journal = nullptr);

// The progress stands still through this run, and the folder must be listed
// again after it.
Job namesFromTagsJob(const NamesFromTagsSettings& settings, journal::Writer* journal = nullptr);

} // namespace batch
