#pragma once

#include "batch/MassTag.h"
#include "batch/NamesFromTags.h"
#include "batch/Run.h"
#include "batch/TagsFromNames.h"

// What a run would do, file by file, with nothing written: the same run
// over steps that only read. A file's report gives each field or name that
// would change, before and after, and a warning where the result loses
// information.
namespace batch {

Job massTagPreview(const MassTagSettings& settings);
Job tagsFromNamesPreview(const TagsFromNamesSettings& settings);
Job namesFromTagsPreview(const NamesFromTagsSettings& settings);

} // namespace batch
