#pragma once

#include "batch/FromId3v2.h"
#include "batch/MassTag.h"
#include "batch/NamesFromTags.h"
#include "batch/Run.h"
#include "batch/TagsFromNames.h"

// What a run would do, file by file, with nothing written: the run's own
// job with applying switched off. A file's report gives each field or name
// that would change, before and after, and a warning where the result
// loses information. A file whose ID3v2 tag holds another value of a field
// that would change gets one more line: players reading that tag keep
// showing its value.
namespace batch {

inline Job massTagPreview(const MassTagSettings& settings, Id3v2Lines lines = Id3v2Lines::Shown)
{
    return massTagJob(settings).preview(lines);
}
inline Job tagsFromNamesPreview(const TagsFromNamesSettings& settings, Id3v2Lines lines = Id3v2Lines::Shown)
{
    return tagsFromNamesJob(settings).preview(lines);
}
inline Job namesFromTagsPreview(const NamesFromTagsSettings& settings, Id3v2Lines lines = Id3v2Lines::Shown)
{
    return namesFromTagsJob(settings).preview(lines);
}
inline Job fromId3v2Preview(const FromId3v2Settings& settings) { return fromId3v2Job(settings).preview(); }

} // namespace batch
