// The journal's system calls on Linux and other POSIX systems; Windows.cpp
// has them on Windows.

#include "journal/Journal.h"
#include "journal/System.h"

#include "files/Folder.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace journal {

std::string defaultStateFolder()
{
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        return std::string(state) + "/ondrel";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::string(home) + "/.local/state/ondrel";
    return {};
}

std::string_view noStateFolder() { return "neither XDG_STATE_HOME nor HOME is set"; }

namespace system {

bool makeFolders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // A folder an earlier version made with the umask's mode: the journals
    // hold the names of the user's files.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool ok = ::fstat(fd, &info) == 0 && ((info.st_mode & 07777) == 0700 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    return ok;
}

bool isAbsolute(const std::string& path) { return path.starts_with('/'); }

// flock rather than fcntl: its lock belongs to the open file, so two
// holders in one process exclude each other as two processes do, and it
// goes with the process however that ends.
int lock(const std::string& path, bool& busy)
{
    busy = false;
    const std::string name = path + "/lock";
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        const int error = errno;
        ::close(fd);
        busy = error == EWOULDBLOCK;
        errno = error;
        return -1;
    }
    return fd;
}

void unlock(int fd) { ::close(fd); }

int createNew(const std::string& path) { return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600); }

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool renameFile(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

int openToRead(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

int openToAppend(const std::string& path, std::int64_t& length)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || files::regularLength(fd, length) == 0)
        return fd;
    ::close(fd);
    return -1;
}

// The runs do not wait for their own writes to reach the disk either, and
// waiting here would cost a long run more than all its files: the journal
// reaches the disk along with the changes it records. A killed process
// loses nothing either way: what it wrote is the system's.
void startWriteBack(int fd)
{
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    ::fdatasync(fd);
#endif
}

bool makeDurable(int fd, const std::string& folder)
{
    if (::fdatasync(fd) != 0)
        return false;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    const bool ok = ::fsync(dir) == 0;
    ::close(dir);
    return ok;
}

// A file only made longer (ftruncate) has no blocks behind its new room: a
// write through the mapping on a full disk would end the process with
// SIGBUS. posix_fallocate takes the blocks now, or says it cannot.
bool reserve(int fd, std::size_t capacity)
{
    int error = 0;
    do
        error = ::posix_fallocate(fd, 0, static_cast<off_t>(capacity));
    while (error == EINTR);
    errno = error;
    return error == 0;
}

char* growMapping(int fd, char* map, std::size_t oldCapacity, std::size_t capacity)
{
    void* grown = map ? ::mremap(map, oldCapacity, capacity, MREMAP_MAYMOVE)
                      : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (grown == MAP_FAILED) {
        if (map)
            ::munmap(map, oldCapacity);
        return nullptr;
    }
    map = static_cast<char*>(grown);
#ifdef MADV_POPULATE_WRITE
    // The new room made writable in one call, instead of one fault for
    // every page as the changes reach it; where the system cannot, the
    // faults still do it.
    ::madvise(map + oldCapacity, capacity - oldCapacity, MADV_POPULATE_WRITE);
#endif
    return map;
}

void unmap(char* map, std::size_t capacity) { ::munmap(map, capacity); }

Folder::Folder(const std::string& path)
    : path_(path)
    , fd_(files::openFolder(path))
{
}

Folder::~Folder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool Folder::isOpen() const { return fd_ >= 0; }

int Folder::open(const std::string& name, files::Access access) const
{
    int flags = O_CLOEXEC | O_NONBLOCK;
    switch (access) {
    case files::Access::Read: flags |= O_RDONLY; break;
    case files::Access::Append: flags |= O_RDWR | O_CREAT | O_APPEND; break;
    case files::Access::Update: flags |= O_RDWR; break;
    }
    return ::openat(fd_, name.c_str(), flags, 0666);
}

bool Folder::has(const std::string& name) const
{
    struct stat st {};
    return ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

std::optional<files::Identity> Folder::identity(const std::string& name) const
{
    struct stat info {};
    if (::fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return files::Identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

void Folder::flush() const { ::syncfs(fd_); }

bool localTime(std::time_t time, std::tm& local) { return localtime_r(&time, &local) != nullptr; }

} // namespace system

} // namespace journal
