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

Job massTagPreview(const MassTagSettings& settings);
Job tagsFromNamesPreview(const TagsFromNamesSettings& settings);
Job namesFromTagsPreview(const NamesFromTagsSettings& settings);
Job fromId3v2Preview(const FromId3v2Settings& settings);

} // namespace batch
