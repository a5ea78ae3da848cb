#pragma once

#include "tag/Id3v1.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace batch {

// One file opened once for the record at its end. Reads and writes are
// positioned system calls: no stream buffer reads ahead into the audio
// before the record (a buffered seek aligns to a block and reads the audio
// in front of it), and no seek is needed before each access. A batch run
// touches thousands of files, so one open, one read, one write and one close
// per file is all it does.
class TailFile {
public:
    enum class Access { Read, Update };
    enum class Tail { Tag, NoTag, ReadFailed };

    TailFile() = default;
    TailFile(const TailFile&) = delete;
    TailFile& operator=(const TailFile&) = delete;
    ~TailFile();

    // Anything but a regular file fails to open, as a missing one does: a
    // folder, or a pipe that would block the run forever.
    bool open(const std::string& path, Access access);

    // The last 128 bytes into `record` when the file ends in a tag. A file
    // shorter than a record has none and nothing is read from it.
    Tail readTail(tag::id3v1::Record& record);

    // Writes record bytes `from` to `to` - 1 over the same bytes of the tag
    // at the end of the file, which readTail found.
    bool writeTagBytes(const tag::id3v1::Record& record, std::size_t from, std::size_t to);

    // Puts a whole record after the last byte. A failed append is cut back,
    // so no part of a record stays at the end.
    bool append(const tag::id3v1::Record& record);

    // False when the close fails; an append of this opening is then cut back
    // too, since what reached the disk is unknown.
    bool close();

private:
    int fd_ = -1;
    std::string path_;
    std::int64_t size_ = 0;
    bool appended_ = false;
};

} // namespace batch
