#pragma once

#include "batch/Outcome.h"
#include "batch/Run.h"
#include "batch/TagPatch.h"
#include "tag/Record.h"

#include <string>
#include <string_view>

namespace batch {

struct TagsFromNamesSettings {
    std::string delimiter;           // file-system bytes of one character, or empty
    bool underscoresToBlanks = false;
};

// Title and artist of a name read as artist, delimiter, title and a
// four-character extension, in Windows-1250 ("?" for what it cannot hold).
// Only the first delimiter splits; each part is trimmed, cut to 30
// characters and trimmed again. The other fields stay empty.
tag::Record splitFileName(std::string_view fileName, std::string_view delimiter);

// The same with underscores turned into blanks when asked: what the run
// writes into the title and artist fields.
tag::Record namesFields(std::string_view fileName, const TagsFromNamesSettings& settings);

// What the run appends to a file without a tag before its fields: "TAG",
// 124 blanks, genre 0 (which the same run then sets to 255).
tag::id3v1::Bytes namesTagEmptyBlock();

// What the run writes into the file of this name.
TagPatch namesPatch(std::string_view fileName, const TagsFromNamesSettings& settings);

// What the run does to the file of this name that it read: title and
// artist from the name, with the text cut or replaced and a missing
// delimiter as warnings.
FilePlan tagsFromNamePlan(std::string_view name, const FileRead& read, const TagsFromNamesSettings& settings);

// The file is opened for update: one that cannot be opened stops the run,
// with no summary.
inline constexpr tag::OpenMode kTagsFromNamesOpen = tag::OpenMode::Update;
inline constexpr std::string_view kTagsFromNamesSummary = "Applied tags to ";

// The per-file step. A tag created in this run gets genre 255; a tag that
// was there keeps everything but title and artist.
Outcome tagsFromNameFile(const std::string& path, const TagsFromNamesSettings& settings,
                         journal::Writer* journal = nullptr);

Job tagsFromNamesJob(const TagsFromNamesSettings& settings, journal::Writer* journal = nullptr);

} // namespace batch
