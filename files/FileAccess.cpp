// The loops over the system's calls of FileAccess.h, alike on every system.

#include "files/FileAccess.h"

#include <cerrno>

namespace files {

long long readOnce(int fd, void* bytes, std::size_t count, std::int64_t offset)
{
    long long got;
    do
        got = readAt(fd, bytes, count, offset);
    while (got < 0 && errno == EINTR);
    return got;
}

// Regular files give all bytes at once; the loops only cover a call cut
// short by a signal or a full disk.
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

} // namespace files
