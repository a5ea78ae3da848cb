// Everything of the files layer that differs on Windows, in one place: the
// tag file access over the C runtime, the rename that never replaces, and
// the path delimiters. Built instead of FileAccess.cpp and FileRename.cpp.

#include "files/FileAccess.h"
#include "files/FileRename.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>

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

// The C runtime has no positioned calls; a seek before each access does
// their work. No other thread shares the descriptor.
int openForTag(const std::string& path, Access mode)
{
    int flags = _O_BINARY | _O_NOINHERIT;
    switch (mode) {
    case Access::Read: flags |= _O_RDONLY; break;
    case Access::Append: flags |= _O_RDWR | _O_CREAT; break;
    case Access::Update: flags |= _O_RDWR; break;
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

RenameResult renameNoReplace(const std::string& from, const std::string& to)
{
    if (from == to)
        return RenameResult::Renamed;
    // MoveFile never replaces an existing file.
    if (MoveFileA(from.c_str(), to.c_str()))
        return RenameResult::Renamed;
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? RenameResult::Exists
                                                                         : RenameResult::Failed;
}

char pathDelimiter() { return '\\'; }
std::string_view pathDelimiters() { return "\\/"; }

} // namespace files
