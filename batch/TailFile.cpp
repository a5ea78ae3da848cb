/*
 * Reads, overwrites or appends the fixed-size record at the end of one regular file, through thin
 * wrappers over the Windows or POSIX calls. Every offset comes from the size measured at open, so
 * the order is open, readTail, then writeTagBytes or append, then close. An append leaves that
 * size as it was, which makes it the length to cut back to when the write or the later close
 * fails.
 */
#include "batch/TailFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace batch {

namespace {

// Signed like the file size, so that subtracting it from a shorter file's size cannot wrap around.
constexpr std::int64_t kRecord = static_cast<std::int64_t>(tag::id3v1::kRecordSize);

#ifdef _WIN32

// Without _O_BINARY the C runtime would translate line ends and alter the record's bytes.
int openFile(const char* path, bool write) { return _open(path, (write ? _O_RDWR : _O_RDONLY) | _O_BINARY); }

bool regularSize(int fd, std::int64_t& size)
{
    struct _stat64 info;
    if (_fstat64(fd, &info) != 0 || !(info.st_mode & _S_IFREG))
        return false;
    size = info.st_size;
    return true;
}

// Seek and read are two steps on one shared file position, so a descriptor must not be used by two
// threads at once here.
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
    // The file is opened anew because the caller's descriptor is already closed by then.
    const int fd = openFile(path.c_str(), true);
    if (fd < 0)
        return false;
    const bool ok = cutFile(fd, length);
    _close(fd);
    return ok;
}

int closeFile(int fd) { return _close(fd); }

#else

// O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps child processes
// from inheriting the descriptor.
int openFile(const char* path, bool write)
{
    // O_NONBLOCK: opening a pipe that carries an .mp3 name must not wait for
    // a writer; on a regular file the flag changes nothing.
    return ::open(path, (write ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

bool regularSize(int fd, std::int64_t& size)
{
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    size = static_cast<std::int64_t>(info.st_size);
    return true;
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
// short by a signal or a full disk.
bool readAll(int fd, unsigned char* bytes, std::size_t count, std::int64_t offset)
{
    while (count > 0) {
        const long long got = readAt(fd, bytes, count, offset);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file now ends before the wanted range, so a partial record is never taken
        // for a whole one.
        if (got <= 0)
            return false;
        bytes += got, count -= static_cast<std::size_t>(got), offset += got;
    }
    return true;
}

bool writeAll(int fd, const unsigned char* bytes, std::size_t count, std::int64_t offset)
{
    while (count > 0) {
        const long long put = writeAt(fd, bytes, count, offset);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        // After 50 of 128 bytes, the next call writes the other 78 at an offset 50 higher.
        bytes += put, count -= static_cast<std::size_t>(put), offset += put;
    }
    return true;
}

} // namespace

TailFile::~TailFile()
{
    close();
}

bool TailFile::open(const std::string& path, Access access)
{
    // Must come before path_ and size_ change: closing an earlier opening may still have to cut
    // back that file.
    close();
    path_ = path;
    appended_ = false;
    fd_ = openFile(path.c_str(), access == Access::Update);
    if (fd_ < 0)
        return false;
    if (!regularSize(fd_, size_)) {
        closeFile(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

TailFile::Tail TailFile::readTail(tag::id3v1::Record& record)
{
    if (fd_ < 0)
        return Tail::ReadFailed;
    if (size_ < kRecord)
        return Tail::NoTag;
    if (!readAll(fd_, record.data(), record.size(), size_ - kRecord))
        return Tail::ReadFailed;
    return tag::id3v1::hasMarker(record) ? Tail::Tag : Tail::NoTag;
}

bool TailFile::writeTagBytes(const tag::id3v1::Record& record, std::size_t from, std::size_t to)
{
    // The range excludes `to`, and an empty one succeeds without a write. In a file of 1000 bytes,
    // 3 to 33 puts 30 bytes at 1000 - 128 + 3 = 875.
    if (fd_ < 0 || size_ < kRecord || from > to || to > record.size())
        return false;
    return writeAll(fd_, record.data() + from, to - from, size_ - kRecord + static_cast<std::int64_t>(from));
}

bool TailFile::append(const tag::id3v1::Record& record)
{
    if (fd_ < 0)
        return false;
    // Stays set only when the whole record was written, which tells close that there is an append
    // to take back.
    appended_ = true;
    if (writeAll(fd_, record.data(), record.size(), size_))
        return true;
    cutFile(fd_, size_);
    appended_ = false;
    return false;
}

bool TailFile::close()
{
    if (fd_ < 0)
        return true;
    const bool ok = closeFile(fd_) == 0;
    fd_ = -1;
    // The descriptor is gone, so the cut goes by path.
    if (!ok && appended_)
        cutPath(path_, size_);
    appended_ = false;
    return ok;
}

} // namespace batch
