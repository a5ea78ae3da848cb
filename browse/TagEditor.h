#pragma once

#include "tag/Record.h"
#include "tag/TagFile.h"

#include <memory>
#include <string>
#include <string_view>

namespace journal {
class Writer;
}

namespace browse {

enum class WriteStatus {
    Written,
    OpenFailed,  // nothing was written; `mode` is the open that failed
    WriteFailed, // a write or the close failed, or the file changed since it
                 // was read (nothing written); an append was cut back off
};

struct WriteResult {
    WriteStatus status = WriteStatus::Written;
    tag::OpenMode mode = tag::OpenMode::Update;
    int error = 0;
};

// Where the ID3v1.1 track number of a write comes from.
enum class TrackWrite {
    // The track the file's record holds at the write, if any: the user left
    // the track field as it was shown.
    KeepFile,
    // fields.track, 0 for none, which writes an ID3v1.0 record.
    Fields,
};

// Writes the editor's fields, texts as they stand in the edits, as one
// 128-byte record into the file at path through `file`, closed again before
// this returns. With `tagExists` the file's tag is overwritten, provided the
// file still ends in one: when another program has removed it meanwhile, the
// record is appended rather than laid over the last 128 bytes of the audio.
// Without `tagExists` the record is appended. Either way a track takes
// bytes 125 and 126 only where the comment leaves them free (Record::render).
WriteResult writeEditorTag(tag::TagFile& file, const std::string& path, bool tagExists, tag::Record fields,
                           journal::Writer* journal = nullptr, TrackWrite track = TrackWrite::KeepFile);

// The error of a write that was not made because the journal could not
// record it first.
inline constexpr int kNotJournalled = -1;

// The names the journals of the editor's changes go by, for undo to show.
inline constexpr std::string_view kTagWrittenJournal = "Tag written";
inline constexpr std::string_view kTagCreatedJournal = "Tag created";
inline constexpr std::string_view kTagRenamedJournal = "Tag written, file renamed";

// Begins the journal of one editor action in `state` for the music
// `folder`. Nothing, with the folder the journal was to go in and the
// reason (a sentence for the user), when no journal can be kept: no state
// folder, its folder cannot be made, or another run holds the folder.
std::unique_ptr<journal::Writer> beginEditorJournal(const std::string& state, const std::string& folder,
                                                    std::string_view what, std::string& journalFolder,
                                                    std::string& error);

struct SaveResult {
    // Set when no journal could be made: nothing was written (or renamed).
    std::string journalError;
    // The folder the journal was to go in.
    std::string journalFolder;
    WriteResult write;
};

// The editor's write as one action: the journal of the folder under
// `state`, then writeEditorTag on the file `name` of `folder`.
SaveResult saveTag(const std::string& state, const std::string& folder, const std::string& name, bool tagExists,
                   const tag::Record& fields, TrackWrite track = TrackWrite::KeepFile);

// The text of the box that reports a failed write.
std::string writeErrorText(const std::string& path, int error);

} // namespace browse
