#pragma once

#include "batch/Outcome.h"
#include "batch/Run.h"
#include "batch/TagPatch.h"
#include "tag/Record.h"

#include <string>

namespace batch {

// The rows of the mass tag tab: the texts as Windows-1250 bytes, as they
// stand in the fields, the genre number of the genre text, and which rows
// are ticked.
struct MassTagSettings {
    tag::Record fields;
    bool setTitle = false, setArtist = false, setAlbum = false;
    bool setGenre = false, setComment = false, setYear = false;
    // The command line's --track: fields.track goes into every file, 0
    // takes the track away. Unset, a file's track stays where the comment
    // written leaves room for it, as the tab has always done.
    bool setTrack = false;
};

// The image of all five texts at their record places, ticked or not.
std::string massTagImage(const MassTagSettings& settings);

// What the run appends to a file without a tag before its fields: "TAG",
// 123 blanks, 0x00 at 126, genre 255.
tag::id3v1::Bytes massTagEmptyBlock();

// The marker, the ticked fields and, when its row is ticked, the genre. A
// file without a tag gets the empty block with the same laid over it. A
// ticked comment of at most 28 bytes leaves a track number in place; a
// track that is set replaces it where the comment leaves room.
TagPatch massTagPatch(const MassTagSettings& settings);

// Whether the run can destroy a value in some file: a ticked text that is
// empty empties a field, a genre ticked with none takes a genre away, a
// comment too long to leave room for a track overwrites one. Otherwise no file's content makes it lose anything, and
// the check before the run need not read a single file.
bool massTagCanDestroy(const MassTagSettings& settings);

// What the run does to a file it read: the patch laid over its tag, or a
// new tag. A track that is set but finds no room behind the file's comment
// is a warning.
FilePlan massTagPlan(const FileRead& read, const TagPatch& patch);

// The file is opened for update: one that cannot be opened stops the run.
inline constexpr tag::OpenMode kMassTagOpen = tag::OpenMode::Update;
inline constexpr std::string_view kMassTagSummary = "Applied tags to ";

// The per-file step. A file that cannot be opened stops the run with its
// summary; a file whose write fails gets the failure line, and the run goes
// on.
Outcome massTagFile(const std::string& path, const TagPatch& patch, journal::Writer* journal = nullptr);

// The run of the tab over the patch of the settings.
Job massTagJob(const MassTagSettings& settings, journal::Writer* journal = nullptr);
Job massTagJob(const TagPatch& patch, journal::Writer* journal = nullptr);

} // namespace batch
