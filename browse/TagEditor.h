#pragma once

#include "tag/Record.h"
#include "tag/TagFile.h"

#include <string>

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

// Writes the editor's fields, texts as they stand in the edits, as one
// 128-byte record into the file at path through `file`, closed again before
// this returns. With `tagExists` the file's tag is overwritten, provided the
// file still ends in one: when another program has removed it meanwhile, the
// record is appended rather than laid over the last 128 bytes of the audio.
// Without `tagExists` the record is appended. The track is the one the
// file's tag holds, if any: the editor has no field for it.
WriteResult writeEditorTag(tag::TagFile& file, const std::string& path, bool tagExists, tag::Record fields,
                           journal::Writer* journal = nullptr);

// The error of a write that was not made because the journal could not
// record it first.
inline constexpr int kNotJournalled = -1;

// The text of the box that reports a failed write.
std::string writeErrorText(const std::string& path, int error);

} // namespace browse
