#pragma once

#include "files/Identity.h"
#include "tag/Id3v1.h"

#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tag {

enum class OpenMode {
    Read,   // the file must exist; nothing can be written
    Append, // created when missing, as an empty file
    Update, // the file must exist
};

// The text of the box that reports a failed open, the same for all modes.
std::string openErrorText(std::string_view path);

// errorCode() of a write refused because the file no longer ends in the
// record this opening read: another program changed it meanwhile.
inline constexpr int kChangedSinceRead = ECANCELED;

// One MP3 file opened for the record at its end. Reads and overwrites are
// positioned system calls at offsets counted from the length found at the
// open: no stream buffer reads the audio in front of the record, and no seek
// comes before an access. Reading a tagged file costs an open, a stat, one
// read and a close. Offsets are 64-bit, so files of 2 GiB and more work.
//
// No lock keeps other programs out, so no write trusts that the file is
// still as it was read. An append lands at the file's true end, wherever
// other writers have moved it. An overwrite of the record first reads the
// file's end once more, in the same call checking that its length is
// unchanged, and writes nothing unless the last 128 bytes are still the
// record this opening read (or wrote): otherwise the write fails with
// kChangedSinceRead. A batch step thus costs one read more on a tagged file
// and nothing more on an untagged one.
//
// Every write is checked: a failed write or close makes close() answer
// false, and the bytes appended in an opening that failed are cut back off
// the file, so no half record stays at its end; only while they are still
// its last bytes, so nothing another program appended after them is lost.
class TagFile {
public:
    enum class Tail {
        Tag,       // the last 128 bytes begin with "TAG"
        NoTag,     // they do not, or the file is shorter than a record
        ReadFailed,
    };

    TagFile() = default;
    TagFile(const TagFile&) = delete;
    TagFile& operator=(const TagFile&) = delete;
    ~TagFile();

    // Fails for anything but a regular file: a folder or a device in every
    // mode, and a named pipe, which is opened without waiting for a writer.
    // errorCode() then tells why. A path longer than the system's limit is
    // opened by name inside its folder.
    bool open(const std::string& path, OpenMode mode);
    bool isOpen() const { return fd_ >= 0; }
    // The open file, for other readers of the same opening (the tags at its
    // head); -1 when none is open. Writes go through this class alone.
    int descriptor() const { return fd_; }
    OpenMode mode() const { return mode_; }
    int errorCode() const { return error_; }

    // The file's length at the open plus what this opening appended, or -1
    // when no file is open.
    std::int64_t size() const;

    // Which file is open, wherever its name leads: two names of one file
    // (a link) are one file to a run. Nothing when no file is open.
    std::optional<files::Identity> identity() const;

    // The last 128 bytes into `record`, and whether they are a tag. A file
    // shorter than a record has none; nothing is read from it, and `record`
    // stays as it was.
    Tail readTail(id3v1::Bytes& record);

    // Takes `record` as the file's last 128 bytes, a record an earlier
    // opening read, in place of reading them: a write checks them against
    // the file before it lays anything over them, as it checks its own read.
    // False, taking nothing, when the file is too short or `record` is no
    // tag.
    bool expectTail(const id3v1::Bytes& record);

    // Overwrites record bytes offset to offset + count - 1 with the bytes of
    // the same index of `record`. Refused, writing nothing, unless the file
    // was opened for update and ends in a record: no byte of the audio is
    // ever overwritten, and Append mode changes no byte that was there before
    // the open. The record is read first when this opening has not read it
    // yet.
    bool writeTagBytes(const id3v1::Bytes& record, std::size_t offset, std::size_t count);

    // Puts a whole record after the last byte, at the end the file has at
    // the moment of the write (Append or Update mode). A failed append is cut
    // back at once.
    bool appendRecord(const id3v1::Bytes& record);

    // Up to 128 bytes in front of the record this opening read, into
    // `front`: what the file ends in once the record is cut off, which the
    // journal keeps to check an undo against. False when they cannot be
    // read (errorCode() tells why) or no record was read.
    bool readFront(std::string& front);

    // Cuts the record off the file, in Update mode, guarded as writes are:
    // only while the file still ends in `front` and the record this opening
    // read, so nothing another program wrote meanwhile is lost, and no byte
    // in front of the record is touched.
    bool cutRecord(std::string_view front);

    // False when any write or the close failed; the file is then reported
    // as not written, and a record appended in this opening is cut back,
    // since what reached the disk is unknown. Closing a closed file answers
    // true.
    bool close();

private:
    bool fail(int error);
    // Whether the bytes in front of a marker begin an APEv2 tag's header
    // (see readTail); the system's reason when they cannot be read.
    int readApeHeader(std::int64_t end, bool& ape);
    std::int64_t knownEnd();
    void cutBack();

    int fd_ = -1;
    std::string path_;
    OpenMode mode_ = OpenMode::Read;
    std::int64_t lengthAtOpen_ = 0;
    // Told by the stat of the open where the system tells it there.
    std::optional<files::Identity> identity_;
    std::int64_t appended_ = 0;
    // Where the file ends as far as this opening knows: its length at the
    // open, or after an append the end of the appended bytes; -1 until that
    // is asked of the descriptor.
    std::int64_t end_ = 0;
    // The last 128 bytes as this opening read or wrote them, ending at end_.
    id3v1::Bytes tail_{};
    bool tailRead_ = false;
    // The bytes this opening appended last, as far as they lie together.
    std::string ownTail_;
    bool tagSeen_ = false;
    bool failed_ = false;
    int error_ = 0;
};

namespace testing {

// Called with the path right before every write to a file: after what the
// write relies on was read, before the check that it still holds. A test
// changes the file there as another program could. Empty in the program.
void setBeforeWrite(std::function<void(const std::string& path)> hook);

} // namespace testing

} // namespace tag
