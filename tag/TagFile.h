#pragma once

#include "tag/Id3v1.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace tag {

enum class OpenMode {
    Read,   // "rb": the file must exist
    Append, // "a+b": created when missing; every write lands at the end
    Update, // "r+b": the file must exist; writes land where the last seek put them
};

// The text of the box that reports a failed open, the same for all modes.
std::string openErrorText(std::string_view path);

// One MP3 file opened for its tag record. Offsets are 64-bit, so files of
// 2 GiB and more work. Every write is checked: a failed write or close makes
// close() answer false, and a failed append is cut back off the file, so no
// half record stays at its end.
class TagFile {
public:
    TagFile() = default;
    TagFile(const TagFile&) = delete;
    TagFile& operator=(const TagFile&) = delete;
    ~TagFile();

    // Fails for a folder in every mode, as for a missing file in the modes
    // that need one. errorCode() then tells why.
    bool open(const std::string& path, OpenMode mode);
    bool isOpen() const { return file_ != nullptr; }
    OpenMode mode() const { return mode_; }
    const std::string& path() const { return path_; }
    int errorCode() const { return error_; }

    // The file's length in bytes, or -1 when it cannot be told.
    std::int64_t size();

    // True when the last 128 bytes begin with "TAG". A file shorter than a
    // record has no tag; nothing is read from it.
    bool hasTag();

    // The last 128 bytes; false when the file is shorter than that.
    bool readRecord(id3v1::Record& record);

    // Overwrites record bytes offset to offset + count - 1 with the image's
    // bytes of the same index. Refused, writing nothing, unless the file ends
    // in a record: no byte of the audio is ever overwritten.
    bool writeTagBytes(std::string_view image, std::size_t offset, std::size_t count);
    bool writeGenre(std::uint8_t genre);

    // Writes a whole record at the end of the file (Append or Update mode).
    bool appendRecord(const id3v1::Record& record);

    // False when any write, the flush or the close failed; the file is then
    // reported as not written. Closing a closed file answers true.
    bool close();

private:
    bool fail();
    bool writeAt(std::int64_t fromEnd, const void* bytes, std::size_t count);

    std::FILE* file_ = nullptr;
    std::string path_;
    OpenMode mode_ = OpenMode::Read;
    std::int64_t lengthAtOpen_ = -1;
    bool tagSeen_ = false;
    bool failed_ = false;
    int error_ = 0;
};

} // namespace tag
