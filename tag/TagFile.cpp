#include "tag/TagFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <io.h>
#else
#include "files/Folder.h"

#include <sys/uio.h>
#include <unistd.h>
#endif

namespace tag {

namespace {

constexpr std::int64_t kRecord = static_cast<std::int64_t>(id3v1::kRecordSize);

std::function<void(const std::string&)>& beforeWrite()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

void callBeforeWrite(const std::string& path)
{
    if (const auto& hook = beforeWrite())
        hook(path);
}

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
int openFile(const std::string& path, OpenMode mode)
{
    int flags = _O_BINARY | _O_NOINHERIT;
    switch (mode) {
    case OpenMode::Read: flags |= _O_RDONLY; break;
    case OpenMode::Append: flags |= _O_RDWR | _O_CREAT; break;
    case OpenMode::Update: flags |= _O_RDWR; break;
    }
    return _open(path.c_str(), flags, _S_IREAD | _S_IWRITE);
}

int openToCut(const std::string& path) { return _open(path.c_str(), _O_RDWR | _O_BINARY | _O_NOINHERIT); }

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

// The runtime has no atomic append on a descriptor opened for update; the
// seek to the end comes right before the write.
long long appendOnce(int fd, const void* bytes, std::size_t count)
{
    if (_lseeki64(fd, 0, SEEK_END) < 0)
        return -1;
    return _write(fd, bytes, static_cast<unsigned>(count));
}

std::int64_t positionNow(int fd) { return _lseeki64(fd, 0, SEEK_CUR); }

bool cutFile(int fd, std::int64_t length) { return _chsize_s(fd, length) == 0; }

int closeFile(int fd) { return _close(fd); }

#else

// O_NONBLOCK: opening a named pipe must not wait for a writer, and reading
// a folder "succeeds" on Linux; both are refused once the descriptor is
// checked. On a regular file the flag changes nothing, so it stays set.
int openFile(const std::string& path, OpenMode mode)
{
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    switch (mode) {
    case OpenMode::Read: flags |= O_RDONLY; break;
    case OpenMode::Append: flags |= O_RDWR | O_CREAT | O_APPEND; break;
    case OpenMode::Update: flags |= O_RDWR; break;
    }
    return files::openFile(path, flags, 0666);
}

int openToCut(const std::string& path) { return files::openFile(path, O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY); }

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

// Writes at the end the file has at this moment, as one step that no other
// appending writer can come between, and moves the descriptor's position
// to the end of what it wrote. RWF_APPEND does so for this write alone,
// leaving the descriptor's positioned writes into the record as they are.
long long appendOnce(int fd, const void* bytes, std::size_t count)
{
#ifdef RWF_APPEND
    iovec part{const_cast<void*>(bytes), count};
    const ssize_t appended = ::pwritev2(fd, &part, 1, -1, RWF_APPEND);
    if (appended >= 0 || (errno != EOPNOTSUPP && errno != ENOTSUP && errno != ENOSYS && errno != EINVAL))
        return appended;
#endif
    // Kernels before 4.16 know no RWF_APPEND: the descriptor appends for
    // this one write.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_APPEND) != 0)
        return -1;
    const ssize_t put = ::write(fd, bytes, count);
    const int error = errno;
    ::fcntl(fd, F_SETFL, flags);
    errno = error;
    return put;
}

std::int64_t positionNow(int fd) { return static_cast<std::int64_t>(::lseek(fd, 0, SEEK_CUR)); }

bool cutFile(int fd, std::int64_t length) { return ::ftruncate(fd, static_cast<off_t>(length)) == 0; }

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

// As writeAll, each part at the end the file has when it is written. `put`
// counts the bytes that went in, also when a later part failed.
int appendAll(int fd, const unsigned char* bytes, std::size_t count, std::size_t& put)
{
    put = 0;
    while (put < count) {
        const long long done = appendOnce(fd, bytes + put, count - put);
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            return errno;
        if (done == 0)
            return ENOSPC;
        put += static_cast<std::size_t>(done);
    }
    return 0;
}

// 0 when the file ends at `end` in exactly `bytes`, kChangedSinceRead when
// it does not, or the reason the read failed. One read of a byte more than
// is compared tells the length as well: on a regular file a read comes
// short only at the end of the file.
int endsIn(int fd, std::string_view bytes, std::int64_t end)
{
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (end < size)
        return kChangedSinceRead;
    std::string now(bytes.size() + 1, '\0');
    long long got;
    do
        got = readAt(fd, now.data(), now.size(), end - size);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return errno;
    return got == size && std::string_view(now.data(), bytes.size()) == bytes ? 0 : kChangedSinceRead;
}

std::string_view asText(const unsigned char* bytes, std::size_t count)
{
    return {reinterpret_cast<const char*>(bytes), count};
}

// After a failed close the descriptor is gone, and with it the place where
// the appended bytes landed: they are taken off only if the file still ends
// in them.
void cutBackByPath(const std::string& path, std::string_view own)
{
    const int fd = openToCut(path);
    if (fd < 0)
        return;
    std::int64_t length = 0;
    if (regularLength(fd, length) == 0 && endsIn(fd, own, length) == 0)
        cutFile(fd, length - static_cast<std::int64_t>(own.size()));
    closeFile(fd);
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

namespace testing {

void setBeforeWrite(std::function<void(const std::string& path)> hook)
{
    beforeWrite() = std::move(hook);
}

} // namespace testing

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
    tailRead_ = false;
    ownTail_.clear();
    error_ = 0;
    lengthAtOpen_ = end_ = appended_ = 0;
    fd_ = openFile(path, mode);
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
    end_ = lengthAtOpen_;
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
    return isOpen() ? lengthAtOpen_ + appended_ : -1;
}

std::int64_t TagFile::knownEnd()
{
    // Where an append landed is asked of the descriptor only when something
    // needs it, so that an append costs its write alone.
    if (end_ < 0)
        end_ = positionNow(fd_);
    return end_;
}

TagFile::Tail TagFile::readTail(id3v1::Bytes& record)
{
    tagSeen_ = false;
    tailRead_ = false;
    if (!isOpen())
        return Tail::ReadFailed;
    const std::int64_t end = knownEnd();
    if (end < 0) {
        error_ = errno;
        return Tail::ReadFailed;
    }
    if (end < kRecord)
        return Tail::NoTag;
    if (const int error = readAll(fd_, tail_.data(), tail_.size(), end - kRecord)) {
        error_ = error;
        return Tail::ReadFailed;
    }
    record = tail_;
    tailRead_ = true;
    tagSeen_ = id3v1::hasMarker(tail_);
    return tagSeen_ ? Tail::Tag : Tail::NoTag;
}

bool TagFile::writeTagBytes(const id3v1::Bytes& record, std::size_t offset, std::size_t count)
{
    if (failed_)
        return false;
    // Append mode never changes a byte that was there before the open.
    if (!isOpen() || mode_ != OpenMode::Update)
        return fail(EBADF);
    if (offset > id3v1::kRecordSize || count > id3v1::kRecordSize - offset)
        return fail(EINVAL);
    if (!tailRead_) {
        // The whole record in the same one read: the write checks every
        // byte it replaces against it.
        id3v1::Bytes read{};
        readTail(read);
    }
    if (!tagSeen_)
        return fail(EINVAL);
    if (count == 0)
        return true;
    callBeforeWrite(path_);
    const std::int64_t end = knownEnd();
    if (end < 0)
        return fail(errno);
    // Nothing is laid over bytes this opening did not read: another program
    // may have appended to the file, cut it or written it anew since.
    if (const int changed = endsIn(fd_, asText(tail_.data(), tail_.size()), end))
        return fail(changed);
    const unsigned char* bytes = record.data() + offset;
    if (const int error = writeAll(fd_, bytes, count, end - kRecord + static_cast<std::int64_t>(offset)))
        return fail(error);
    std::copy(bytes, bytes + count, tail_.begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
}

bool TagFile::appendRecord(const id3v1::Bytes& record)
{
    if (failed_)
        return false;
    if (!isOpen() || mode_ == OpenMode::Read)
        return fail(EBADF);
    // The end of an earlier append is pinned down before this one moves the
    // position: only bytes that lie together can be taken back together.
    const std::int64_t earlierEnd = ownTail_.empty() ? -1 : knownEnd();
    callBeforeWrite(path_);
    std::size_t put = 0;
    const int error = appendAll(fd_, record.data(), record.size(), put);
    if (put > 0) {
        appended_ += static_cast<std::int64_t>(put);
        end_ = -1;
        const std::string_view bytes = asText(record.data(), put);
        if (earlierEnd >= 0 && knownEnd() - static_cast<std::int64_t>(put) == earlierEnd)
            ownTail_.append(bytes);
        else
            ownTail_.assign(bytes);
    }
    if (error) {
        cutBack();
        return fail(error);
    }
    tail_ = record;
    tailRead_ = true;
    tagSeen_ = id3v1::hasMarker(record);
    return true;
}

void TagFile::cutBack()
{
    if (ownTail_.empty())
        return;
    const std::int64_t end = knownEnd();
    const auto own = static_cast<std::int64_t>(ownTail_.size());
    if (end >= 0 && endsIn(fd_, ownTail_, end) == 0 && cutFile(fd_, end - own)) {
        appended_ -= own;
        end_ = end - own;
    }
    ownTail_.clear();
    tailRead_ = false;
    tagSeen_ = false;
}

bool TagFile::close()
{
    if (!isOpen())
        return true;
    bool ok = !failed_;
    if (!ok)
        cutBack();
    const std::string own = std::move(ownTail_);
    ownTail_.clear();
    if (closeFile(fd_) != 0 && ok) {
        error_ = errno;
        ok = false;
        if (!own.empty())
            cutBackByPath(path_, own);
    }
    fd_ = -1;
    failed_ = false;
    tagSeen_ = false;
    tailRead_ = false;
    return ok;
}

} // namespace tag
