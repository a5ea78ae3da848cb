#pragma once

#include "batch/FromId3v2.h"
#include "batch/MassTag.h"
#include "batch/NamesFromTags.h"
#include "batch/Run.h"
#include "batch/TagsFromNames.h"

// What a run would do, file by file, with nothing written: the same run
// over steps that only read. A file's report gives each field or name that
// would change, before and after, and a warning where the result loses
// information. A file whose ID3v2 tag holds another value of a field that
// would change gets one more line: players reading that tag keep showing
// its value.
namespace batch {

// Whether a preview reads the ID3v2 tags for those lines. A caller that
// wants only the plans (the check before a run) spares a read a file.
enum class Id3v2Lines { Shown, Skipped };

Job massTagPreview(const MassTagSettings& settings, Id3v2Lines lines = Id3v2Lines::Shown);
Job tagsFromNamesPreview(const TagsFromNamesSettings& settings, Id3v2Lines lines = Id3v2Lines::Shown);
Job namesFromTagsPreview(const NamesFromTagsSettings& settings, Id3v2Lines lines = Id3v2Lines::Shown);
Job fromId3v2Preview(const FromId3v2Settings& settings);

} // namespace batch
