#include "tag/TagFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tag {

namespace {

constexpr std::int64_t kRecord = static_cast<std::int64_t>(id3v1::kRecordSize);

// What the open finds behind the path: anything but a regular file is
// refused with the reason.
int checkRegular(bool isRegular, bool isFolder)
{
    if (isRegular)
        return 0;
    return isFolder ? EISDIR : EINVAL;
}

#ifdef _WIN32

// The C runtime has no positioned calls; a seek before each access does
// their work. No other thread shares the descriptor.
int openFile(const char* path, OpenMode mode)
{
    int flags = _O_BINARY | _O_NOINHERIT;
    switch (mode) {
    case OpenMode::Read: flags |= _O_RDONLY; break;
    case OpenMode::Append: flags |= _O_RDWR | _O_CREAT; break;
    case OpenMode::Update: flags |= _O_RDWR; break;
    }
    return _open(path, flags, _S_IREAD | _S_IWRITE);
}

// 0 with the length, or the reason the file is refused.
int regularLength(int fd, std::int64_t& length)
{
    struct _stat64 info;
    if (_fstat64(fd, &info) != 0)
        return errno;
    length = info.st_size;
    return checkRegular((info.st_mode & _S_IFMT) == _S_IFREG, (info.st_mode & _S_IFMT) == _S_IFDIR);
}

long long readAt(int fd, void* bytes, std::size_t count, std::int64_t offset)
{
    if (_lseeki64(fd, offset, SEEK_SET) < 0)
        return -1;
    return _read(fd, bytes, static_cast<unsigned>(count));
}

long long writeAt(int fd, const void* bytes, std::size_t count, std::int64_t offset)
{
    if (_lseeki64(fd, offset, SEEK_SET) < 0)
        return -1;
    return _write(fd, bytes, static_cast<unsigned>(count));
}

bool cutFile(int fd, std::int64_t length) { return _chsize_s(fd, length) == 0; }

bool cutPath(const std::string& path, std::int64_t length)
{
    const int fd = _open(path.c_str(), _O_RDWR | _O_BINARY | _O_NOINHERIT);
    if (fd < 0)
        return false;
    const bool ok = cutFile(fd, length);
    _close(fd);
    return ok;
}

int closeFile(int fd) { return _close(fd); }

#else

// O_NONBLOCK: opening a named pipe must not wait for a writer, and reading
// a folder "succeeds" on Linux; both are refused once the descriptor is
// checked. On a regular file the flag changes nothing, so it stays set.
int openFile(const char* path, OpenMode mode)
{
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    switch (mode) {
    case OpenMode::Read: flags |= O_RDONLY; break;
    case OpenMode::Append: flags |= O_RDWR | O_CREAT; break;
    case OpenMode::Update: flags |= O_RDWR; break;
    }
    return ::open(path, flags, 0666);
}

int regularLength(int fd, std::int64_t& length)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return errno;
    length = static_cast<std::int64_t>(info.st_size);
    return checkRegular(S_ISREG(info.st_mode), S_ISDIR(info.st_mode));
}

long long readAt(int fd, void* bytes, std::size_t count, std::int64_t offset)
{
    return ::pread(fd, bytes, count, static_cast<off_t>(offset));
}

long long writeAt(int fd, const void* bytes, std::size_t count, std::int64_t offset)
{
    return ::pwrite(fd, bytes, count, static_cast<off_t>(offset));
}

bool cutFile(int fd, std::int64_t length) { return ::ftruncate(fd, static_cast<off_t>(length)) == 0; }

bool cutPath(const std::string& path, std::int64_t length)
{
    return ::truncate(path.c_str(), static_cast<off_t>(length)) == 0;
}

int closeFile(int fd) { return ::close(fd); }

#endif

// Regular files give all bytes at once; the loops only cover a call cut
// short by a signal or a full disk. 0, or the reason of the failure.
int readAll(int fd, unsigned char* bytes, std::size_t count, std::int64_t offset)
{
    while (count > 0) {
        const long long got = readAt(fd, bytes, count, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return EIO; // the file became shorter since it was opened
        bytes += got, count -= static_cast<std::size_t>(got), offset += got;
    }
    return 0;
}

int writeAll(int fd, const unsigned char* bytes, std::size_t count, std::int64_t offset)
{
    while (count > 0) {
        const long long put = writeAt(fd, bytes, count, offset);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return errno;
        if (put == 0)
            return ENOSPC;
        bytes += put, count -= static_cast<std::size_t>(put), offset += put;
    }
    return 0;
}

} // namespace

std::string openErrorText(std::string_view path)
{
    std::string text = "Could not open ";
    text += path;
    text += " for write access.";
    text += "\n\n(File attributes set to read-only ?)";
    text += "\n\nPlease ensure that file access is permitted, and refresh the directory";
    return text;
}

TagFile::~TagFile()
{
    close();
}

bool TagFile::open(const std::string& path, OpenMode mode)
{
    close();
    path_ = path;
    mode_ = mode;
    failed_ = false;
    tagSeen_ = false;
    error_ = 0;
    lengthAtOpen_ = length_ = 0;
    fd_ = openFile(path.c_str(), mode);
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    if (const int refused = regularLength(fd_, lengthAtOpen_)) {
        closeFile(fd_);
        fd_ = -1;
        error_ = refused;
        return false;
    }
    length_ = lengthAtOpen_;
    return true;
}

bool TagFile::fail(int error)
{
    if (!failed_)
        error_ = error;
    failed_ = true;
    return false;
}

std::int64_t TagFile::size() const
{
    return isOpen() ? length_ : -1;
}

TagFile::Tail TagFile::readTail(id3v1::Record& record)
{
    tagSeen_ = false;
    if (!isOpen())
        return Tail::ReadFailed;
    if (length_ < kRecord)
        return Tail::NoTag;
    if (const int error = readAll(fd_, record.data(), record.size(), length_ - kRecord)) {
        error_ = error;
        return Tail::ReadFailed;
    }
    tagSeen_ = id3v1::hasMarker(record);
    return tagSeen_ ? Tail::Tag : Tail::NoTag;
}

bool TagFile::hasTag()
{
    tagSeen_ = false;
    if (!isOpen() || length_ < kRecord)
        return false;
    unsigned char marker[3];
    if (const int error = readAll(fd_, marker, sizeof marker, length_ - kRecord)) {
        error_ = error;
        return false;
    }
    tagSeen_ = std::string_view(reinterpret_cast<const char*>(marker), sizeof marker) == id3v1::kMarkerText;
    return tagSeen_;
}

bool TagFile::readRecord(id3v1::Record& record)
{
    return readTail(record) != Tail::ReadFailed && length_ >= kRecord;
}

bool TagFile::writeRun(const unsigned char* bytes, std::size_t offset, std::size_t count)
{
    if (failed_)
        return false;
    // Append mode never changes a byte that was there before the open.
    if (!isOpen() || mode_ != OpenMode::Update)
        return fail(EBADF);
    if (offset > id3v1::kRecordSize || count > id3v1::kRecordSize - offset)
        return fail(EINVAL);
    if (!tagSeen_ && !hasTag())
        return fail(EINVAL);
    if (count == 0)
        return true;
    const std::int64_t at = length_ - kRecord + static_cast<std::int64_t>(offset);
    if (const int error = writeAll(fd_, bytes + offset, count, at))
        return fail(error);
    return true;
}

bool TagFile::writeTagBytes(std::string_view image, std::size_t offset, std::size_t count)
{
    if (offset > image.size() || count > image.size() - offset)
        return fail(EINVAL);
    return writeRun(reinterpret_cast<const unsigned char*>(image.data()), offset, count);
}

bool TagFile::writeTagBytes(const id3v1::Record& record, std::size_t offset, std::size_t count)
{
    return writeRun(record.data(), offset, count);
}

bool TagFile::writeGenre(std::uint8_t genre)
{
    id3v1::Record record{};
    record[id3v1::kGenreOffset] = genre;
    return writeTagBytes(record, id3v1::kGenreOffset, 1);
}

bool TagFile::appendRecord(const id3v1::Record& record)
{
    if (failed_)
        return false;
    if (!isOpen() || mode_ == OpenMode::Read)
        return fail(EBADF);
    if (const int error = writeAll(fd_, record.data(), record.size(), length_)) {
        cutFile(fd_, length_);
        return fail(error);
    }
    length_ += kRecord;
    tagSeen_ = id3v1::hasMarker(record);
    return true;
}

bool TagFile::close()
{
    if (!isOpen())
        return true;
    bool ok = !failed_;
    const bool appended = length_ > lengthAtOpen_;
    if (!ok && appended)
        cutFile(fd_, lengthAtOpen_);
    if (closeFile(fd_) != 0 && ok) {
        error_ = errno;
        ok = false;
        // The descriptor is gone whatever the close answered.
        if (appended)
            cutPath(path_, lengthAtOpen_);
    }
    fd_ = -1;
    failed_ = false;
    tagSeen_ = false;
    return ok;
}

} // namespace tag
