#include "files/FileAccess.h"

#include "files/Folder.h"
#include "files/Paths.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace files {

namespace {

// What the open finds behind the path: anything but a regular file is
// refused with the reason.
int checkRegular(bool isRegular, bool isFolder)
{
    if (isRegular)
        return 0;
    return isFolder ? EISDIR : EINVAL;
}

} // namespace

// O_NONBLOCK: opening a named pipe must not wait for a writer, and reading
// a folder "succeeds" on Linux; both are refused once the descriptor is
// checked. On a regular file the flag changes nothing, so it stays set.
int openForTag(const std::string& path, Access mode)
{
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    switch (mode) {
    case Access::Read: flags |= O_RDONLY; break;
    case Access::Append: flags |= O_RDWR | O_CREAT | O_APPEND; break;
    case Access::Update: flags |= O_RDWR; break;
    }
    return openFile(path, flags, 0666);
}

int openToCut(const std::string& path) { return openFile(path, O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY); }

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

char pathDelimiter() { return '/'; }
std::string_view pathDelimiters() { return "/"; }

bool fitsNameLimit(std::string_view name) { return name.size() <= NAME_MAX; }

} // namespace files
